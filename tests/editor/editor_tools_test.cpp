// The editor beyond the original: undo and redo, copy and paste, fill, mirrors and flips,
// taking a colour, the page keys, the mouse, the preview, the help panel, the built-in tiles
// as a load and the autosaves.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "datafiles/gfx_file.h"
#include "platform/numbers.h"
#include "tests/editor/editor_run.h"

namespace {

using namespace tbtest;
using tb::MouseButton;
using Kind = tb::MouseEvent::Kind;
namespace key = tb::key;

const std::string kUndo = key::control('Z');
const std::string kRedo = key::control('Y');
const std::string kCopy = key::control('C');
const std::string kPaste = key::control('V');
const std::string kFill = key::control('F');
const std::string kTake = key::control('K');

// The enlarged tile as ten rows of digits (a colour above 9 shows as '#').
std::vector<std::string> picture(const Display& d) {
  std::vector<std::string> rows;
  for (int y = 1; y <= 10; ++y) {
    std::string r;
    for (int x = 1; x <= 10; ++x) {
      const int c = shownCell(d, x, y);
      r += c < 10 ? static_cast<char>('0' + c) : '#';
    }
    rows.push_back(r);
  }
  return rows;
}

// The picture with these cells as given and the rest 0: {x, y, colour}.
std::vector<std::string> with(std::initializer_list<std::array<int, 3>> cells) {
  std::vector<std::string> rows(10, std::string(10, '0'));
  for (const auto& [x, y, c] : cells)
    rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = c < 10 ? static_cast<char>('0' + c) : '#';
  return rows;
}

std::vector<std::string> filled(char c) { return std::vector<std::string>(10, std::string(10, c)); }

// The number shown under "Current Color", without its blanks.
std::string colourShown(const Display& d) {
  std::string s = textAt(d, 5, 30, 5);
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The screen with the preview's area blanked, for comparing pictures taken at different
// moments of its animation.
Display withoutPreview(Display d) {
  for (int y = 9; y <= 60; ++y)
    for (int x = 113; x <= 164; ++x) d.pixel(x, y) = 0;
  return d;
}

// The edit screen once act is done.
Display played(const std::function<void(EditorRun&)>& act) {
  EditorRun e;
  act(e);
  Display d;
  e.snap(d).run();
  return d;
}

TEST(EditorTools, KeysOnTheCurrentTile) {
  struct Case {
    const char* name;
    std::function<void(EditorRun&)> act;
    std::vector<std::string> picture;
    const char* colour;
  };
  using R = EditorRun;
  // (1, 1) in 2, (3, 2) in 3 and (9, 5) in 4: a shape to mirror and turn over.
  auto shape = [](R& e) {
    e.keys("X\r")
        .press(key::right, 2)
        .press(key::down)
        .keys("X\r")
        .press(key::right, 6)
        .press(key::down, 3)
        .keys("X\r");
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"Ctrl+F fills a blank tile", [](R& e) { e.keys("X").press(kFill); }, filled('2'), "2"},
      {"a fill stops at other colours",
       [](R& e) {
         e.keys("XX").press(key::right, 3);
         for (int y = 1; y <= 10; ++y) e.keys("\r").press(key::down);
         e.keys("XX").press(key::left, 3).press(kFill);
       },
       {"5553000000", "5553000000", "5553000000", "5553000000", "5553000000", "5553000000", "5553000000",
        "5553000000", "5553000000", "5553000000"},
       "5"},
      {"a fill does not pass a corner",
       [](R& e) {
         e.keys("XX").press(key::right).keys("\r").press(key::left).press(key::down).keys("\r");
         e.press(key::up).keys("XX").press(kFill);
       },
       with({{1, 1, 5}, {2, 1, 3}, {1, 2, 3}}), "5"},
      {"a fill in the colour it finds changes nothing",
       [](R& e) { e.keys("X\r").press(kFill).press(kUndo); }, with({}), "2"},
      // Two joined cells already in the colour: the fill has nothing to do and ends.
      {"a fill over joined cells in their own colour",
       [](R& e) { e.keys("X\r").press(key::right).keys("\r").press(kFill).press(kUndo); }, with({{1, 1, 2}}), "2"},
      {"F5 mirrors the left half onto the right", [&](R& e) { shape(e); e.press(key::function(5)); },
       with({{1, 1, 2}, {10, 1, 2}, {3, 2, 3}, {8, 2, 3}}), "4"},
      {"F6 mirrors the top half onto the bottom", [&](R& e) { shape(e); e.press(key::function(6)); },
       with({{1, 1, 2}, {1, 10, 2}, {3, 2, 3}, {3, 9, 3}, {9, 5, 4}, {9, 6, 4}}), "4"},
      {"F7 turns the tile over left to right", [&](R& e) { shape(e); e.press(key::function(7)); },
       with({{10, 1, 2}, {8, 2, 3}, {2, 5, 4}}), "4"},
      {"F8 turns the tile over top to bottom", [&](R& e) { shape(e); e.press(key::function(8)); },
       with({{1, 10, 2}, {3, 9, 3}, {9, 6, 4}}), "4"},
      {"Ctrl+K takes the colour under the cursor", [](R& e) { e.keys("C7\r\rZZ").press(kTake); },
       with({{1, 1, 7}}), "7"},
      {"Ctrl+K on a blank cell takes 0", [](R& e) { e.keys("XXX").press(kTake); }, with({}), "0"},
      {"PgUp and PgDn step by 24", [](R& e) { e.press(key::pageUp, 2).press(key::pageDown); }, with({}), "25"},
      {"PgDn stops short of 0", [](R& e) { e.press(key::pageDown, 2); }, with({}), "1"},
      {"PgUp reaches 256", [](R& e) { e.keys("C232\r").press(key::pageUp); }, with({}), "256"},
      {"PgUp stops short of 256", [](R& e) { e.keys("C233\r").press(key::pageUp); }, with({}), "233"},
      {"Ctrl+V with nothing copied", [](R& e) { e.keys("X\r").press(kPaste); }, with({{1, 1, 2}}), "2"},
      {"undo takes back one change at a time",
       [](R& e) { e.keys("X\r").press(key::right).keys("\rX").press(kFill).press(kUndo); },
       with({{1, 1, 2}, {2, 1, 2}}), "3"},
      {"undo to the start and no further", [](R& e) { e.keys("X\r").press(key::right).keys("\r").press(kUndo, 3); },
       with({}), "2"},
      {"redo makes it again", [](R& e) { e.keys("X\r").press(key::right).keys("\r").press(kUndo, 2).press(kRedo); },
       with({{1, 1, 2}}), "2"},
      {"a new change forgets what was undone",
       [](R& e) { e.keys("X\r").press(key::right).keys("\r").press(kUndo).press(key::down).keys("\r").press(kRedo); },
       with({{1, 1, 2}, {2, 2, 2}}), "2"},
      {"undo and redo of a mirror", [&](R& e) { shape(e); e.press(key::function(5)).press(kUndo).press(kRedo).press(kUndo); },
       with({{1, 1, 2}, {3, 2, 3}, {9, 5, 4}}), "4"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Display d = played(c.act);
    EXPECT_EQ(picture(d), c.picture);
    EXPECT_EQ(colourShown(d), c.colour);
    // The tile at actual size shows the same.
    if (c.picture != with({})) {
      const auto& p = c.picture;
      for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) EXPECT_EQ(actualPixel(d, x, y), p[y - 1][x - 1] - '0') << x << "," << y;
    }
  }
}

TEST(EditorTools, UndoGoesBackAcrossATileChange) {
  EditorRun e;
  Display second, undoneOnce, undoneTwice, redone;
  e.keys("X\r");                                               // tile 1, cell (1, 1) in 2
  e.keys("U2\r").press(key::right).keys("XX\r").snap(second);  // tile 2, cell (2, 1) in 4
  e.press(kUndo).snap(undoneOnce);
  e.press(kUndo).snap(undoneTwice);
  e.press(kRedo).snap(redone);
  e.keys("SOUT\r").run();

  EXPECT_EQ(textAt(second, 9, 31, 8), "CURSOR 2");
  EXPECT_EQ(picture(second), with({{2, 1, 4}}));
  EXPECT_EQ(textAt(undoneOnce, 9, 31, 8), "CURSOR 2");
  EXPECT_EQ(picture(undoneOnce), with({}));
  // The next step back is on tile 1: the editor shows tile 1 to take it back.
  EXPECT_EQ(textAt(undoneTwice, 9, 31, 8), "CURSOR 1");
  EXPECT_EQ(picture(undoneTwice), with({}));
  EXPECT_EQ(cursorCells(undoneTwice), (std::vector<std::pair<int, int>>{{2, 1}}));  // the cursor stays
  EXPECT_EQ(textAt(redone, 9, 31, 8), "CURSOR 1");
  EXPECT_EQ(picture(redone), with({{1, 1, 2}}));
  EXPECT_EQ(summary(e.file("OUT.GFX")), (FileSummary{1600, {{1, "2"}}}));
}

TEST(EditorTools, CopyAndPasteATile) {
  EditorRun e;
  Display copied, pasted;
  e.keys("X\r").press(key::down).keys("X\r").press(kCopy).snap(copied);
  e.keys("U4\r").keys("ZZ\r").press(kPaste).snap(pasted);  // (1, 2) painted in 1 first, then pasted over
  e.press(kUndo).keys("U3\r").press(kPaste).keys("SOUT\r").run();

  // The copy stands at actual size right of the current tile's.
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) EXPECT_EQ(px(copied, 24 + x, 112 + y), (x == 1 && y <= 2) ? (y == 1 ? 2 : 3) : 0);
  EXPECT_EQ(px(copied, 24, 112), 23);
  EXPECT_EQ(picture(pasted), with({{1, 1, 2}, {1, 2, 3}}));
  EXPECT_EQ(textAt(pasted, 9, 31, 8), "CURSOR 4");
  // Tile 4 back as it was before the paste; tile 3 pasted.
  EXPECT_EQ(summary(e.file("OUT.GFX")), (FileSummary{1600, {{1, "2"}, {11, "3"}, {201, "2"}, {211, "3"}, {311, "1"}}}));
}

TEST(EditorTools, TheMouseOnTheEditScreen) {
  struct Case {
    const char* name;
    std::function<void(EditorRun&)> act;
    std::vector<std::string> picture;
    const char* colour;
    std::pair<int, int> cursor;
  };
  using R = EditorRun;
  // clang-format off
  const std::vector<Case> cases = {
      {"a click paints the cell and moves the cursor there", [](R& e) { e.click(45, 35); }, with({{4, 3, 1}}), "1", {4, 3}},
      {"a click on the frame is nothing", [](R& e) { e.click(9, 50); }, with({}), "1", {1, 1}},
      // The tile's cells cover x and y 10 to 109: row and column 10 end at pixel 109.
      {"a click on the last row and column", [](R& e) { e.click(109, 109); }, with({{10, 10, 1}}), "1", {10, 10}},
      {"a click just below the tile is nothing", [](R& e) { e.click(50, 110); }, with({}), "1", {1, 1}},
      {"a click just right of the tile is nothing", [](R& e) { e.click(110, 50); }, with({}), "1", {1, 1}},
      {"a drag along the last row",
       [](R& e) { e.drag({{15, 105}, {105, 105}}); },
       with({{1, 10, 1}, {2, 10, 1}, {3, 10, 1}, {4, 10, 1}, {5, 10, 1}, {6, 10, 1}, {7, 10, 1}, {8, 10, 1},
             {9, 10, 1}, {10, 10, 1}}),
       "1", {10, 10}},
      {"a drag paints every cell it crosses",
       [](R& e) { e.drag({{15, 15}, {48, 15}, {48, 72}}); },
       with({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {4, 2, 1}, {4, 3, 1}, {4, 4, 1}, {4, 5, 1}, {4, 6, 1}, {4, 7, 1}}),
       "1", {4, 7}},
      {"a diagonal drag in one jump", [](R& e) { e.drag({{15, 15}, {55, 55}}); },
       with({{1, 1, 1}, {2, 2, 1}, {3, 3, 1}, {4, 4, 1}, {5, 5, 1}}), "1", {5, 5}},
      {"a drag off the tile and back in",
       [](R& e) { e.drag({{15, 15}, {25, 15}, {150, 15}, {150, 95}, {95, 95}}); },
       with({{1, 1, 1}, {2, 1, 1}, {9, 9, 1}}), "1", {9, 9}},
      {"one undo takes back a whole drag", [](R& e) { e.click(95, 95).drag({{15, 15}, {45, 15}}).press(kUndo); },
       with({{9, 9, 1}}), "1", {4, 1}},
      {"a right click takes the colour", [](R& e) { e.keys("C7\r\rX").click(15, 15, MouseButton::Right); },
       with({{1, 1, 7}}), "7", {1, 1}},
      {"a right click leaves the cursor", [](R& e) { e.click(55, 55, MouseButton::Right); }, with({}), "0", {1, 1}},
      // Cell (2, 7) in 7, its mirror (7, 2) blank: the click takes the cell under the pointer.
      {"a right click takes that cell's colour, x across and y down",
       [](R& e) { e.keys("C7\r").click(25, 75).keys("X").click(25, 75, MouseButton::Right); },
       with({{2, 7, 7}}), "7", {2, 7}},
      // The right button held from before the drag and let go in it: the drag goes on.
      {"letting go of the right button in a left drag",
       [](R& e) {
         e.mouse(Kind::Press, 150, 50, MouseButton::Right).mouse(Kind::Press, 15, 15).mouse(Kind::Motion, 35, 15);
         e.mouse(Kind::Release, 35, 15, MouseButton::Right).mouse(Kind::Motion, 55, 15).mouse(Kind::Release, 55, 15);
       },
       with({{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 1, 1}, {5, 1, 1}}), "1", {5, 1}},
      // A key in a drag ends it: undo takes back what the drag painted, and the pointer
      // moving on paints no more.
      {"a key in the middle of a drag ends it",
       [](R& e) {
         e.mouse(Kind::Press, 15, 15).mouse(Kind::Motion, 35, 15).press(kUndo);
         e.mouse(Kind::Motion, 55, 15).mouse(Kind::Release, 55, 15);
       },
       with({}), "1", {3, 1}},
      {"a click on the colour bar chooses", [](R& e) { e.click(40, 180).click(15, 15); }, with({{1, 1, 40}}), "40", {1, 1}},
      {"a click on a marker's strip chooses", [](R& e) { e.click(256, 195); }, with({}), "256", {1, 1}},
      {"a drag along the bar", [](R& e) { e.drag({{10, 175}, {100, 175}, {300, 175}}); }, with({}), "256", {1, 1}},
      {"right of the bar is nothing", [](R& e) { e.click(257, 180); }, with({}), "1", {1, 1}},
      {"the wheel steps the colour", [](R& e) { e.wheel(3).wheel(-1); }, with({}), "3", {1, 1}},
      {"the wheel stops at 0", [](R& e) { e.wheel(-5); }, with({}), "0", {1, 1}},
      {"a click in the black bar left of the picture", [](R& e) { e.click(-1, 15).click(320, 15); }, with({}), "1", {1, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Display d = played(c.act);
    EXPECT_EQ(picture(d), c.picture);
    EXPECT_EQ(colourShown(d), c.colour);
    EXPECT_EQ(cursorCells(d), (std::vector<std::pair<int, int>>{c.cursor}));
  }
}

TEST(EditorTools, PreviewAmongHiddenAndRevealedWithTheCursorAnimated) {
  EditorRun e;
  Display frames[4], hidden, later;
  e.keys("L*builtin\r").wait(0.01);
  for (Display& d : frames) e.snap(d).wait(0.1);
  e.keys("U14\r").snap(hidden).wait(0.35).snap(later).run();

  const auto& tiles = tb::builtInTileData();
  auto expectPreview = [&](const Display& d, int middle) {
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 5; ++column) {
        const bool inside = row >= 1 && row <= 3 && column >= 1 && column <= 3;
        const int tile = inside ? middle : ((row + column) % 2 == 0 ? tb::HIDDEN : tb::REVEALED);
        for (int y = 0; y < 10; ++y)
          for (int x = 0; x < 10; ++x)
            ASSERT_EQ(px(d, 114 + 10 * column + x, 10 + 10 * row + y),
                      tb::tileColour(tiles[static_cast<std::size_t>((tile - 1) * 100 + y * 10 + x)]))
                << "tile " << tile << " at " << column << "," << row;
      }
    EXPECT_EQ(px(d, 113, 9), 23);  // the frame
    EXPECT_EQ(px(d, 164, 60), 23);
  };
  // Every 0.1 s, the game's default pace, the next cursor frame.
  const int first = [&] {
    for (int f = 1; f <= 4; ++f) {
      bool same = true;
      for (int i = 0; i < 100; ++i)
        same = same && px(frames[0], 124 + i % 10, 20 + i / 10) ==
                           tb::tileColour(tiles[static_cast<std::size_t>((f - 1) * 100 + i)]);
      if (same) return f;
    }
    return 0;
  }();
  ASSERT_NE(first, 0);
  for (int i = 0; i < 4; ++i) expectPreview(frames[i], (first - 1 + i) % 4 + 1);
  // Other tiles stand still.
  expectPreview(hidden, tb::HIDDEN);
  EXPECT_EQ(later.frame, hidden.frame);
}

// The cursor tiles all animate in the preview, CURSOR 4 too, through their four frames.
TEST(EditorTools, PreviewAnimatesFromEachCursorTile) {
  for (int tile = tb::CURSOR1; tile <= tb::CURSOR4; ++tile) {
    SCOPED_TRACE(tile);
    EditorRun e;
    Display frames[5];
    e.keys("L*builtin\r").keys("U" + std::to_string(tile) + "\r").wait(0.01);
    for (Display& d : frames) e.snap(d).wait(0.1);
    e.run();
    const auto& tiles = tb::builtInTileData();
    // The tile the middle of the preview shows (0 for none of the cursor tiles).
    auto middle = [&tiles](const Display& d) {
      for (int f = 1; f <= 4; ++f) {
        bool same = true;
        for (int i = 0; i < 100; ++i)
          same = same &&
                 px(d, 124 + i % 10, 20 + i / 10) == tb::tileColour(tiles[static_cast<std::size_t>((f - 1) * 100 + i)]);
        if (same) return f;
      }
      return 0;
    };
    std::vector<int> seen;
    for (const Display& d : frames) seen.push_back(middle(d));
    ASSERT_NE(seen[0], 0);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i], seen[i - 1] % 4 + 1) << i;
  }
}

// The preview keeps the game's pace over a long while too: 200 frames in 20 s bring it back
// to the frame it showed.
TEST(EditorTools, PreviewKeepsItsPaceOverTime) {
  EditorRun e;
  Display first, later, next;
  e.keys("L*builtin\r").wait(0.05).snap(first).wait(20).snap(later).wait(0.1).snap(next).run();
  auto middle = [](const Display& d) {
    std::vector<int> cells;
    for (int i = 0; i < 100; ++i) cells.push_back(px(d, 124 + i % 10, 20 + i / 10));
    return cells;
  };
  EXPECT_EQ(middle(later), middle(first));
  EXPECT_NE(middle(next), middle(first));
}

// Undo keeps the last 1,000 changes: after 1,001 of them, undoing all that can be undone
// stops at the first change made.
TEST(EditorTools, UndoIsAThousandStepsDeep) {
  EditorRun e;
  e.keys("X\r");                                   // the first change: (1, 1) from 0 to 2
  for (int i = 0; i < 500; ++i) e.keys("Z\rX\r");  // 1,000 more, each between 1 and 2
  Display last, undone;
  e.snap(last).press(kUndo, 1001).snap(undone).run();
  EXPECT_EQ(picture(last), with({{1, 1, 2}}));
  // 1,000 steps back from the last change: the tile as the first change left it, not blank,
  // and not as the second left it (1).
  EXPECT_EQ(picture(undone), with({{1, 1, 2}}));
}

// A stored number is taken as it is, as C would take it: 256 stays 256 (it draws as 0) and
// 2.5 stays 2.5 (it draws as 2).
TEST(EditorTools, TakingAColourKeepsTheStoredNumber) {
  struct Case {
    const char* name;
    std::function<void(EditorRun&)> take;
    const char* colour;
  };
  using R = EditorRun;
  // clang-format off
  const std::vector<Case> cases = {
      {"Ctrl+K on 256", [](R& e) { e.press(kTake); }, "256"},
      {"Ctrl+K on 2.5", [](R& e) { e.press(key::right).press(kTake); }, "2.5"},
      {"a right click on 256", [](R& e) { e.click(15, 15, MouseButton::Right); }, "256"},
      {"a right click on 2.5", [](R& e) { e.click(25, 15, MouseButton::Right); }, "2.5"},
      {"Ctrl+K on -3, beyond the colours: what it draws as", [](R& e) { e.press(key::down).press(kTake); }, "253"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorRun e;
    // CURSOR 1's cells (1, 1) 256, (2, 1) 2.5 and (1, 2) -3.
    std::string tiles;
    for (int line = 1; line <= 1600; ++line)
      tiles += line == 1 ? "256\r\n" : line == 2 ? "2.5\r\n" : line == 11 ? "-3\r\n" : "0\r\n";
    e.dir.write("ODD.GFX", tiles);
    e.keys("LODD\r");
    c.take(e);
    Display d;
    e.snap(d).run();
    EXPECT_EQ(colourShown(d), c.colour);
  }
}

TEST(EditorTools, F1ShowsTheExtrasUntilAKey) {
  for (bool click : {false, true}) {
    EditorRun e;
    Display before, help, more, mouse, after;
    e.keys("X\r").snap(before).press(key::function(1)).snap(help);
    // A key or a click turns the page, and then goes back (q only returns: it does not quit).
    for (int i = 0; i < 3; ++i) {
      if (click) {
        e.click(50, 50);
      } else {
        e.keys("q");
      }
      if (i == 0) e.snap(more);
      if (i == 1) e.snap(mouse);
    }
    e.snap(after);
    EXPECT_EQ(e.run(), 3) << click;
    auto inside = [](const Display& d, int r) {
      std::string text = textAt(d, r, 2, 38);
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    EXPECT_EQ(inside(help, 2), "    More keys (page 1 of 3)");
    EXPECT_EQ(inside(help, 5), "Tab    All the tiles (the sheet)");
    EXPECT_EQ(inside(help, 18), "Ctrl+S Save under the last name");
    EXPECT_EQ(inside(help, 24), "Hit any key for more");
    EXPECT_EQ(inside(more, 5), "Ctrl+Z Undo        Ctrl+Y Redo");
    EXPECT_EQ(inside(more, 12), "Ctrl+arrows Move it, round the edge");
    EXPECT_EQ(inside(more, 24), "Hit any key for more");
    EXPECT_EQ(inside(mouse, 4), "Mouse");
    EXPECT_EQ(inside(mouse, 8), "Middle button: the tool, in the color");
    EXPECT_EQ(inside(mouse, 10), "Click off 4 8 2 under the tile: that");
    EXPECT_EQ(inside(mouse, 24), "Hit any key to return");
    for (const Display* page : {&help, &more, &mouse}) {
      EXPECT_EQ(px(*page, 2, 2), 23);
      EXPECT_EQ(px(*page, 317, 197), 23);
      // Nothing of the edit screen shows through: not the title, the colour bar or its markers.
      for (int x = 0; x < 320; ++x) {
        for (int y : {0, 1, 178, 198, 199}) {
          if (x != 2 && x != 317) {
            ASSERT_EQ(px(*page, x, y), 0) << x << "," << y;
          }
        }
      }
      for (int y = 0; y < 200; ++y) ASSERT_EQ(px(*page, 0, y), 0) << y;
    }
    EXPECT_EQ(withoutPreview(after).frame, withoutPreview(before).frame) << click;
    EXPECT_TRUE(e.files().empty());
  }
}

TEST(EditorTools, TheBuiltInTilesAsALoad) {
  EditorRun e;
  Display loaded;
  e.keys("C9\r\r").keys("L*BUILTIN\r").snap(loaded).keys("SOUT\r").press(kUndo).keys("SBLANK\r").keys("q");
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(textAt(loaded, 9, 31, 8), "CURSOR 1");
  std::string builtIn;
  for (float v : tb::builtInTileData()) builtIn += tb::formatNumber(v) + "\r\n";
  EXPECT_TRUE(e.file("OUT.GFX") == builtIn);
  // A load is one step back too: to the tiles before it.
  EXPECT_EQ(summary(e.file("BLANK.GFX")), (FileSummary{1600, {{1, "9"}}}));
}

TEST(EditorTools, UnsavedTilesGoToAutosave) {
  struct Case {
    const char* name;
    std::string keys;
    bool close;  // the window is closed after the keys
    bool kept;
  };
  for (const Case& c : std::vector<Case>{
           {"closed with changes", "X\r", true, true},
           {"closed in the middle of a question", "X\rC4", true, true},
           {"closed without changes", "XX", true, false},
           {"closed after a save", "X\rSDONE\r", true, false},
           {"changed and undone", "X\r" + kUndo, true, false},
           {"Q after a save", "X\rSDONE\rq", false, false},
           {"Q after a load", "LDONE\rq", false, false},
           {"Q after a load of tiles that are not blank", "LSOME\rq", false, false},
       }) {
    SCOPED_TRACE(c.name);
    EditorRun e;
    e.dir.write("DONE.GFX", zeroFile());
    e.dir.write("SOME.GFX", "2\r\n" + zeroFile().substr(3));
    e.keys(c.keys);
    if (c.close) e.host.closeAt(e.t + 0.1);
    e.wait(0.5).keys("y");
    EXPECT_EQ(e.run(), 0);
    EXPECT_EQ(e.file("AUTOSAVE.GFX").empty(), !c.kept);
    if (c.kept) {
      EXPECT_EQ(summary(e.file("AUTOSAVE.GFX")), (FileSummary{1600, {{1, "2"}}}));
    }
  }
}

TEST(EditorTools, TheLoadScreenNamesAutosaveWhenItIsThere) {
  EditorRun e;
  Display before, after;
  e.keys("L").snap(before).keys("\r");
  e.host.actAt(e.t, [&e] { e.dir.write("AUTOSAVE.GFX", zeroFile()); });
  e.keys("L").snap(after).keys("AUTOSAVE\r").run();
  EXPECT_EQ(row(before, 23), "");
  EXPECT_EQ(row(after, 22), "(*BUILTIN for the built-in set)");
  EXPECT_EQ(row(after, 23), "(AUTOSAVE holds work left unsaved)");
  EXPECT_EQ(inkAt(after, 23, 1), 32);
}

// One session of the editor in a folder holding files, typing keys and then Q; gives back the
// folder's files afterwards and the closing banner's last line.
struct Session {
  std::map<std::string, std::string> files;
  std::string banner;
  Display loadScreen;
};
Session runSession(const std::map<std::string, std::string>& files, const std::string& keys) {
  EditorRun e;
  for (const auto& [name, text] : files) e.dir.write(name, text);
  Session out;
  Display banner;
  e.keys("L").snap(out.loadScreen).keys("\r").keys(keys).keys("q").wait(1).snap(banner).keys("y");
  EXPECT_EQ(e.run(), 0);
  for (const std::string& name : e.files()) out.files[name] = e.file(name);
  out.banner = tb::readTextScreen(banner)[22];
  out.banner.erase(0, out.banner.find_first_not_of(' '));
  out.banner.erase(out.banner.find_last_not_of(' ') + 1);
  return out;
}

// An autosave is never replaced while its tiles are in no other set: the next session's work
// goes to the next name, and a name is taken again once its tiles are saved elsewhere.
TEST(EditorTools, AutosavesKeepEverySessionsWork) {
  const Session first = runSession({}, "X\r");  // colour 2 at pixel 1
  EXPECT_EQ(first.banner, "Your unsaved tiles are kept in AUTOSAVE.GFX.");
  const Session second = runSession(first.files, "C5\r\r");
  EXPECT_EQ(second.banner, "Your unsaved tiles are kept in AUTOSAV2.GFX.");
  EXPECT_EQ(second.files.at("AUTOSAVE.GFX"), first.files.at("AUTOSAVE.GFX"));
  EXPECT_EQ(summary(second.files.at("AUTOSAV2.GFX")), (FileSummary{1600, {{1, "5"}}}));
  EXPECT_EQ(row(second.loadScreen, 23), "(AUTOSAVE holds work left unsaved)");

  // The first session's work loaded and saved as MINE: AUTOSAVE is free again, AUTOSAV2 not.
  const Session third = runSession(second.files, "LAUTOSAVE\rSMINE\rC7\r\r");
  EXPECT_EQ(row(third.loadScreen, 23), "(AUTOSAVE and 1 more hold unsaved work)");
  EXPECT_EQ(third.banner, "Your unsaved tiles are kept in AUTOSAVE.GFX.");
  EXPECT_EQ(summary(third.files.at("MINE.GFX")), (FileSummary{1600, {{1, "2"}}}));
  EXPECT_EQ(summary(third.files.at("AUTOSAVE.GFX")), (FileSummary{1600, {{1, "7"}}}));
  EXPECT_EQ(third.files.at("AUTOSAV2.GFX"), second.files.at("AUTOSAV2.GFX"));

  // Saved under another name, AUTOSAV2 is no longer named on the load screen.
  const Session fourth = runSession(third.files, "LAUTOSAV2\rSOTHER\rLAUTOSAVE\rSLAST\r");
  EXPECT_EQ(row(fourth.loadScreen, 23), "(AUTOSAVE and 1 more hold unsaved work)");
  const Session fifth = runSession(fourth.files, "");
  EXPECT_EQ(row(fifth.loadScreen, 23), "");
  EXPECT_EQ(fifth.banner, "");
}

// A page going away keeps the unsaved tiles at once; the same session's later work goes to the
// same autosave, not to a new one each time the page is hidden.
TEST(EditorTools, APageGoingAwayKeepsTheTiles) {
  EditorRun e;
  std::string said, saidAgain, kept;
  e.keys("X\r");
  e.host.actAt(e.t, [&] {
    said = e.p.keepOnLeave();
    kept = e.file("AUTOSAVE.GFX");
    saidAgain = e.p.keepOnLeave();  // nothing new to keep
  });
  e.keys("C5\r\r").keys("q").wait(1).keys("y");
  EXPECT_EQ(e.run(), 0);
  EXPECT_EQ(said, "Your unsaved tiles are kept in AUTOSAVE.GFX.");
  EXPECT_EQ(saidAgain, "");
  EXPECT_EQ(summary(kept), (FileSummary{1600, {{1, "2"}}}));
  EXPECT_EQ(e.files(), std::vector<std::string>{"AUTOSAVE.GFX"});
  EXPECT_EQ(summary(e.file("AUTOSAVE.GFX")), (FileSummary{1600, {{1, "5"}}}));
  EXPECT_FALSE(e.p.keepOnLeave);  // nothing to keep once the editor has ended
}

// Work kept as the page was hidden is not written over by what follows a load: that is other
// work, which goes to the next autosave.
TEST(EditorTools, ALoadAfterThePageWentAwayStartsANewAutosave) {
  EditorRun e;
  e.dir.write("OTHER.GFX", zeroFile());
  e.keys("X\r");
  e.host.actAt(e.t, [&] { e.p.keepOnLeave(); });
  e.keys("LOTHER\r").keys("C5\r\r").keys("q").wait(1).keys("y");
  EXPECT_EQ(e.run(), 0);
  EXPECT_EQ(summary(e.file("AUTOSAVE.GFX")), (FileSummary{1600, {{1, "2"}}}));
  EXPECT_EQ(summary(e.file("AUTOSAV2.GFX")), (FileSummary{1600, {{1, "5"}}}));
}

// Tiles that cannot be kept as the window closes are told in the window, not only on stderr.
TEST(EditorTools, AnAutosaveThatFailsAsTheWindowClosesIsShown) {
  EditorRun e;
  std::filesystem::create_directory(e.dir.path() / ".AUTOSAVE.GFX.tmp");  // every save of it fails
  e.keys("X\r");
  e.host.closeAt(e.t + 0.1);
  EXPECT_EQ(e.run(), 0);
  ASSERT_EQ(e.host.notices.size(), 1u);
  EXPECT_EQ(e.host.notices[0].rfind("Unsaved tiles could not be kept in AUTOSAVE.GFX: ", 0), 0u) << e.host.notices[0];
}

// S cannot name an autosave, in any case: the next autosave would replace the set.
TEST(EditorTools, SaveRefusesTheNamesOfAutosaves) {
  for (const std::string name : {"AUTOSAVE", "autosav2", "AutoSa42", "AUTOSA99"}) {
    SCOPED_TRACE(name);
    EditorRun e;
    Display report;
    e.keys("X\r").keys("S" + name + "\r").wait(0.5).snap(report).keys("k").keys("SMINE\r").keys("q").wait(1).keys("y");
    EXPECT_EQ(e.run(), 0);
    EXPECT_EQ(row(report, 5), "Kept for autosaves: " + tb::upper(name));
    EXPECT_EQ(row(report, 6), "Nothing was saved; choose another name.");
    EXPECT_EQ(e.files(), std::vector<std::string>{"MINE.GFX"});
  }
  for (const std::string name : {"AUTOSAV1", "AUTOSA0", "AUTOSA01"}) {
    EditorRun e;
    e.keys("X\r").keys("S" + name + "\r").keys("q").wait(1).keys("y");
    EXPECT_EQ(e.run(), 0);
    EXPECT_EQ(e.files(), std::vector<std::string>{name + ".GFX"}) << name;
  }
}

TEST(EditorTools, ControlKeysOnTheQuestionsAreNothing) {
  EditorRun e;
  Display d;
  e.keys("C").press(kUndo).press(kFill).keys("7").press(key::function(5)).keys("\r");
  e.keys("U").press(kPaste).keys("3\r").snap(d).run();
  EXPECT_EQ(colourShown(d), "7");
  EXPECT_EQ(textAt(d, 9, 31, 8), "CURSOR 3");
}

}  // namespace

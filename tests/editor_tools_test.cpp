// The editor beyond the original: undo and redo, copy and paste, fill, mirrors and flips,
// taking a colour, the page keys, the mouse, the preview, the help panel, the built-in tiles
// as a load and AUTOSAVE.GFX.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "datafiles/gfx_file.h"
#include "platform/numbers.h"
#include "tests/editor_run.h"

namespace {

using namespace tbtest;
using tb::MouseButton;
using Kind = tb::MouseEvent::Kind;
namespace key = tb::key;

// Each of these is a string, so a test can hand it to press() or join it to typed keys, as "X\r" +
// kUndo does in the autosave table.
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
      // Colours of 10 and up all become '#', so two pictures can match although such colours
      // differ. Tests that care about the exact number also check colourShown().
      r += c < 10 ? static_cast<char>('0' + c) : '#';
    }
    rows.push_back(r);
  }
  return rows;
}

// The picture with these cells as given and the rest 0: {x, y, colour}.
std::vector<std::string> with(std::initializer_list<std::array<int, 3>> cells) {
  // Cells are given as x before y and count from 1, while the strings are indexed row first from
  // 0: {3, 2, 5} puts '5' at rows[1][2]. Colours go through the same '#' rule as in picture(), so
  // the two can be compared directly.
  std::vector<std::string> rows(10, std::string(10, '0'));
  for (const auto& [x, y, c] : cells)
    rows[static_cast<std::size_t>(y - 1)][static_cast<std::size_t>(x - 1)] = c < 10 ? static_cast<char>('0' + c) : '#';
  return rows;
}

std::vector<std::string> filled(char c) { return std::vector<std::string>(10, std::string(10, c)); }

// The number shown under "Current Color", without its blanks.
std::string colourShown(const Display& d) {
  std::string s = textAt(d, 5, 30, 5);
  // If the field is all blanks, the first erase empties the string, and the second gets npos + 1,
  // which is 0, and is harmless. The result is then "".
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The screen with the preview's area blanked, for comparing pictures taken at different
// moments of its animation.
Display withoutPreview(Display d) {
  // The area is 52 by 52 pixels: five tiles of 10 each way plus a frame one pixel wide on each
  // side. d is passed by value, so the caller's picture stays whole.
  for (int y = 9; y <= 60; ++y)
    for (int x = 113; x <= 164; ++x) d.pixel(x, y) = 0;
  return d;
}

// The edit screen once act is done.
Display played(const std::function<void(EditorRun&)>& act) {
  EditorRun e;
  act(e);
  Display d;
  // The snapshot is queued after everything act has queued, and d is filled while run() plays the
  // script. Reading d before run() would give an empty picture.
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
    // X raises the colour by one from its start at 1, and Enter paints, so the colour ends at 4.
    // No cell lies on an axis of symmetry: turning over sends x to 11 - x or y to 11 - y, so (3,
    // 2) lands on (8, 2) or (3, 9). The cell (9, 5) is in the right half but the top half, so F5
    // overwrites it and F6 copies it.
    e.keys("X\r").press(key::right, 2).press(key::down).keys("X\r").press(key::right, 6).press(key::down, 3).keys("X\r");
  };
  // A page step that would leave the range is refused whole, not cut short: 232 + 24 gives 256,
  // but 233 + 24 leaves 233. Undo restores cells and leaves the current colour and the cursor
  // alone. That is why the undone fill still shows colour 3, and why the new change after an undo
  // lands on (2, 2), one below the cell that was taken back.
  const std::vector<Case> cases = {
      {"Ctrl+F fills a blank tile", [](R& e) { e.keys("X").press(kFill); }, filled('2'), "2"},
      {"a fill stops at other colours",
       [](R& e) {
         // This draws a wall in colour 3 down the whole of column 4, then fills from column 1 in
         // 5. Columns 5 to 10 must stay 0, as must the wall its 3.
         e.keys("XX").press(key::right, 3);
         for (int y = 1; y <= 10; ++y) e.keys("\r").press(key::down);
         e.keys("XX").press(key::left, 3).press(kFill);
       },
       {"5553000000", "5553000000", "5553000000", "5553000000", "5553000000", "5553000000", "5553000000",
        "5553000000", "5553000000", "5553000000"},
       "5"},
      {"a fill does not pass a corner",
       [](R& e) {
         // The 3s at (2, 1) and (1, 2) shut in the corner cell. (2, 2) touches it diagonally and
         // is blank too, so it would turn 5 if the fill went through corners.
         e.keys("XX").press(key::right).keys("\r").press(key::left).press(key::down).keys("\r");
         e.press(key::up).keys("XX").press(kFill);
       },
       with({{1, 1, 5}, {2, 1, 3}, {1, 2, 3}}), "5"},
      {"a fill in the colour it finds changes nothing",
       [](R& e) { e.keys("X\r").press(kFill).press(kUndo); }, with({}), "2"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Display d = played(c.act);
    EXPECT_EQ(picture(d), c.picture);
    EXPECT_EQ(colourShown(d), c.colour);
    // The tile at actual size shows the same.
    if (c.picture != with({})) {
      // Taking '0' from the character gives the colour back because this table paints in 9 or
      // less. A case with a higher colour would hold '#' here and compare against a wrong number.
      const auto& p = c.picture;
      for (int y = 1; y <= 10; ++y)
        for (int x = 1; x <= 10; ++x) EXPECT_EQ(actualPixel(d, x, y), p[y - 1][x - 1] - '0') << x << "," << y;
    }
  }
}

TEST(EditorTools, UndoGoesBackAcrossATileChange) {
  EditorRun e;
  Display second, undoneOnce, undoneTwice, redone;
  e.keys("X\r");                       // tile 1, cell (1, 1) in 2
  // The colour carries over from tile 1, so XX goes from 2 to 4. The cursor is moved as well,
  // which lets the later check tell whether undo on tile 1 moves it.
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
  // Each entry is a position in the file, counted from 1, with its number: (tile - 1) * 100 + (y -
  // 1) * 10 + x. Two undos and one redo leave the cell of tile 1 painted and tile 2 blank.
  EXPECT_EQ(summary(e.file("OUT.GFX")), (FileSummary{1600, {{1, "2"}}}));
}

TEST(EditorTools, CopyAndPasteATile) {
  EditorRun e;
  Display copied, pasted;
  e.keys("X\r").press(key::down).keys("X\r").press(kCopy).snap(copied);
  e.keys("U4\r").keys("ZZ\r").press(kPaste).snap(pasted);  // (1, 2) painted in 1 first, then pasted over
  // The undo must bring back the 1 painted before the paste, not a blank tile. What was copied
  // outlives both the undo and the change of tile, so it can be pasted again on tile 3.
  e.press(kUndo).keys("U3\r").press(kPaste).keys("SOUT\r").run();

  // The copy stands at actual size right of the current tile's.
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) EXPECT_EQ(px(copied, 24 + x, 112 + y), (x == 1 && y <= 2) ? (y == 1 ? 2 : 3) : 0);
  EXPECT_EQ(px(copied, 24, 112), 23);
  EXPECT_EQ(picture(pasted), with({{1, 1, 2}, {1, 2, 3}}));
  EXPECT_EQ(textAt(pasted, 9, 31, 8), "CURSOR 4");
  // Tile 4 back as it was before the paste; tile 3 pasted.
  EXPECT_EQ(summary(e.file("OUT.GFX")),
            (FileSummary{1600, {{1, "2"}, {11, "3"}, {201, "2"}, {211, "3"}, {311, "1"}}}));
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
  // In these cases a cell is the pixel divided by 10, so (45, 35) is cell (4, 3), and on the bar x
  // is the colour itself. A drag joins its points, so jumping from (15, 15) to (55, 55) paints
  // five cells, but a stretch with an end off the tile is not joined. A drag begun on the bar is
  // held at 256 when it runs past the end, whereas a click at 257 does nothing.
  const std::vector<Case> cases = {
      {"a click paints the cell and moves the cursor there", [](R& e) { e.click(45, 35); }, with({{4, 3, 1}}), "1", {4, 3}},
      {"a click on the frame is nothing", [](R& e) { e.click(9, 50); }, with({}), "1", {1, 1}},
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
      {"a click on the colour bar chooses", [](R& e) { e.click(40, 180).click(15, 15); }, with({{1, 1, 40}}), "40", {1, 1}},
      {"a click on a marker's strip chooses", [](R& e) { e.click(256, 195); }, with({}), "256", {1, 1}},
      {"a drag along the bar", [](R& e) { e.drag({{10, 175}, {100, 175}, {300, 175}}); }, with({}), "256", {1, 1}},
      {"right of the bar is nothing", [](R& e) { e.click(257, 180); }, with({}), "1", {1, 1}},
      {"the wheel steps the colour", [](R& e) { e.wheel(3).wheel(-1); }, with({}), "3", {1, 1}},
      {"the wheel stops at 0", [](R& e) { e.wheel(-5); }, with({}), "0", {1, 1}},
      {"a click in the black bar left of the picture", [](R& e) { e.click(-1, 15).click(320, 15); }, with({}), "1", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Display d = played(c.act);
    EXPECT_EQ(picture(d), c.picture);
    EXPECT_EQ(colourShown(d), c.colour);
    // Comparing the whole list also fails if a second cell is drawn as the cursor, for instance
    // one left behind at the old place.
    EXPECT_EQ(cursorCells(d), (std::vector<std::pair<int, int>>{c.cursor}));
  }
}

TEST(EditorTools, PreviewAmongHiddenAndRevealedWithTheCursorAnimated) {
  EditorRun e;
  Display frames[4], hidden, later;
  e.keys("L*builtin\r").wait(0.01);
  // The four pictures are 0.1 s apart, one for each frame of the cursor's cycle.
  for (Display& d : frames) e.snap(d).wait(0.1);
  e.keys("U14\r").snap(hidden).wait(0.35).snap(later).run();

  const auto& tiles = tb::builtInTileData();
  // The current tile fills the inner 3 by 3, and the border alternates, starting with HIDDEN at
  // the top left. The lambda must return nothing, because ASSERT_EQ leaves it with a plain return;
  // a failure there ends this call but not the test.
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
    // Where the animation stands at the first picture is not fixed in advance, so it is found by
    // comparing the inner tile at (124, 20) with tiles 1 to 4. 0 means none of them matched.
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
  // The cycle wraps from 4 to 1: if the first picture shows frame 3, the four must be 3, 4, 1 and
  // 2.
  for (int i = 0; i < 4; ++i) expectPreview(frames[i], (first - 1 + i) % 4 + 1);
  // Other tiles stand still.
  expectPreview(hidden, tb::HIDDEN);
  EXPECT_EQ(later.frame, hidden.frame);
}

TEST(EditorTools, F1ShowsTheExtrasUntilAKey) {
  for (bool click : {false, true}) {
    EditorRun e;
    Display before, help, more, after;
    e.keys("X\r").snap(before).press(key::function(1)).snap(help);
    // A key or a click turns the page, and then goes back (q only returns: it does not quit).
    for (int i = 0; i < 2; ++i) {
      if (click) {
        e.click(50, 50);
      } else {
        e.keys("q");
      }
      if (i == 0) e.snap(more);
    }
    e.snap(after);
    EXPECT_EQ(e.run(), 3) << click;
    // Columns 1 and 40 are left out. Blanks on the right are cut but those on the left stay, which
    // is why the centred title is expected with four in front.
    auto inside = [](const Display& d, int r) {
      std::string text = textAt(d, r, 2, 38);
      text.erase(text.find_last_not_of(' ') + 1);
      return text;
    };
    EXPECT_EQ(inside(help, 2), "    More keys (page 1 of 2)");
    EXPECT_EQ(inside(help, 5), "Tab    All the tiles (the sheet)");
    EXPECT_EQ(inside(help, 18), "Ctrl+S Save under the last name");
    EXPECT_EQ(inside(help, 24), "Hit any key for more");
    EXPECT_EQ(inside(more, 5), "Ctrl+Z Undo        Ctrl+Y Redo");
    EXPECT_EQ(inside(more, 12), "Ctrl+arrows Move it, round the edge");
    EXPECT_EQ(inside(more, 24), "Hit any key to return");
    for (const Display* page : {&help, &more}) {
      EXPECT_EQ(px(*page, 2, 2), 23);
      EXPECT_EQ(px(*page, 317, 197), 23);
      // Nothing of the edit screen shows through: not the title, the colour bar or its markers.
      for (int x = 0; x < 320; ++x) {
        for (int y : {0, 1, 178, 198, 199}) {
          // The sides of the page's frame run down x = 2 and x = 317 and cross row 178, so these
          // two columns are left out.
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
  // The save between the load and the undo shows that saving does not clear the undo history. The
  // second file then has to hold the lone 9 painted before the load.
  e.keys("C9\r\r").keys("L*BUILTIN\r").snap(loaded).keys("SOUT\r").press(kUndo).keys("SBLANK\r").keys("q");
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(textAt(loaded, 9, 31, 8), "CURSOR 1");
  std::string builtIn;
  for (float v : tb::builtInTileData()) builtIn += tb::formatNumber(v) + "\r\n";
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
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
       }) {
    SCOPED_TRACE(c.name);
    EditorRun e;
    e.dir.write("DONE.GFX", zeroFile());
    e.keys(c.keys);
    // The close comes 0.1 s after the last key and the y 0.5 s after it, so a closed window is
    // gone before the y. In the Q cases the y follows the q; TheBuiltInTilesAsALoad sends q
    // without it and gets 3 from run(), not 0.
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
  // The file has to appear during the run, after the first load screen has been left. Writing it
  // directly here would happen before run() plays anything, and the first screen would name it
  // too.
  e.host.actAt(e.t, [&e] { e.dir.write("AUTOSAVE.GFX", zeroFile()); });
  e.keys("L").snap(after).keys("AUTOSAVE\r").run();
  EXPECT_EQ(row(before, 23), "");
  EXPECT_EQ(row(after, 22), "(*BUILTIN for the built-in set)");
  EXPECT_EQ(row(after, 23), "(AUTOSAVE holds work left unsaved)");
  EXPECT_EQ(inkAt(after, 23, 1), 32);
}

TEST(EditorTools, ControlKeysOnTheQuestionsAreNothing) {
  EditorRun e;
  Display d;
  // The control and function keys come before, between and after the digits, so the test fails if
  // one of them ends the question, clears what was typed or adds to it.
  e.keys("C").press(kUndo).press(kFill).keys("7").press(key::function(5)).keys("\r");
  e.keys("U").press(kPaste).keys("3\r").snap(d).run();
  EXPECT_EQ(colourShown(d), "7");
  EXPECT_EQ(textAt(d, 9, 31, 8), "CURSOR 3");
}

}  // namespace

// The editor's studio: the tools on a tile (before and after), the shapes of the mouse with
// their preview, the sheet and palette views, the grid and the two-tone cursor, the onion skin,
// stepping through the tiles, Ctrl+S, and the tile sheet PNG written and read in the editor.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/gfx_file.h"
#include "platform/display.h"
#include "platform/numbers.h"
#include "platform/png.h"
#include "tests/editor/editor_run.h"

namespace {

using namespace tbtest;
namespace key = tb::key;
using Kind = tb::MouseEvent::Kind;

// A tile as its cells other than 0: {(x, y): colour}.
using Cells = std::map<std::pair<int, int>, int>;

// The tile-set file with these cells in tile 1 and, when given, tile 2.
std::string gfxWith(const Cells& tile1, const Cells& tile2 = {}) {
  std::string text;
  for (int t = 1; t <= 16; ++t)
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x) {
        const Cells& cells = t == 1 ? tile1 : tile2;
        const auto found = t <= 2 ? cells.find({x, y}) : cells.end();
        text += std::to_string(found == cells.end() ? 0 : found->second) + "\r\n";
      }
  return text;
}

// Tile t of a tile-set file's text, as its cells other than 0.
Cells tileOf(const std::string& text, int t) {
  std::istringstream in(text);
  Cells cells;
  float v = 0;
  for (int i = 0; in >> v; ++i)
    if (i / 100 == t - 1 && v != 0) cells[{i % 10 + 1, i / 10 % 10 + 1}] = static_cast<int>(v);
  return cells;
}

std::string show(const Cells& cells) {
  std::string s;
  for (const auto& [at, c] : cells)
    s += "(" + std::to_string(at.first) + "," + std::to_string(at.second) + ")=" + std::to_string(c) + " ";
  return s;
}

// A fixture with no symmetry: three cells in the top-left corner, one in the bottom right, one
// right of the middle.
const Cells kFixture = {{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 3}, {{10, 10}, 4}, {{6, 5}, 5}};

// The fixture with every other cell in colour c.
Cells blanksAs(int c) {
  Cells cells = kFixture;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) cells.emplace(std::make_pair(x, y), c);
  return cells;
}

TEST(Studio, ToolsOnTheTileAreOneUndoStepEach) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    Cells after;
    Cells undone = kFixture;
  };
  const Cells nudgedLeft = {{{10, 1}, 1}, {{1, 1}, 2}, {{10, 2}, 3}, {{9, 10}, 4}, {{5, 5}, 5}};
  // clang-format off
  const Case cases[] = {
      // Clockwise, the top row becomes the right column.
      {"rotate right", {key::function(10)}, {{{10, 1}, 1}, {{10, 2}, 2}, {{9, 1}, 3}, {{1, 10}, 4}, {{6, 6}, 5}}},
      // Anticlockwise, the top row becomes the left column, read upwards.
      {"rotate left", {key::function(9)}, {{{1, 10}, 1}, {{1, 9}, 2}, {{2, 10}, 3}, {{10, 1}, 4}, {{5, 5}, 5}}},
      {"nudge left", {key::ctrlLeft}, {{{10, 1}, 1}, {{1, 1}, 2}, {{10, 2}, 3}, {{9, 10}, 4}, {{5, 5}, 5}}},
      {"nudge right", {key::ctrlRight}, {{{2, 1}, 1}, {{3, 1}, 2}, {{2, 2}, 3}, {{1, 10}, 4}, {{7, 5}, 5}}},
      {"nudge up", {key::ctrlUp}, {{{1, 10}, 1}, {{2, 10}, 2}, {{1, 1}, 3}, {{10, 9}, 4}, {{6, 4}, 5}}},
      {"nudge down", {key::ctrlDown}, {{{1, 2}, 1}, {{2, 2}, 2}, {{1, 3}, 3}, {{10, 1}, 4}, {{6, 6}, 5}}},
      // Undo takes back the tenth alone: nine to the right is one to the left.
      {"ten nudges come round", std::vector<std::string>(10, key::ctrlRight), kFixture, nudgedLeft},
      // The right half onto the left: the corner's cells are covered by the blank right.
      {"mirror right onto left", {key::function(3)}, {{{1, 10}, 4}, {{10, 10}, 4}, {{5, 5}, 5}, {{6, 5}, 5}}},
      {"mirror bottom onto top", {key::function(4)}, {{{10, 1}, 4}, {{10, 10}, 4}}},
      {"mirror left onto right", {key::function(5)}, {{{1, 1}, 1}, {{2, 1}, 2}, {{1, 2}, 3}, {{10, 1}, 1}, {{9, 1}, 2}, {{10, 2}, 3}}},
      // The cursor stands on (1, 1), colour 1; the current colour is 9 after eight X.
      {"replace in the tile", {"X", "X", "X", "X", "X", "X", "X", "X", key::control('X')}, {{{1, 1}, 9}, {{2, 1}, 2}, {{1, 2}, 3}, {{10, 10}, 4}, {{6, 5}, 5}}},
      // On (4, 1), colour 0: every blank cell becomes 2 and the others stay.
      {"replace the blank", {key::right, key::right, key::right, "X", key::control('X')}, blanksAs(2)},
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    e.dir.write("FIX.GFX", gfxWith(kFixture));
    e.keys("LFIX\r");
    for (const std::string& k : c.keys) e.press(k);
    e.keys("SOUT\r").press(key::control('Z')).keys("SBACK\r").keys("q");
    EXPECT_EQ(e.run(), 3);
    EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(c.after)) << c.name;
    EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 1)), show(c.undone)) << c.name << ": one undo step";
  }
}

TEST(Studio, ReplaceInEveryTileIsOneStep) {
  EditorRun e;
  e.dir.write("FIX.GFX", gfxWith(kFixture, {{{5, 5}, 1}, {{6, 6}, 2}}));
  e.keys("LFIX\r").keys("XXXXXXXX").press(key::control('A')).keys("SOUT\r").press(key::control('Z')).keys("SBACK\r");
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)),
            show({{{1, 1}, 9}, {{2, 1}, 2}, {{1, 2}, 3}, {{10, 10}, 4}, {{6, 5}, 5}}));
  EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 2)), show({{{5, 5}, 9}, {{6, 6}, 2}}));
  EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 2)), show({{{5, 5}, 1}, {{6, 6}, 2}}));
}

// The centre of cell (x, y) of the enlarged tile.
std::pair<int, int> cellPoint(int x, int y) { return {10 * x + 5, 10 * y + 5}; }

TEST(Studio, MouseShapesFollowThePointerAndAreOneStep) {
  struct Case {
    const char* name;
    char toolKey;
    Cells drawn;  // from cell (2, 2) to (5, 4) in colour 1
    int presses = 1;
  };
  // clang-format off
  const Case cases[] = {
      {"line", 'L', {{{2, 2}, 1}, {{3, 3}, 1}, {{4, 3}, 1}, {{5, 4}, 1}}},
      // The line's key again: a ramp, one colour up from cell to cell from the press.
      {"ramp", 'L', {{{2, 2}, 1}, {{3, 3}, 2}, {{4, 3}, 3}, {{5, 4}, 4}}, 2},
      {"box", 'R', {{{2, 2}, 1}, {{3, 2}, 1}, {{4, 2}, 1}, {{5, 2}, 1}, {{2, 3}, 1}, {{5, 3}, 1},
                    {{2, 4}, 1}, {{3, 4}, 1}, {{4, 4}, 1}, {{5, 4}, 1}}},
      {"filled box", 'E', {{{2, 2}, 1}, {{3, 2}, 1}, {{4, 2}, 1}, {{5, 2}, 1}, {{2, 3}, 1}, {{3, 3}, 1},
                           {{4, 3}, 1}, {{5, 3}, 1}, {{2, 4}, 1}, {{3, 4}, 1}, {{4, 4}, 1}, {{5, 4}, 1}}},
      // The filled box's key again: rings, one colour up from the edge's ring to the next in.
      {"rings", 'E', {{{2, 2}, 1}, {{3, 2}, 1}, {{4, 2}, 1}, {{5, 2}, 1}, {{2, 3}, 1}, {{3, 3}, 2},
                      {{4, 3}, 2}, {{5, 3}, 1}, {{2, 4}, 1}, {{3, 4}, 1}, {{4, 4}, 1}, {{5, 4}, 1}}, 2},
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    Display further, back;
    e.press(key::control(c.toolKey), c.presses);
    const auto [x0, y0] = cellPoint(2, 2);
    e.mouse(Kind::Press, x0, y0);
    // Further out first: the preview shows the shape to there, then follows the pointer back.
    e.mouse(Kind::Motion, cellPoint(8, 8).first, cellPoint(8, 8).second).snap(further);
    e.mouse(Kind::Motion, cellPoint(5, 4).first, cellPoint(5, 4).second).snap(back);
    e.mouse(Kind::Release, cellPoint(5, 4).first, cellPoint(5, 4).second);
    e.keys("SOUT\r").press(key::control('Z')).keys("SBACK\r");
    EXPECT_EQ(e.run(), 3);
    EXPECT_NE(shownCell(further, 8, 8), 0) << c.name;
    EXPECT_EQ(shownCell(back, 8, 8), 0) << c.name;
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x) {
        const auto drawn = c.drawn.find({x, y});
        EXPECT_EQ(shownCell(back, x, y), drawn == c.drawn.end() ? 0 : drawn->second) << c.name << " " << x << "," << y;
      }
    EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(c.drawn)) << c.name;
    EXPECT_EQ(tileOf(e.file("BACK.GFX"), 1), Cells{}) << c.name;
  }
}

TEST(Studio, RingsGoInToTheMiddleAndStopAtTheLastColour) {
  EditorRun e;
  // Colour 254 from the corner to the corner: five rings, the last three at 256.
  e.keys("C254\r").press(key::control('E'), 2).drag({cellPoint(1, 1), cellPoint(10, 10)});
  // On the next tile a narrow one, from the top to the bottom: the rings count from each side.
  e.press(key::end).drag({cellPoint(3, 1), cellPoint(7, 10)}).keys("SOUT\r");
  EXPECT_EQ(e.run(), 3);
  const Cells narrow = tileOf(e.file("OUT.GFX"), 2);
  EXPECT_EQ(narrow.at({5, 1}), 254);
  EXPECT_EQ(narrow.at({5, 2}), 255);
  EXPECT_EQ(narrow.at({3, 5}), 254);
  EXPECT_EQ(narrow.at({4, 9}), 255);
  EXPECT_EQ(narrow.at({5, 5}), 256);
  EXPECT_EQ(narrow.count({2, 5}), 0u);
  const Cells tile = tileOf(e.file("OUT.GFX"), 1);
  const int expected[5] = {254, 255, 256, 256, 256};
  for (int ring = 0; ring < 5; ++ring)
    for (const auto& at :
         {std::pair{1 + ring, 1 + ring}, {10 - ring, 1 + ring}, {5, 1 + ring}, {1 + ring, 6}, {10 - ring, 10 - ring}})
      EXPECT_EQ(tile.at(at), expected[ring]) << at.first << "," << at.second;
}

TEST(Studio, MouseFillAndReplaceActWhereClicked) {
  EditorRun e;
  e.dir.write("FIX.GFX", gfxWith({{{3, 1}, 1}, {{3, 2}, 1}, {{3, 3}, 1}, {{2, 3}, 1}, {{1, 3}, 1}}));
  // The fill tool: a click inside the corner walled off by colour 1 fills only the corner.
  e.keys("LFIX\r").keys("XXXXXXXX").press(key::control('B')).click(15, 15).keys("SOUT\r");
  // Back to the pen: a click paints one cell.
  e.press(key::control('D')).click(cellPoint(9, 9).first, cellPoint(9, 9).second).keys("SPEN\r");
  // The Replace tool: a click on a cell of colour 1 makes every 1 of the tile the current colour.
  e.keys("Z").press(key::ins).click(cellPoint(3, 3).first, cellPoint(3, 3).second).keys("SREP\r");
  EXPECT_EQ(e.run(), 3);
  const Cells filled = {{{1, 1}, 9}, {{2, 1}, 9}, {{1, 2}, 9}, {{2, 2}, 9}, {{3, 1}, 1},
                        {{3, 2}, 1}, {{3, 3}, 1}, {{2, 3}, 1}, {{1, 3}, 1}};
  EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(filled));
  Cells pen = filled;
  pen[{9, 9}] = 9;
  EXPECT_EQ(show(tileOf(e.file("PEN.GFX"), 1)), show(pen));
  Cells replaced = pen;
  for (auto& [at, c] : replaced)
    if (c == 1) c = 8;
  EXPECT_EQ(show(tileOf(e.file("REP.GFX"), 1)), show(replaced));
}

// Ins a second time gives the Swap tool: the colour of the cell clicked and the current colour
// change places over the whole tile; dragged from one cell to another, their two colours do.
// Each is one undo step.
TEST(Studio, SwapExchangesTwoColoursInTheTile) {
  struct Case {
    const char* name;
    int current;                   // the current colour, after that many X from 1
    std::pair<int, int> from, to;  // the press and the release, as picture points
    Cells after;
    bool step = true;  // false: no undo step of its own, so Ctrl+Z takes back the load
  };
  // Colour 1 at (1, 1); 2 at (2, 1) and (3, 3); 3 at (1, 2); the rest 0.
  const Cells before = {{{1, 1}, 1}, {{2, 1}, 2}, {{3, 3}, 2}, {{1, 2}, 3}};
  Cells blankSwapped;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) blankSwapped[{x, y}] = 3;
  blankSwapped[{1, 1}] = 1;
  blankSwapped[{2, 1}] = blankSwapped[{3, 3}] = 2;
  blankSwapped.erase({1, 2});
  // clang-format off
  const Case cases[] = {
      {"both in the tile", 2, cellPoint(1, 1), cellPoint(1, 1), {{{1, 1}, 2}, {{2, 1}, 1}, {{3, 3}, 1}, {{1, 2}, 3}}},
      // The current colour not in the tile: as a replace.
      {"one in the tile", 7, cellPoint(2, 1), cellPoint(2, 1), {{{1, 1}, 1}, {{2, 1}, 7}, {{3, 3}, 7}, {{1, 2}, 3}}},
      // A blank cell: every 0 becomes 3 and the 3 becomes 0.
      {"the blank", 3, cellPoint(5, 5), cellPoint(5, 5), blankSwapped},
      {"the same colour", 1, cellPoint(1, 1), cellPoint(1, 1), before, false},
      // A drag: the colours of its two ends, whatever the current colour.
      {"dragged", 7, cellPoint(1, 1), cellPoint(3, 3), {{{1, 1}, 2}, {{2, 1}, 1}, {{3, 3}, 1}, {{1, 2}, 3}}},
      {"dragged along the row", 7, cellPoint(1, 1), cellPoint(2, 1), {{{1, 1}, 2}, {{2, 1}, 1}, {{3, 3}, 1}, {{1, 2}, 3}}},
      {"dragged back", 7, cellPoint(1, 2), cellPoint(2, 1), {{{1, 1}, 1}, {{2, 1}, 3}, {{3, 3}, 3}, {{1, 2}, 2}}},
      {"let go off the tile", 7, cellPoint(1, 1), {150, 5}, before, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    Display once, shown;
    e.dir.write("FIX.GFX", gfxWith(before));
    e.keys("LFIX\r")
        .keys(std::string(static_cast<std::size_t>(c.current - 1), 'X'))
        .press(key::ins)
        .snap(once)
        .press(key::ins)
        .snap(shown);
    if (c.from == c.to)
      e.click(c.from.first, c.from.second);
    else
      e.drag({c.from, c.to});
    e.keys("SOUT\r").press(key::control('Z')).keys("SBACK\r");
    EXPECT_EQ(e.run(), 3);
    EXPECT_EQ(row(once, 11).substr(21), "Tool Replace") << c.name;
    EXPECT_EQ(row(shown, 11).substr(21), "Tool Swap") << c.name;
    EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(c.after)) << c.name;
    EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 1)), show(c.step ? before : Cells{})) << c.name << ": one undo step";
  }
}

TEST(Studio, SymmetryPaintsInFourPlaces) {
  EditorRun e;
  Display on;
  // The pen at (2, 3), then a filled box from (1, 1) to (2, 1) in colour 2, each in four places.
  e.press(key::del).snap(on).click(cellPoint(2, 3).first, cellPoint(2, 3).second).keys("X").press(key::control('E'));
  e.drag({cellPoint(1, 1), cellPoint(2, 1)}).keys("SOUT\r").press(key::control('Z')).keys("SBACK\r");
  // Round the eight, the diagonal and off again: one place.
  e.press(key::del)
      .press(key::del)
      .press(key::del)
      .press(key::control('D'))
      .click(cellPoint(5, 5).first, cellPoint(5, 5).second)
      .keys("SOFF\r");
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(row(on, 11).substr(21), "Tool Pen (4)");
  const Cells pen = {{{2, 3}, 1}, {{9, 3}, 1}, {{2, 8}, 1}, {{9, 8}, 1}};
  Cells boxed = pen;
  for (const auto& at : {std::pair{1, 1}, {2, 1}, {9, 1}, {10, 1}, {1, 10}, {2, 10}, {9, 10}, {10, 10}}) boxed[at] = 2;
  EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(boxed));
  EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 1)), show(pen));
  Cells off = pen;
  off[{5, 5}] = 2;
  EXPECT_EQ(show(tileOf(e.file("OFF.GFX"), 1)), show(off));
}

TEST(Studio, DelGoesRoundTheSymmetries) {
  struct Case {
    int presses;
    const char* tool;
    Cells cells;  // a click on (2, 3), and one on the diagonal at (4, 4)
  };
  // clang-format off
  const Case cases[] = {
      {0, "Tool Pen", {{{2, 3}, 1}, {{4, 4}, 1}}},
      {1, "Tool Pen (4)", {{{2, 3}, 1}, {{9, 3}, 1}, {{2, 8}, 1}, {{9, 8}, 1}, {{4, 4}, 1}, {{7, 4}, 1}, {{4, 7}, 1}, {{7, 7}, 1}}},
      // Across the diagonals too: (2, 3) in eight places, (4, 4) on a diagonal in four.
      {2, "Tool Pen (8)", {{{2, 3}, 1}, {{9, 3}, 1}, {{2, 8}, 1}, {{9, 8}, 1}, {{3, 2}, 1}, {{8, 2}, 1}, {{3, 9}, 1}, {{8, 9}, 1},
                           {{4, 4}, 1}, {{7, 4}, 1}, {{4, 7}, 1}, {{7, 7}, 1}}},
      // The diagonal from the top left alone: (4, 4) lies on it.
      {3, "Tool Pen (2)", {{{2, 3}, 1}, {{3, 2}, 1}, {{4, 4}, 1}}},
      {4, "Tool Pen", {{{2, 3}, 1}, {{4, 4}, 1}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    Display shown;
    for (int i = 0; i < c.presses; ++i) e.press(key::del);
    e.snap(shown)
        .click(cellPoint(2, 3).first, cellPoint(2, 3).second)
        .click(cellPoint(4, 4).first, cellPoint(4, 4).second);
    e.keys("SOUT\r").press(key::control('Z')).keys("SBACK\r");
    EXPECT_EQ(e.run(), 3);
    EXPECT_EQ(row(shown, 11).substr(21), c.tool) << c.presses;
    EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(c.cells)) << c.presses;
    // The second click, in all its places, is one undo step.
    Cells first;
    for (const auto& [at, colour] : c.cells)
      if (at != std::pair{4, 4} && at != std::pair{7, 4} && at != std::pair{4, 7} && at != std::pair{7, 7})
        first[at] = colour;
    EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 1)), show(first)) << c.presses;
  }
}

TEST(Studio, AClickOnASymmetryWordChoosesIt) {
  struct Case {
    const char* name;
    int presses;  // of Del first
    std::pair<int, int> at;
    const char* tool;
    int brightColumn;  // the word shown in white on row 18
    const char* afterDel;
  };
  // "Sym off 4 8 2" from column 2 of row 18 (pixels 136 to 143).
  // clang-format off
  const Case cases[] = {
      {"8 from off", 0, {92, 140}, "Tool Pen (8)", 12, "Tool Pen (2)"},
      {"off from 8", 2, {45, 137}, "Tool Pen", 6, "Tool Pen (4)"},
      {"off at its left edge", 1, {36, 140}, "Tool Pen", 6, "Tool Pen (4)"},
      {"2 at its right edge", 0, {115, 143}, "Tool Pen (2)", 14, "Tool Pen"},
      {"4 from 2, above its text", 3, {76, 133}, "Tool Pen (4)", 10, "Tool Pen (8)"},
      {"the label: nothing", 1, {20, 140}, "Tool Pen (4)", 10, "Tool Pen (8)"},
      {"below the row: nothing", 0, {92, 149}, "Tool Pen", 6, "Tool Pen (4)"},
      {"past the 2: nothing", 0, {116, 140}, "Tool Pen", 6, "Tool Pen (4)"},
      {"above the row: nothing", 0, {92, 131}, "Tool Pen", 6, "Tool Pen (4)"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    Display chosen, next;
    for (int i = 0; i < c.presses; ++i) e.press(key::del);
    e.click(c.at.first, c.at.second).snap(chosen).press(key::del).snap(next);
    EXPECT_EQ(e.run(), 3);
    EXPECT_EQ(row(chosen, 11).substr(21), c.tool) << c.name;
    EXPECT_EQ(textAt(chosen, 18, 2, 13), "Sym off 4 8 2") << c.name;
    for (int column : {6, 10, 12, 14})
      EXPECT_EQ(inkAt(chosen, 18, column), column == c.brightColumn ? 15 : 26) << c.name;
    // Del goes round on from the one clicked.
    EXPECT_EQ(row(next, 11).substr(21), c.afterDel) << c.name;
    EXPECT_TRUE(e.files().empty()) << c.name;
  }
}

TEST(Studio, TheMiddleButtonDrawsInTheColourItIsPressedOn) {
  struct Case {
    const char* name;
    std::vector<std::string> toolKeys;
    std::vector<std::pair<int, int>> path;  // cells: pressed on the first, let go on the last
    Cells drawn;                            // over the fixture
    const char* colour;                     // the colour afterwards
  };
  const std::string line = key::control('L');
  // clang-format off
  const Case cases[] = {
      {"pen", {}, {{1, 2}, {1, 3}, {1, 4}}, {{{1, 3}, 3}, {{1, 4}, 3}}, "3"},
      {"line", {line}, {{2, 1}, {5, 1}}, {{{3, 1}, 2}, {{4, 1}, 2}, {{5, 1}, 2}}, "2"},
      // The ramp goes on up from the colour pressed on.
      {"ramp", {line, line}, {{1, 2}, {1, 5}}, {{{1, 3}, 4}, {{1, 4}, 5}, {{1, 5}, 6}}, "3"},
      {"filled box", {key::control('E')}, {{10, 10}, {9, 9}}, {{{9, 9}, 4}, {{10, 9}, 4}, {{9, 10}, 4}}, "4"},
      // Swap, dragged: the colours of the two cells exchanged, as with the left button.
      {"swap", {key::ins, key::ins}, {{1, 1}, {2, 1}}, {{{1, 1}, 2}, {{2, 1}, 1}}, "1"},
      // Filling a cell with its own colour changes nothing.
      {"fill", {key::control('B')}, {{5, 5}}, {}, "0"},
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    Display drawn;
    e.dir.write("FIX.GFX", gfxWith(kFixture));
    e.keys("LFIX\r");
    for (const std::string& k : c.toolKeys) e.press(k);
    const auto [x0, y0] = cellPoint(c.path.front().first, c.path.front().second);
    e.mouse(Kind::Press, x0, y0, tb::MouseButton::Middle);
    for (std::size_t i = 1; i < c.path.size(); ++i)
      e.mouse(Kind::Motion, cellPoint(c.path[i].first, c.path[i].second).first,
              cellPoint(c.path[i].first, c.path[i].second).second, tb::MouseButton::Middle);
    const auto [x1, y1] = cellPoint(c.path.back().first, c.path.back().second);
    e.mouse(Kind::Release, x1, y1, tb::MouseButton::Middle).snap(drawn);
    // One step back: the fixture as loaded (for the fill, that takes back the load).
    e.keys("SOUT\r").press(key::control('Z')).keys("SBACK\r");
    EXPECT_EQ(e.run(), 3) << c.name;
    Cells expected = kFixture;
    for (const auto& [at, colour] : c.drawn) expected[at] = colour;
    EXPECT_EQ(show(tileOf(e.file("OUT.GFX"), 1)), show(expected)) << c.name;
    EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 1)), show(c.drawn.empty() ? Cells{} : kFixture)) << c.name;
    std::string shown = textAt(drawn, 5, 30, 5);
    shown.erase(0, shown.find_first_not_of(' '));
    EXPECT_EQ(shown.substr(0, shown.find(' ')), c.colour) << c.name;
  }
}

TEST(Studio, TheToolAndTheFileNameStandOnTheEditScreen) {
  EditorRun e;
  Display start, boxed, rings, saved;
  e.snap(start).press(key::control('E')).snap(boxed).press(key::control('E')).snap(rings).keys("SNIGHT\r").snap(saved);
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(row(start, 11).substr(21), "Tool Pen");
  EXPECT_EQ(row(boxed, 11).substr(21), "Tool Filled box");
  EXPECT_EQ(row(rings, 11).substr(21), "Tool Rings");
  EXPECT_EQ(row(start, 10).substr(21), "File (none)");
  EXPECT_EQ(row(saved, 10).substr(21), "File NIGHT.GFX");
  EXPECT_EQ(row(start, 20), "               (F1) More keys");
  EXPECT_EQ(inkAt(start, 20, 16), 22);
}

TEST(Studio, TheColourNumberUnderTheCursorAndThePointer) {
  EditorRun e;
  Display start, moved, pressed, released, hovered, hoveredAway, leftTile, arrow;
  e.dir.write("FIX.GFX", gfxWith(kFixture));
  e.keys("LFIX\r").snap(start).press(key::right).snap(moved);
  // A right press takes the colour and shows the number under the pointer, held and let go.
  e.mouse(Kind::Press, cellPoint(10, 10).first, cellPoint(10, 10).second, tb::MouseButton::Right).snap(pressed);
  e.mouse(Kind::Release, cellPoint(10, 10).first, cellPoint(10, 10).second, tb::MouseButton::Right).snap(released);
  // With no button held: the cell the pointer passes over, the cursor's once it leaves the
  // tile or an arrow moves the cursor.
  e.mouse(Kind::Motion, cellPoint(6, 5).first, cellPoint(6, 5).second).snap(hovered);
  e.mouse(Kind::Motion, cellPoint(1, 2).first, cellPoint(1, 2).second).snap(hoveredAway);
  e.mouse(Kind::Motion, 250, 150).snap(leftTile);
  e.mouse(Kind::Motion, cellPoint(6, 5).first, cellPoint(6, 5).second).press(key::left).snap(arrow);
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(textAt(start, 6, 22, 10), "Under  1  ");
  EXPECT_EQ(textAt(moved, 6, 22, 10), "Under  2  ");
  EXPECT_EQ(textAt(pressed, 6, 22, 10), "Under  4  ");
  EXPECT_EQ(textAt(released, 6, 22, 10), "Under  4  ");
  EXPECT_EQ(textAt(hovered, 6, 22, 10), "Under  5  ");
  EXPECT_EQ(textAt(hoveredAway, 6, 22, 10), "Under  3  ");
  EXPECT_EQ(textAt(leftTile, 6, 22, 10), "Under  2  ");
  EXPECT_EQ(textAt(arrow, 6, 22, 10), "Under  1  ");
}

TEST(Studio, SheetViewShowsEveryTileAndChooses) {
  EditorRun e;
  Display sheet, moved, chosen, clicked, cancelled;
  e.keys("L*BUILTIN\r")
      .press(key::tab)
      .snap(sheet)
      .press(key::right)
      .press(key::down)
      .snap(moved)
      .press(key::enter)
      .snap(chosen);
  // A click on the name of CURSOR 1 on the edit screen opens it too; a click on MINE chooses it.
  e.click(200, 68).click(200, 170).snap(clicked);
  e.press(key::tab).press(key::down).press(key::esc).snap(cancelled);
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(row(sheet, 1), "  Tile sheet  (Enter) Edit  (Esc) Back");
  // Names below the tiles, four a row; the one being edited in yellow.
  EXPECT_EQ(row(sheet, 7), " CURSOR 1  CURSOR 2  CURSOR 3  CURSOR 4");
  EXPECT_EQ(row(sheet, 25), " REVEALED   HIDDEN     MINE     MARKER");
  EXPECT_EQ(inkAt(sheet, 7, 2), 14);
  EXPECT_EQ(inkAt(sheet, 7, 12), 26);
  // Each tile three times its size: tile 15 (MINE) pixel (x, y) at (185 + 3(x-1), 160 + 3(y-1)).
  const tb::TileNumbers& builtIn = tb::builtInTileData();
  for (int t : {1, 7, 15, 16})
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x)
        ASSERT_EQ(px(sheet, 80 * ((t - 1) % 4) + 25 + 3 * (x - 1) + 1, 48 * ((t - 1) / 4) + 12 + 3 * (y - 1) + 1),
                  tb::tileColour(builtIn[static_cast<std::size_t>((t - 1) * 100 + (y - 1) * 10 + x - 1)]))
            << t << " " << x << "," << y;
  // The chosen tile framed in white: CURSOR 1, then after Right and Down NUMBER 7.
  EXPECT_EQ(px(sheet, 22, 9), 15);
  EXPECT_EQ(px(sheet, 102, 57), 0);
  EXPECT_EQ(px(moved, 22, 9), 0);
  EXPECT_EQ(px(moved, 102, 57), 15);
  EXPECT_EQ(textAt(chosen, 9, 31, 8), "NUMBER 7");
  EXPECT_EQ(textAt(clicked, 9, 31, 8), "MINE    ");
  EXPECT_EQ(textAt(cancelled, 9, 31, 8), "MINE    ");
  EXPECT_EQ(shownCell(cancelled, 4, 4), tb::tileColour(builtIn[14 * 100 + 3 * 10 + 3]));
}

// In the sheet, a right click on a tile, or Ctrl+V with it framed, pastes it over the tile being
// edited (one undo step) and goes back to that tile.
TEST(Studio, SheetPastesATileOverTheOneBeingEdited) {
  EditorRun e;
  Display back;
  e.dir.write("FIX.GFX", gfxWith(kFixture, {{{5, 5}, 7}}));
  // On tile 3: tile 2 by a right click (its slot is the second of the first row); one on the
  // title, on no tile, does nothing.
  e.keys("LFIX\r").press(key::end).press(key::end).press(key::tab).click(120, 3, tb::MouseButton::Right);
  e.click(120, 28, tb::MouseButton::Right).snap(back);
  e.keys("SONE\r");
  // On tile 4: tile 1 framed with Left from 4, three times, then Ctrl+V; undo takes it back.
  e.press(key::end).press(key::tab).press(key::left, 3).press(key::control('V')).keys("STWO\r");
  e.press(key::control('Z')).keys("SBACK\r");
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(textAt(back, 9, 31, 8), "CURSOR 3");
  const std::string one = e.file("ONE.GFX");
  EXPECT_EQ(show(tileOf(one, 3)), show({{{5, 5}, 7}}));
  EXPECT_EQ(show(tileOf(one, 2)), show({{{5, 5}, 7}}));
  EXPECT_EQ(show(tileOf(e.file("TWO.GFX"), 4)), show(kFixture));
  EXPECT_EQ(show(tileOf(e.file("TWO.GFX"), 1)), show(kFixture));
  EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 4)), show({}));
  EXPECT_EQ(show(tileOf(e.file("BACK.GFX"), 3)), show({{{5, 5}, 7}}));
}

TEST(Studio, PaletteViewShowsTheNumberAndRgbAndChooses) {
  EditorRun e;
  Display palette, moved, chosen, clicked;
  Display green;
  e.press(key::function(2))
      .snap(palette)
      .press(key::right)
      .snap(green)
      .press(key::down)
      .snap(moved)
      .press(key::enter)
      .snap(chosen);
  // Colour 42 stands at row 2, column 10: a click on the swatch opens the view, one there chooses.
  e.click(290, 30).click(4 + 11 * 10 + 5, 12 + 11 * 2 + 5).snap(clicked);
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(row(palette, 1), "Palette  (Enter) Choose  (Esc) Back");
  for (int c : {0, 1, 42, 255}) EXPECT_EQ(px(palette, 4 + 11 * (c % 16) + 5, 12 + 11 * (c / 16) + 5), c) << c;
  // Colour 1, the current one, framed in yellow and under the cursor's white and black rings.
  EXPECT_EQ(px(palette, 14, 11), 14);
  EXPECT_EQ(px(palette, 15, 12), 15);
  EXPECT_EQ(px(palette, 16, 13), 0);
  EXPECT_EQ(row(palette, 3).substr(24), "Color  1");
  EXPECT_EQ(row(palette, 4).substr(24), "#0000AA");
  EXPECT_EQ(row(palette, 5).substr(24), "R0 G0 B170");
  EXPECT_EQ(row(green, 5).substr(24), "R0 G170 B0");
  EXPECT_EQ(row(moved, 3).substr(24), "Color  18");
  EXPECT_EQ(row(moved, 4).substr(24), "#202020");
  EXPECT_EQ(px(moved, 250, 90), 18);
  EXPECT_EQ(textAt(chosen, 5, 30, 4), " 18 ");
  EXPECT_EQ(textAt(clicked, 5, 30, 4), " 42 ");
  expectSwatch(clicked, 42);
}

// The screen with the preview's area blanked, for comparing pictures taken at different
// moments of its animation.
Display withoutPreview(Display d) {
  for (int y = 9; y <= 60; ++y)
    for (int x = 113; x <= 164; ++x) d.pixel(x, y) = 0;
  return d;
}

TEST(Studio, TheMiddleButtonOffTheTileDoesNothing) {
  EditorRun e;
  Display before, after;
  e.snap(before).click(100, 180, tb::MouseButton::Middle).click(290, 30, tb::MouseButton::Middle);
  e.click(92, 140, tb::MouseButton::Middle).snap(after);
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(withoutPreview(after).frame, withoutPreview(before).frame);
}

TEST(Studio, ViewsOpenedByKeyOrClickLookTheSameAndEscLeavesAllAsItWas) {
  struct Case {
    const char* name;
    std::string key;
    std::pair<int, int> click;
  };
  // clang-format off
  const Case cases[] = {
      {"sheet", key::tab, {15, 118}},      // the tile at actual size
      {"palette", key::function(2), {290, 30}},  // the colour swatch
  };
  // clang-format on
  for (const Case& c : cases) {
    EditorRun e;
    Display before, byKey, byClick, after;
    e.keys("L*BUILTIN\r").keys("XX").snap(before).press(c.key).snap(byKey).press(key::esc);
    e.click(c.click.first, c.click.second).snap(byClick).press(key::esc).snap(after);
    EXPECT_EQ(e.run(), 3);
    EXPECT_EQ(byKey.frame, byClick.frame) << c.name;
    EXPECT_NE(byKey.frame, before.frame) << c.name;
    EXPECT_EQ(withoutPreview(after).frame, withoutPreview(before).frame) << c.name;
  }
}

TEST(Studio, HomeAndEndStepThroughTheTilesAndRound) {
  EditorRun e;
  Display before, after, next;
  e.press(key::home).snap(before).press(key::end).snap(after).press(key::end).snap(next);
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(textAt(before, 9, 31, 8), "MARKER  ");
  EXPECT_EQ(textAt(after, 9, 31, 8), "CURSOR 1");
  EXPECT_EQ(textAt(next, 9, 31, 8), "CURSOR 2");
}

TEST(Studio, GridAndTwoToneCursorShowOnEveryColour) {
  EditorRun e;
  Display grid, white, off;
  e.dir.write("FIX.GFX", gfxWith({{{1, 1}, 15}, {{2, 1}, 15}}));
  e.keys("LFIX\r").press(key::control('G')).snap(grid).press(key::right).snap(white).press(key::control('G')).snap(off);
  EXPECT_EQ(e.run(), 3);
  // Lines between the cells, none at the outer frame.
  EXPECT_EQ(px(grid, 50, 75), 24);
  EXPECT_EQ(px(grid, 75, 50), 24);
  EXPECT_EQ(px(grid, 9, 50), 23);
  // The cursor on a white cell: its outer ring white, its inner ring black; the centre is the cell's.
  for (const Display* d : {&grid, &white}) {
    const int x = d == &grid ? 10 : 20;
    EXPECT_EQ(px(*d, x + 1, 15), 15);
    EXPECT_EQ(px(*d, x + 2, 15), 0);
    EXPECT_EQ(px(*d, x + 5, 15), 15);
  }
  // Moving on leaves the cell as it was, with its grid line.
  EXPECT_EQ(px(white, 12, 15), 15);
  EXPECT_EQ(px(white, 20, 15), 24);
  // Off again: no lines, the old cursor.
  EXPECT_EQ(px(off, 50, 75), 0);
  EXPECT_EQ(cursorCells(off), (std::vector<std::pair<int, int>>{{2, 1}}));
}

TEST(Studio, OnionSkinShowsTheFrameBeforeUnderCursor2To4) {
  EditorRun e;
  Display one, two, plain;
  e.dir.write("FIX.GFX", gfxWith({{{3, 3}, 40}}, {{{4, 4}, 41}}));
  e.keys("LFIX\r").press(key::control('O')).snap(one).press(key::end).snap(two).press(key::control('O')).snap(plain);
  EXPECT_EQ(e.run(), 3);
  // CURSOR 1 has no frame before it shown.
  EXPECT_EQ(shownCell(one, 3, 3), 40);
  EXPECT_EQ(px(one, 45, 45), 0);
  // CURSOR 2: CURSOR 1's cell small in the middle of its own, its own colour round it.
  EXPECT_EQ(px(two, 35, 35), 40);
  EXPECT_EQ(px(two, 31, 31), 0);
  EXPECT_EQ(px(two, 41, 41), 41);
  EXPECT_EQ(px(two, 45, 45), 0);
  EXPECT_EQ(px(plain, 35, 35), 0);
}

TEST(Studio, CtrlSSavesUnderTheLastNameWithoutAsking) {
  EditorRun e;
  Display asked, quiet;
  // No name yet: Ctrl+S asks as S does.
  e.press(key::control('S')).snap(asked).keys("NIGHT\r").keys("XX\r").press(key::control('S')).snap(quiet);
  e.dir.write("DAY.GFX", gfxWith({{{5, 5}, 7}}));
  e.keys("LDAY\r\r").press(key::control('S'));
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(row(asked, 1), "Input Filename to save to.");
  EXPECT_EQ(show(tileOf(e.file("NIGHT.GFX"), 1)), show({{{1, 1}, 3}}));
  // Saved on the edit screen, which says so where the name stands.
  EXPECT_EQ(row(quiet, 10).substr(21), "Saved NIGHT.GFX");
  EXPECT_EQ(textAt(quiet, 9, 31, 8), "CURSOR 1");
  // After a load the name is the loaded one.
  EXPECT_EQ(show(tileOf(e.file("DAY.GFX"), 1)), show({{{1, 1}, 3}, {{5, 5}, 7}}));
}

// An autosave loaded is no name for Ctrl+S: it asks as S does, and the autosave stays.
TEST(Studio, CtrlSAfterLoadingAnAutosaveAsksForAName) {
  EditorRun e;
  Display asked;
  e.dir.write("AUTOSAVE.GFX", gfxWith({{{5, 5}, 7}}));
  e.keys("LAUTOSAVE\r").keys("XX\r").press(key::control('S')).snap(asked).keys("MINE\r");
  EXPECT_EQ(e.run(), 3);
  EXPECT_EQ(row(asked, 1), "Input Filename to save to.");
  EXPECT_EQ(show(tileOf(e.file("MINE.GFX"), 1)), show({{{1, 1}, 3}, {{5, 5}, 7}}));
  EXPECT_EQ(show(tileOf(e.file("AUTOSAVE.GFX"), 1)), show({{{5, 5}, 7}}));
}

// A PNG file's colour type, bit depth and palette, as libpng reads them.
struct PngPalette {
  int colourType = -1;
  int bitDepth = 0;
  std::vector<std::uint32_t> colours;
};

PngPalette readPalette(const std::string& path) {
  PngPalette out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, f);
    png_read_info(png, info);
    out.colourType = png_get_color_type(png, info);
    out.bitDepth = png_get_bit_depth(png, info);
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) != 0)
      for (int i = 0; i < count; ++i)
        out.colours.push_back(static_cast<std::uint32_t>(entries[i].red) << 16 | entries[i].green << 8 |
                              entries[i].blue);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return out;
}

std::vector<std::uint32_t> vgaColours() {
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < 256; ++i) colours.push_back(tb::paletteRgb(i));
  return colours;
}

TEST(Studio, TileSheetWrittenAndReadInTheEditor) {
  EditorRun e;
  Display missing;
  // The built-in set as a sheet, a blank start, then the sheet read back.
  e.keys("L*BUILTIN\r").press(key::control('P')).keys("NIGHT\r");
  e.dir.write("BLANK.GFX", zeroFile());
  e.keys("LBLANK\r").press(key::control('U')).keys("NIGHT\r").keys("SBACK\r");
  // A sheet that is not there is reported on the question's screen, and nothing changes.
  e.press(key::control('U')).keys("NONE\r").snap(missing).wait(0.1).keys(" ").keys("SSAME\r");
  EXPECT_EQ(e.run(), 3);
  const PngPalette sheet = readPalette((e.dir.path() / "NIGHT.PNG").string());
  EXPECT_EQ(sheet.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(sheet.bitDepth, 8);
  EXPECT_EQ(sheet.colours, vgaColours());
  std::string builtIn;
  for (float v : tb::builtInTileData()) builtIn += tb::formatNumber(v) + "\r\n";
  EXPECT_EQ(summary(e.file("BACK.GFX")), summary(builtIn));
  EXPECT_EQ(summary(e.file("SAME.GFX")), summary(builtIn));
  EXPECT_EQ(row(missing, 5), "File not found: NONE.PNG");
  EXPECT_EQ(row(missing, 6), "Nothing was read.");
}

// A sheet is put in place as every saved file is: a link named for it keeps leading to the sheet,
// and no scratch file stays beside it.
TEST(Studio, AWrittenSheetFollowsItsLinkAndLeavesNoScratchFile) {
  EditorRun e;
  std::filesystem::create_directory(e.dir.path() / "kept");
  e.dir.write("kept/NIGHT.PNG", "an old sheet");
  std::filesystem::create_symlink("kept/NIGHT.PNG", e.dir.path() / "NIGHT.PNG");
  e.keys("L*BUILTIN\r").press(key::control('P')).keys("NIGHT\r").keys("q").wait(0.1).keys(" ");
  EXPECT_EQ(e.run(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(e.dir.path() / "NIGHT.PNG"));
  EXPECT_EQ(readPalette((e.dir.path() / "kept" / "NIGHT.PNG").string()).colours, vgaColours());
  for (const auto& entry : std::filesystem::directory_iterator(e.dir.path()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

TEST(Studio, AReadSheetIsUnsavedWork) {
  EditorRun e;
  e.dir.write("BLANK.GFX", zeroFile());
  e.keys("L*BUILTIN\r")
      .press(key::control('P'))
      .keys("SHEET\r")
      .keys("LBLANK\r")
      .press(key::control('U'))
      .keys("SHEET\r");
  e.keys("q").wait(0.1).keys(" ");
  EXPECT_EQ(e.run(), 0);
  EXPECT_EQ(summary(e.file("AUTOSAVE.GFX")).lines, 1600);
  EXPECT_NE(e.file("AUTOSAVE.GFX"), zeroFile());
}

// Runs a tool of the build in the current folder with the given arguments.
Ran tool(const std::string& name, const std::string& arguments) {
  return runCommand(std::string(TB_BUILD_DIR) + "/tools/" + name + " " + arguments);
}

TEST(Studio, SheetsAreIndexedOnTheVgaPalette) {
  TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  // The template: the built-in set as a sheet, the same picture.
  ASSERT_EQ(tool("gfx_builtin", "template.png").status, 0);
  for (const char* name : {"sheet.png", "template.png"}) {
    const PngPalette png = readPalette(name);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE) << name;
    EXPECT_EQ(png.colours, vgaColours()) << name;
  }
  EXPECT_EQ(tb::loadPng("template.png").rgb, tb::loadPng("sheet.png").rgb);
}

TEST(Studio, PaletteFilesHoldTheVgaColours) {
  TempDir dir;
  ASSERT_EQ(tool("palette_files", "vga.gpl vga.pal").status, 0);
  std::istringstream gpl(dir.read("vga.gpl"));
  std::string line;
  std::getline(gpl, line);
  EXPECT_EQ(line, "GIMP Palette");
  std::vector<std::uint32_t> colours;
  while (std::getline(gpl, line)) {
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(line.c_str(), "%u %u %u", &r, &g, &b) == 3) colours.push_back(r << 16 | g << 8 | b);
  }
  EXPECT_EQ(colours, vgaColours());
  const std::string pal = dir.read("vga.pal");
  const std::string head = "JASC-PAL\r\n0100\r\n256\r\n";
  ASSERT_EQ(pal.rfind(head, 0), 0u);
  std::istringstream jasc(pal.substr(head.size()));
  colours.clear();
  unsigned r = 0, g = 0, b = 0;
  while (jasc >> r >> g >> b) colours.push_back(r << 16 | g << 8 | b);
  EXPECT_EQ(colours, vgaColours());
}

}  // namespace

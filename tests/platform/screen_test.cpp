/*
 * Drives a Screen through its public calls and checks the pixels, text cells, cursor and echoed
 * items that result, and also checks the text that formatNumber gives for a float. The ScreenTest
 * fixture joins a Screen to a Display and an EchoHost, so a test acts on the Screen and then reads
 * the other two directly. GoogleTest builds a new fixture for each test, but within a test the
 * mode, colours, cursor and last drawing point carry over from call to call, so the order of calls
 * matters. Expected pictures are worked out by hand, stepped by a plain reference line routine, or
 * taken from an earlier frame and shifted.
 */
#include "platform/numbers.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/fatal.h"
#include "platform/font.h"
#include "tests/support/support.h"

namespace {

using tb::Display;
using tb::PutMode;
using tb::Screen;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A host that keeps what the screen echoes.
struct EchoHost : tbtest::NullHost {
  struct Item {
    std::string text;
    int foreground, background;
    bool lineEnd;
  };
  std::vector<Item> items;
  // Appends one item per call, in call order, so tests can check both the number of echoes and
  // each one's contents by index.
  void echoText(const std::string& text, int fg, int bg, bool lineEnd) override {
    items.push_back({text, fg, bg, lineEnd});
  }
};

// The screen is built from the display and the host, so both must stay declared before it: members
// are initialised in the order of their declaration.
struct ScreenTest : ::testing::Test {
  EchoHost host;
  Display display;
  Screen screen{display, host};

  void graphics() { screen.setGraphicsScreen(); }
  std::uint8_t px(int x, int y) const { return display.pixel(x, y); }
  // Adds up the comparison results over the whole frame. Tests pair it with single pixel checks:
  // the pixels show that the right ones are lit, the count that no others are.
  int count(std::uint8_t colour) const {
    int n = 0;
    for (auto p : display.frame) n += p == colour;
    return n;
  }
  // True when any pixel of the 8 × 8 cell is not colour 0.
  bool ink(int row, int column) const {
    // Rows and columns count from 1 and pixels from 0, hence the subtractions: cell (2, 3) covers
    // x 16 to 23 and y 8 to 15.
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        if (px(8 * (column - 1) + x, 8 * (row - 1) + y) != 0) return true;
    return false;
  }
  // Reads a row of the text screen with its trailing blanks cut off, so an empty row gives "". A
  // test that cares about printed trailing blanks has to get them from the cursor instead.
  std::string textRow(int row) const {
    std::string s;
    for (int c = 1; c <= tb::kTextColumns; ++c) s += static_cast<char>(display.cell(row, c).ch);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

// Passes only if the call throws a FatalError with this text, segment and offset. A call that
// returns normally reaches ADD_FAILURE; an exception of another type is not caught here and fails
// the test through GoogleTest.
void expectFatal(const std::function<void()>& call, tb::Location where) {
  try {
    call();
    ADD_FAILURE() << "no fatal error";
  } catch (const tb::FatalError& e) {
    EXPECT_EQ(e.text, "Illegal function call");
    EXPECT_EQ(e.location.segment, where.segment);
    EXPECT_EQ(e.location.offset, where.offset);
  }
}

// ---- Numbers ----

TEST(FormatNumber, SevenSignificantDigitsFixedOrScientific) {
  // clang-format off
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {7.0f, "7"},
      {-12.0f, "12"},
      {25.0f, "25"},
      {0.5f, ".5"},
      {0.05f, ".05"},
      {12.5f, "12.5"},
      {1000.0f, "1000"},
      {1000000.0f, "1000000"},
      {9999999.0f, "9999999"},
      {10000000.0f, "1E+07"},
      {1.5e-7f, "1.5E-07"},
      {1e-7f, ".0000001"},
      {1.2345e-5f, "1.2345E-05"},  // exponent -9 of the last digit
      {1.2345e-3f, ".0012345"},
      {123456789.0f, "1.234568E+08"},
      {12345685.0f, "1.234569E+07"},  // an exact 5 after the seventh digit rounds up
      {16777215.0f, "1.677722E+07"},
      {999999.9375f, "999999.9"},
      {999999.96875f, "1000000"},  // the carry runs through every digit
      {0.1f, ".1"},
      {1.1f, "1.1"},
      {std::numeric_limits<float>::max(), "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      {kInf, "INF"},
      {kNaN, "NAN"},
  };
  // clang-format on
  for (auto [value, text] : cases) EXPECT_EQ(tb::formatNumber(value), text) << value;
}

TEST_F(ScreenTest, PrintNumberHasSignPlaceAndTrailingBlank) {
  // clang-format off
  const std::pair<float, const char*> cases[] = {
      {0.0f, " 0 "},          {7.0f, " 7 "},          {-12.0f, "-12 "},        {0.5f, " .5 "},
      {1e6f, " 1000000 "},    {1e7f, " 1E+07 "},      {1.5e-7f, " 1.5E-07 "},  {-kInf, "-INF "},
  };
  // clang-format on
  screen.setTextScreen();
  for (auto [value, text] : cases) {
    // Puts the cursor back at (1, 1), so that the cursor column alone tells how many characters
    // the number took.
    screen.clearScreen();
    screen.printNumber(value, false);
    // textRow drops the trailing blank under test, so it is put back from the cursor: after " 7 "
    // the cursor is in column 4, which means 3 characters, and textRow gives the 2 of " 7", so one
    // blank is added.
    EXPECT_EQ(textRow(1) + std::string(static_cast<std::size_t>(screen.cursorColumn() - 1) - textRow(1).size(), ' '),
              text);
  }
}

// ---- Printing rules ----

TEST_F(ScreenTest, ItemsWrapByThePrintingRules) {
  // The item is printed from (row, column). The start is the cell where its first character must
  // appear, the end is where the cursor must stand afterwards; an end column of 41 is a full line
  // whose wrap has not happened yet.
  struct Case {
    int row, column, length;
    bool lineEnd;
    int startRow, startColumn, endRow, endColumn;
  };
  // clang-format off
  const Case cases[] = {
      {4, 25, 33, false, 5, 1, 5, 34},   // does not fit in the 16 columns left
      {1, 1, 40, true, 1, 1, 2, 1},      // a full line and its line end: no empty row
      {1, 1, 40, false, 1, 1, 1, 41},    // pending wrap
      {3, 30, 11, false, 3, 30, 3, 41},  // fits exactly
      {3, 30, 12, false, 4, 1, 4, 13},
      {2, 1, 100, false, 2, 1, 4, 21},   // longer than a line, from column 1: no line end first
      {2, 5, 50, true, 3, 1, 5, 1},
      {25, 1, 3, false, 25, 1, 25, 4},
  };
  // clang-format on
  graphics();
  for (const auto& c : cases) {
    screen.clearScreen();
    screen.locate(static_cast<float>(c.row), static_cast<float>(c.column));
    // Two cases traced: 100 characters from (2, 1) fill rows 2 and 3 and put 20 on row 4, so the
    // cursor ends in column 21. 50 characters from (2, 5) exceed the 36 columns left, so they
    // start on row 3, put 10 on row 4, and the line end moves the cursor to (5, 1).
    screen.printText(std::string(static_cast<std::size_t>(c.length), 'A'), c.lineEnd);
    EXPECT_TRUE(ink(c.startRow, c.startColumn)) << c.row << "," << c.column << " len " << c.length;
    // A blank cell to the left shows that the item starts exactly here and not earlier. Column 1
    // has no such neighbour.
    if (c.startColumn > 1) {
      EXPECT_FALSE(ink(c.startRow, c.startColumn - 1));
    }
    // When the item was moved to the next line, nothing of it may remain at the old cursor
    // position.
    if (c.startColumn == 1 && c.startRow > c.row) {
      EXPECT_FALSE(ink(c.row, c.column));
    }
    EXPECT_EQ(screen.cursorRow(), c.endRow);
    EXPECT_EQ(screen.cursorColumn(), c.endColumn);
  }
}

TEST_F(ScreenTest, PendingWrapResolvesOnTheNextCharacter) {
  graphics();
  screen.printText(std::string(40, 'A'), false);
  screen.printText("B", false);  // fits nowhere on row 1: line end, then B at (2, 1)
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 2);
  EXPECT_TRUE(ink(2, 1));
  EXPECT_FALSE(ink(2, 2));
  // An empty item leaves a pending wrap pending.
  screen.locate(5, 1);
  screen.printText(std::string(40, 'A'), false);
  screen.printText("", false);
  EXPECT_EQ(screen.cursorColumn(), 41);
  // A single character written directly resolves the wrap in the same way as a printed item, so C
  // lands at (6, 1).
  screen.writeChar('C');
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_TRUE(ink(6, 1));
}

TEST_F(ScreenTest, TextCharactersAreOpaque) {
  graphics();
  // A background of 9, which is neither the text colour nor 0, makes any pixel that printing
  // leaves alone recognisable.
  screen.fillBox(0, 0, 319, 199, 9);
  screen.setTextColour(44);
  screen.locate(2, 3);
  screen.printText("A ", false);
  // The A's cell holds only 0 and 44; the blank's cell is erased to 0.
  int colours[256] = {};
  for (int y = 8; y < 16; ++y)
    for (int x = 16; x < 24; ++x) ++colours[px(x, y)];
  EXPECT_GT(colours[44], 0);
  // The cell has 8 × 8 = 64 pixels, so this sum leaves no room for a remaining 9.
  EXPECT_EQ(colours[44] + colours[0], 64);
  for (int y = 8; y < 16; ++y)
    for (int x = 24; x < 32; ++x) EXPECT_EQ(px(x, y), 0);
  // The pixels just left and right of the two printed cells keep the background, so the erasing
  // does not spill over.
  EXPECT_EQ(px(15, 8), 9);
  EXPECT_EQ(px(32, 8), 9);
}

TEST_F(ScreenTest, GlyphsShowTheirTopBitLeftmost) {
  graphics();
  screen.fillBox(0, 0, 319, 199, 9);
  screen.setTextColour(200);
  // Shapes that differ from their mirror images, in the first and the last cell of the screen.
  const std::pair<int, int> cells[] = {{1, 1}, {25, 40}, {7, 13}};
  const char glyphs[] = {'F', 'J', '\xAA'};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto [row, column] = cells[i];
    screen.locate(static_cast<float>(row), static_cast<float>(column));
    screen.printText(std::string(1, glyphs[i]), false);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // Bit 7 of a font row belongs to x = 0 and bit 0 to x = 7. The cast keeps the index
        // positive where char is signed, since '\xAA' would otherwise be a negative number.
        const bool on = (tb::kFont8x8[static_cast<std::uint8_t>(glyphs[i])][y] >> (7 - x)) & 1;
        ASSERT_EQ(px(8 * (column - 1) + x, 8 * (row - 1) + y), on ? 200 : 0) << glyphs[i] << " " << x << "," << y;
      }
  }
  EXPECT_EQ(px(8, 0), 9);  // the cell beside is untouched
  EXPECT_EQ(px(0, 8), 9);
}

TEST_F(ScreenTest, GraphicsScrollMovesRowsOneTo24AndKeepsRow25) {
  graphics();
  // Gives each pixel row y the colour y + 1, from 1 to 200, so a pixel's colour names the row it
  // came from and 0 can only come from erasing.
  for (int y = 0; y < 200; ++y)
    screen.fillBox(0, static_cast<float>(y), 319, static_cast<float>(y), static_cast<float>(y + 1));
  const auto before = display.frame;
  screen.locate(24, 7);
  screen.printText("", true);
  EXPECT_EQ(screen.scrollCount(), 1);
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  for (int y = 0; y < 200; ++y) {
    // Pixel rows 0 to 183 take what was 8 rows lower, so row 0 turns from colour 1 to 9. Rows 184
    // to 191, which are text row 24, are erased, and rows 192 to 199, text row 25, keep their own
    // colours.
    const int expected = y < 184 ? before[static_cast<std::size_t>((y + 8) * 320)] : y < 192 ? 0 : y + 1;
    EXPECT_EQ(px(0, y), expected) << y;
    EXPECT_EQ(px(319, y), expected) << y;
  }
  // A line end on row 25 scrolls the same way and leaves the cursor on row 24.
  screen.locate(25, 1);
  screen.printText("", true);
  EXPECT_EQ(screen.scrollCount(), 2);
  EXPECT_EQ(screen.cursorRow(), 24);
  // The bottom pixel row still has its first colour, 199 + 1, after both scrolls.
  EXPECT_EQ(px(0, 199), 200);
}

TEST_F(ScreenTest, TextScreenScrollsAndEchoesItems) {
  screen.setTextScreen();
  // No item has a line end, so even the one on row 25 does not scroll and all 25 rows stay in
  // place for the check below.
  for (int r = 1; r <= 25; ++r) {
    screen.locate(static_cast<float>(r), 1);
    screen.printText("row " + std::to_string(r), false);
  }
  // "row 24" fills columns 1 to 6, so printing from column 10 leaves three blanks between. The
  // line end on row 24 then moves the joined text up to row 23.
  screen.locate(24, 10);
  screen.printText("end", true);
  EXPECT_EQ(textRow(1), "row 2");
  EXPECT_EQ(textRow(23), "row 24   end");
  EXPECT_EQ(textRow(24), "");
  EXPECT_EQ(textRow(25), "row 25");
  EXPECT_EQ(screen.cursorRow(), 24);

  // An 80-character line on the text screen leaves a pending wrap too.
  screen.locate(3, 1);
  screen.printText(std::string(80, 'x'), false);
  EXPECT_EQ(screen.cursorColumn(), 81);

  // Drops the echoes of the printing above, so that the indexes below start at "hi".
  host.items.clear();
  screen.setTextColour(14, 1);
  screen.printText("hi", true);
  screen.printNumber(-3, false);
  ASSERT_EQ(host.items.size(), 2u);
  EXPECT_EQ(host.items[0].text, "hi");
  EXPECT_EQ(host.items[0].foreground, 14);
  EXPECT_EQ(host.items[0].background, 1);
  EXPECT_TRUE(host.items[0].lineEnd);
  EXPECT_EQ(host.items[1].text, "-3 ");
  EXPECT_FALSE(host.items[1].lineEnd);
  // "hi" is on row 4 because the full line on row 3 still had its wrap pending. The attribute
  // holds the background in the high four bits and the foreground in the low four: 1 and 14 give
  // 0x1E.
  EXPECT_EQ(display.cell(4, 1).attr, 0x1E);

  // Graphics printing is not echoed.
  graphics();
  screen.printText("quiet", true);
  EXPECT_EQ(host.items.size(), 2u);
}

TEST_F(ScreenTest, ModesSetTheirColoursAndClear) {
  graphics();
  EXPECT_EQ(screen.textColour(), 15);
  EXPECT_EQ(screen.lineWidth(), 40);
  screen.setTextColour(200);
  screen.plot(5, 5, 3);
  // Clearing erases the plotted pixel but must leave the text colour at 200; only a change of mode
  // sets it back to a default.
  screen.clearScreen();
  EXPECT_EQ(screen.textColour(), 200);
  EXPECT_EQ(count(0), 64000);

  screen.setTextScreen();
  EXPECT_EQ(screen.textColour(), 7);
  EXPECT_EQ(screen.textBackground(), 0);
  EXPECT_EQ(screen.lineWidth(), 80);
  screen.setTextColour(2, 4);
  screen.setTextColour(9);  // the background stays
  screen.printText("x", false);
  // Background 4 from the first call and foreground 9 from the second give 0x49.
  EXPECT_EQ(display.cell(1, 1).attr, 0x49);
  screen.clearScreen();
  EXPECT_EQ(display.cell(25, 80).ch, ' ');
  // Blank cells take the background that is current when the screen is cleared, checked here in
  // the last cell of the screen.
  EXPECT_EQ(display.cell(25, 80).attr >> 4, 4);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// ---- Failures ----

TEST_F(ScreenTest, OutOfRangeArgumentsAreFatal) {
  // A full 10 × 10 block, so its last valid position is (310, 190) and the cases at 311 and 191 go
  // one pixel over the edge. The "put short" case brings its own block, with 3 pixels for a 2 × 2
  // size.
  const tb::Block tile{10, 10, std::vector<std::uint8_t>(100, 1)};
  // The flag picks the screen mode, because the limits depend on it: column 41 is an error in
  // graphics mode and column 81 on the text screen. The location tells which operation must be
  // named in the error.
  struct Case {
    const char* name;
    bool text;
    std::function<void(Screen&)> call;
    tb::Location where;
  };
  // clang-format off
  const Case cases[] = {
      {"row 0", false, [](Screen& s) { s.locate(0, 1); }, tb::where::locate},
      {"row 26", false, [](Screen& s) { s.locate(26); }, tb::where::locate},
      {"column 41", false, [](Screen& s) { s.locate(1, 41); }, tb::where::locate},
      {"column 0", true, [](Screen& s) { s.locate(1, 0); }, tb::where::locate},
      {"column 81", true, [](Screen& s) { s.locate(1, 81); }, tb::where::locate},
      {"row NaN", false, [](Screen& s) { s.locate(kNaN, 1); }, tb::where::locate},
      {"colour 256", false, [](Screen& s) { s.setTextColour(256); }, tb::where::setTextColour},
      {"colour -1", false, [](Screen& s) { s.setTextColour(-1); }, tb::where::setTextColour},
      {"colour 255.5", false, [](Screen& s) { s.setTextColour(255.5f); }, tb::where::setTextColour},
      {"colour NaN", false, [](Screen& s) { s.setTextColour(kNaN); }, tb::where::setTextColour},
      {"text colour 16", true, [](Screen& s) { s.setTextColour(16); }, tb::where::setTextColour},
      {"background 8", true, [](Screen& s) { s.setTextColour(7, 8); }, tb::where::setTextColour},
      {"radius -1", false, [](Screen& s) { s.drawEllipse(100, 100, -1, 15); }, tb::where::drawEllipse},
      {"radius -0.6", false, [](Screen& s) { s.drawEllipse(100, 100, -0.6f, 15); }, tb::where::drawEllipse},
      {"radius -inf", false, [](Screen& s) { s.drawEllipse(100, 100, -kInf, 15); }, tb::where::drawEllipse},
      {"radius NaN", false, [](Screen& s) { s.drawEllipse(100, 100, kNaN, 15); }, tb::where::drawEllipse},
      {"aspect NaN", false, [](Screen& s) { s.drawEllipse(100, 100, 5, 15, kNaN); }, tb::where::drawEllipse},
      {"capture x -1", false, [](Screen& s) { s.captureBlock(-1, 0, 5, 5); }, tb::where::captureBlock},
      {"capture x 320", false, [](Screen& s) { s.captureBlock(0, 0, 320, 5); }, tb::where::captureBlock},
      {"capture y 200", false, [](Screen& s) { s.captureBlock(0, 200, 5, 5); }, tb::where::captureBlock},
      {"capture NaN", false, [](Screen& s) { s.captureBlock(0, 0, kNaN, 5); }, tb::where::captureBlock},
      {"put at 311", false, [&](Screen& s) { s.putBlock(311, 0, tile, PutMode::Copy); }, tb::where::putBlock},
      {"put at y 191", false, [&](Screen& s) { s.putBlock(0, 191, tile, PutMode::Xor); }, tb::where::putBlock},
      {"put at -1", false, [&](Screen& s) { s.putBlock(-1, 0, tile, PutMode::Copy); }, tb::where::putBlock},
      {"put at NaN", false, [&](Screen& s) { s.putBlock(kNaN, 0, tile, PutMode::Copy); }, tb::where::putBlock},
      {"put at -inf", false, [&](Screen& s) { s.putBlock(0, -kInf, tile, PutMode::Copy); }, tb::where::putBlock},
      {"put empty", false, [](Screen& s) { s.putBlock(0, 0, tb::Block{}, PutMode::Copy); }, tb::where::putBlock},
      {"put short", false, [](Screen& s) { s.putBlock(0, 0, tb::Block{2, 2, {1, 2, 3}}, PutMode::Copy); },
       tb::where::putBlock},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text)
      screen.setTextScreen();
    else
      graphics();
    // The comparison after the call shows that a rejected call leaves the pixels as they were, so
    // arguments have to be checked before anything is drawn.
    const auto before = display.frame;
    expectFatal([&] { c.call(screen); }, c.where);
    EXPECT_TRUE(display.frame == before);
  }
}

TEST_F(ScreenTest, ArgumentsAtTheLimitsAreFine) {
  graphics();
  screen.locate(25, 40);
  // Without a column argument the cursor keeps its column, here 40 from the call above.
  screen.locate(1.5f);  // halves round to even: row 2
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 40);
  // The range is applied to the rounded value: 255.4 becomes 255 and -0.5 becomes 0, both valid,
  // while 255.5 rounds to 256 and is fatal in the test above.
  screen.setTextColour(255.4f);
  EXPECT_EQ(screen.textColour(), 255);
  screen.setTextColour(-0.5f);
  EXPECT_EQ(screen.textColour(), 0);
  screen.drawEllipse(100, 100, -0.5f, 15);  // rounds to 0
  EXPECT_EQ(px(100, 100), 15);
  // The corners may come in any order and both belong to the block, so 319 down to 0 makes a width
  // of 320.
  const tb::Block whole = screen.captureBlock(319, 199, 0, 0);
  EXPECT_EQ(whole.width, 320);
  EXPECT_EQ(whole.height, 200);
  const tb::Block tile{10, 10, std::vector<std::uint8_t>(100, 6)};
  // 310 + 10 = 320 and 190 + 10 = 200, so the block just fits in the bottom right corner.
  screen.putBlock(310, 190, tile, PutMode::Copy);
  EXPECT_EQ(px(310, 190), 6);
  EXPECT_EQ(px(319, 199), 6);
  EXPECT_EQ(px(309, 199), 0);
  EXPECT_EQ(count(6), 100);
}

// ---- Drawing ----

TEST_F(ScreenTest, ColoursKeepTheirLowEightBits) {
  const std::pair<float, int> cases[] = {{256, 0},   {257.4f, 1}, {-1, 255}, {-256, 0},  {511, 255},
                                         {1e10f, 0}, {2.5f, 2},   {kInf, 0}, {-kInf, 0}, {kNaN, 0}};
  graphics();
  for (auto [colour, index] : cases) {
    // No case expects 99, so a plot that wrote nothing would be noticed instead of passing on the
    // previous case's colour.
    screen.plot(3, 4, 99);
    // The colour is rounded to an integer, halves to even, and then cut to eight bits: 257.4
    // becomes 257 and then 1, 2.5 becomes 2, and -1 becomes 255. Infinities and NaN give 0.
    screen.plot(3, 4, colour);
    EXPECT_EQ(px(3, 4), index) << colour;
  }
  screen.fillBox(0, 0, 319, 199, 7);
  screen.fillBox(280, 20, 300, 40, 256);
  // Both corners are part of the box: 280 to 300 is 21 columns and 20 to 40 is 21 rows.
  EXPECT_EQ(count(0), 21 * 21);
  EXPECT_EQ(px(280, 20), 0);
  EXPECT_EQ(px(300, 40), 0);
  EXPECT_EQ(px(301, 40), 7);
}

TEST_F(ScreenTest, LinesAndBoxesAreClipped) {
  graphics();
  screen.drawLine(5, 200, 5, 10, 3);
  // The start on row 200 is just off the screen, which leaves rows 10 to 199.
  EXPECT_EQ(count(3), 190);
  EXPECT_EQ(px(5, 10), 3);
  EXPECT_EQ(px(5, 199), 3);
  EXPECT_EQ(px(5, 9), 0);

  screen.clearScreen();
  screen.drawBox(-1, 6, 320, 16, 4);
  // The sides at x = -1 and x = 320 are off the screen and must not be moved onto its edge, so
  // only the two horizontal edges of 320 pixels remain.
  EXPECT_EQ(count(4), 640);
  for (int x = 0; x < 320; ++x) {
    EXPECT_EQ(px(x, 6), 4);
    EXPECT_EQ(px(x, 16), 4);
  }

  screen.clearScreen();
  screen.drawBox(30, 20, 10, 40, 5);  // corners in any order
  // The two horizontal edges have 21 pixels each, corners included, and each vertical edge adds
  // the 19 between them: 80 in all.
  EXPECT_EQ(count(5), 2 * 21 + 2 * 19);
  EXPECT_EQ(px(10, 20), 5);
  EXPECT_EQ(px(30, 40), 5);
  EXPECT_EQ(px(20, 30), 0);
  screen.fillBox(400, 10, 500, 20, 6);  // wholly off the screen
  EXPECT_EQ(count(6), 0);
}

// The textbook integer line, stepped from the first end point without any clipping.
std::set<std::pair<long, long>> referenceLine(long x1, long y1, long x2, long y2) {
  std::set<std::pair<long, long>> on;
  // For a steep line x and y change places, so that the loop steps along the longer axis and
  // lights one pixel per step. They are changed back when a pixel is stored.
  const bool steep = std::labs(y2 - y1) > std::labs(x2 - x1);
  if (steep) std::swap(x1, y1), std::swap(x2, y2);
  const long dx = std::labs(x2 - x1), dy = std::labs(y2 - y1);
  const long sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  // The sign of d tells whether the line has passed the middle between two pixels. At exactly 0 y
  // stays, so halves go towards the start: (0, 0) to (2, 1) starts with d = 0 and lights (0, 0),
  // (1, 0) and (2, 1).
  long d = 2 * dy - dx, y = y1;
  for (long x = x1;; x += sx) {
    const long px = steep ? y : x, py = steep ? x : y;
    if (px >= 0 && px < 320 && py >= 0 && py < 200) on.insert({px, py});
    // Tested after the pixel is stored, so the end point is included and a line of length zero
    // still lights one pixel.
    if (x == x2) break;
    if (d > 0) y += sy, d -= 2 * dx;
    d += 2 * dy;
  }
  return on;
}

TEST_F(ScreenTest, ClippedLinesLightExactlyThePixelsOfTheWholeLine) {
  // clang-format off
  std::vector<std::array<float, 4>> lines = {
      {-3000, -17, 4000, 333}, {319, 0, -5000, 4001}, {160.5f, 99.5f, 161.5f, 100.5f}, {-10, 250, 330, -50},
      {0, 0, 319, 199},        {319, 199, 0, 0},      {12, 7, 12, 7},                  {-40000, 3, 40000, 197}};
  // A fan from the centre to points far outside, as the title screens draw them.
  for (int i = 0; i < 48; ++i) {
    // 48 steps of 0.1309 radians make very nearly a full turn, so the fan covers all directions.
    const double angle = i * 0.1309;
    lines.push_back({160, 100, static_cast<float>(std::round(160 + 7000 * std::cos(angle))),
                     static_cast<float>(std::round(100 + 5000 * std::sin(angle)))});
  }
  // clang-format on
  graphics();
  for (const auto& l : lines) {
    screen.clearScreen();
    screen.drawLine(l[0], l[1], l[2], l[3], 9);
    // Rounds halves to even before stepping, as the screen is expected to: (160.5, 99.5) to
    // (161.5, 100.5) becomes (160, 100) to (162, 100).
    const auto expected = referenceLine(std::lrint(l[0]), std::lrint(l[1]), std::lrint(l[2]), std::lrint(l[3]));
    std::set<std::pair<long, long>> drawn;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (px(x, y) == 9) drawn.insert({x, y});
    // Comparing whole sets catches both missing pixels and extra ones.
    EXPECT_EQ(drawn, expected) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
  }
}

// The line through the origin with slope 1/2 from (−a, −a/2) to (a, a/2): on the screen it lights
// (u, u / 2), the halves going towards the start, whatever a is. Each a sits at or beyond an edge
// of the arithmetic's widths, where an overflowing product would put the pixels elsewhere.
TEST_F(ScreenTest, FarLinesStayExactAtEveryWidthOfTheArithmetic) {
  graphics();
  for (const double a : {0x1p29, 0x1p30, 0x1p31, 0x1p45, 0x1p60, 0x1p61, 0x1p90}) {
    // Both directions are needed because a half goes towards the start: at u = 1 the exact height
    // is 0.5, which gives row 0 from the left and row 1 from the right.
    for (const bool fromLeft : {true, false}) {
      screen.clearScreen();
      // Powers of two and their halves are exact as floats, so the line really passes through the
      // origin.
      const auto fa = static_cast<float>(a), half = static_cast<float>(a / 2);
      if (fromLeft)
        screen.drawLine(-fa, -half, fa, half, 7);
      else
        screen.drawLine(fa, half, -fa, -half, 7);
      for (int u = 0; u < 320; ++u) {
        const int v = fromLeft ? u / 2 : (u + 1) / 2;
        EXPECT_EQ(px(u, v), 7) << a << (fromLeft ? " from the left, x " : " from the right, x ") << u;
      }
      EXPECT_EQ(count(7), 320) << a;
    }
  }
  // Nearly the diagonal, from (−a, −a) to (a, a − 256), where the products are largest: (u, u − 128).
  for (const double a : {0x1p29, 0x1p30, 0x1p31, 0x1p32}) {
    screen.clearScreen();
    screen.drawLine(static_cast<float>(-a), static_cast<float>(-a), static_cast<float>(a), static_cast<float>(a - 256),
                    8);
    // The line drops 256 over a width of 2a and so is 128 below the diagonal near the origin. It
    // enters the screen at (128, 0) and leaves it at (319, 191), which is 192 pixels. a - 256 is
    // still exact as a float for each of these a.
    for (int u = 128; u < 320; ++u) EXPECT_EQ(px(u, u - 128), 8) << a << ", x " << u;
    EXPECT_EQ(count(8), 192) << a;
  }
}

TEST_F(ScreenTest, DrawLineToChainsFromTheLastEndPoint) {
  graphics();
  screen.drawLine(10, 10, 20, 10, 2);
  screen.drawLineTo(20, 20, 2);
  // Closes the triangle with a diagonal from (20, 20), the end of the previous call, which passes
  // through (15, 15).
  screen.drawLineTo(10, 10, 2);
  EXPECT_EQ(px(20, 15), 2);
  EXPECT_EQ(px(15, 15), 2);
  // A plotted point also becomes the start of the next chained line, here rows 60 to 70 with both
  // ends: 11 pixels.
  screen.plot(50, 60, 3);
  screen.drawLineTo(50, 70, 3);
  EXPECT_EQ(count(3), 11);
}

TEST_F(ScreenTest, HugeAndNaNArgumentsAreClippedQuickly) {
  graphics();
  screen.drawLine(-1e30f, 100, 1e30f, 100, 1);
  screen.drawLine(-kInf, 50, kInf, 50, 1);
  // Two full rows, 100 and 50: infinite end points still give a horizontal line across the whole
  // screen.
  EXPECT_EQ(count(1), 640);
  for (int x = 0; x < 320; ++x) EXPECT_EQ(px(x, 100), 1);

  // End points as far out as floats go still give the exact integer line.
  screen.clearScreen();
  screen.drawLine(-1e30f, -1e30f, 1e30f, 1e30f, 2);  // the diagonal through the corner
  for (int i = 0; i < 200; ++i) EXPECT_EQ(px(i, i), 2) << i;
  EXPECT_EQ(count(2), 200);
  screen.clearScreen();
  screen.drawLine(3e38f, -3e38f, -3e38f, 3e38f, 2);  // crosses the screen only at (0, 0)
  EXPECT_EQ(px(0, 0), 2);
  EXPECT_EQ(count(2), 1);
  screen.clearScreen();
  screen.drawLine(-1e20f, 0, 1e20f, 200, 2);  // stays half way, on row 100
  for (int x = 0; x < 320; ++x) EXPECT_EQ(px(x, 100), 2) << x;
  EXPECT_EQ(count(2), 320);
  // No pixels are checked for this line; it only has to return. The clear that follows removes
  // whatever it drew.
  screen.drawLine(-kInf, -kInf, 5, kInf, 2);
  screen.clearScreen();
  // Each call from here to the count uses colour 3 and must light nothing, so the single check
  // after them covers them all.
  screen.drawLine(kNaN, 0, 100, 100, 3);
  screen.drawLine(0, 0, 100, kNaN, 3);
  screen.plot(kNaN, 5, 3);
  screen.plot(1e30f, 5, 3);
  screen.plot(5, -kInf, 3);
  screen.drawBox(kNaN, 0, 10, 10, 3);
  screen.floodFill(kNaN, 0, 3);
  screen.floodFill(1e20f, 0, 3);
  screen.drawEllipse(160, 100, 1e9f, 3);
  screen.drawEllipse(160, 100, kInf, 3, 0);
  screen.drawEllipse(kNaN, 100, 10, 3);
  screen.drawEllipse(1e30f, -1e30f, 3e38f, 3, 1e-30f);
  EXPECT_EQ(count(3), 0);

  // A filled box with infinite corners covers the screen, while the outline box below draws only
  // its edges, none of which come near the screen.
  screen.fillBox(-kInf, -kInf, kInf, kInf, 4);
  EXPECT_EQ(count(4), 64000);
  screen.drawBox(-1e30f, -1e30f, 1e30f, 1e30f, 5);  // its edges are all far away
  EXPECT_EQ(count(4), 64000);

  // A circle of radius 1e9 whose top touches the screen: a flat arc along row 0.
  screen.clearScreen();
  screen.drawEllipse(160, 1e9f, 1e9f, 6, 1);
  // The top of the circle is at 1e9 - 1e9 = 0. The arc is so flat there that row 0 is lit at the
  // centre, while the outline on row 1 lies far to the sides.
  EXPECT_EQ(px(160, 0), 6);
  EXPECT_EQ(px(160, 1), 0);
}

TEST_F(ScreenTest, XorTwiceRestoresAndCopyReplaces) {
  graphics();
  // Crossing lines in 200 different colours give the block a varied content, so a shifted or
  // mirrored copy would show.
  for (int i = 0; i < 200; ++i)
    screen.drawLine(0, static_cast<float>(i), 319, static_cast<float>(199 - i), static_cast<float>(i));
  const auto before = display.frame;
  const tb::Block block = screen.captureBlock(40, 50, 49, 61);
  EXPECT_EQ(block.width, 10);
  EXPECT_EQ(block.height, 12);
  EXPECT_EQ(block.pixels[0], px(40, 50));
  // Pixels are stored row by row from the top left, so the last of the 12 × 10 belongs to the
  // bottom right corner, (49, 61).
  EXPECT_EQ(block.pixels[12 * 10 - 1], px(49, 61));

  screen.putBlock(100, 100, block, PutMode::Xor);
  EXPECT_EQ(px(100, 100), before[100 * 320 + 100] ^ block.pixels[0]);
  screen.putBlock(100, 100, block, PutMode::Xor);
  EXPECT_TRUE(display.frame == before);

  screen.putBlock(0, 0, block, PutMode::Copy);
  EXPECT_EQ(screen.captureBlock(0, 0, 9, 11), block);
  // The pixel just right of the 10 wide copy is unchanged.
  EXPECT_EQ(px(10, 0), before[10]);
}

TEST_F(ScreenTest, FloodFillIsBoundedByThePaintColour) {
  graphics();
  screen.drawBox(10, 10, 60, 40, 5);
  screen.fillBox(20, 20, 30, 30, 9);  // other colours inside are painted over
  screen.plot(70, 70, 9);
  screen.floodFill(15, 15, 5);
  // The box spans 51 columns and 31 rows, and after the fill all of it has colour 5, the smaller
  // box of colour 9 included.
  EXPECT_EQ(count(5), 51 * 31);
  EXPECT_EQ(px(25, 25), 5);
  EXPECT_EQ(px(70, 70), 9);
  EXPECT_EQ(px(9, 10), 0);

  // Starting on the paint colour changes nothing.
  const auto before = display.frame;
  screen.floodFill(10, 10, 5);
  EXPECT_TRUE(display.frame == before);

  // A diagonal line seals its side: the fill spreads only through edges, not corners.
  screen.clearScreen();
  screen.drawLine(0, 0, 199, 199, 3);
  screen.floodFill(300, 10, 3);
  EXPECT_EQ(px(0, 199), 0);
  EXPECT_EQ(px(1, 0), 3);
  EXPECT_EQ(px(319, 199), 3);
  // Row y has y pixels left of the diagonal, and 0 + 1 + ... + 199 = 199 × 200 / 2. All of them
  // must still be 0.
  EXPECT_EQ(count(0), 199 * 200 / 2);
}

// The half sizes are the expected distances in pixels from the centre to the outermost lit column
// and row, so the whole ellipse is 2 × half + 1 pixels across.
struct EllipseCase {
  float radius, aspect;
  int halfWidth, halfHeight;
};

// Draws the ellipse at (160, 100), fills it from the centre and checks that the fill stayed
// between the outline's ends on every row.
void checkEllipse(ScreenTest& t, const EllipseCase& c) {
  SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " aspect " << c.aspect);
  t.screen.clearScreen();
  t.screen.drawEllipse(160, 100, c.radius, 40, c.aspect);
  // The pair {320, -1} marks a row without outline pixels: the first pixel found replaces both
  // numbers, and a second number still at -1 means that the row is empty.
  std::vector<std::pair<int, int>> extent(200, {320, -1});
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (t.px(x, y) == 40) extent[y] = {std::min(extent[y].first, x), std::max(extent[y].second, x)};
  EXPECT_EQ(extent[100].first, 160 - c.halfWidth);
  EXPECT_EQ(extent[100].second, 160 + c.halfWidth);
  EXPECT_EQ(extent[100 - c.halfHeight].second >= 0, true);
  // The rows just beyond the top and the bottom must be empty. A half height has to stay at 98 or
  // less for these indexes to be within the 200 rows.
  EXPECT_EQ(extent[100 - c.halfHeight - 1].second, -1);
  EXPECT_EQ(extent[100 + c.halfHeight + 1].second, -1);
  // The fill has the outline's own colour and stops at it, so a gap would let it run past the
  // extents recorded before. On a row without outline any filled pixel fails, since x is below
  // 320.
  t.screen.floodFill(160, 100, 40);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      if (t.px(x, y) == 40) {
        ASSERT_GE(x, extent[y].first) << x << "," << y;
        ASSERT_LE(x, extent[y].second) << x << "," << y;
      }
}

TEST_F(ScreenTest, EllipseOutlinesHoldTheirFill) {
  graphics();
  // With aspect 9 the radius is the half height, and the half width is 70 / 9 = 7.8, rounded to 8.
  // With the aspects below 1 that follow, the radius is the half width instead.
  checkEllipse(*this, {70, 9, 8, 70});
  checkEllipse(*this, {49, tb::kDefaultAspect, 49, 41});
  checkEllipse(*this, {49.1f, 0.4f, 49, 20});
  checkEllipse(*this, {0, tb::kDefaultAspect, 0, 0});
  // The radius is rounded before the aspect is applied: 49.1 becomes 49, and 49 × 0.4 = 19.6 gives
  // a half height of 20.
  for (float r = 0.1f; r <= 50; r += 1)
    checkEllipse(*this, {r, 0.4f, static_cast<int>(std::nearbyint(r)),
                         static_cast<int>(std::floor(std::nearbyint(r) * 0.4f + 0.5f))});
  for (int r = 0; r <= 49; ++r)
    checkEllipse(*this, {static_cast<float>(r), tb::kDefaultAspect, r,
                         static_cast<int>(std::floor(r * static_cast<double>(tb::kDefaultAspect) + 0.5))});
  for (int r = 70; r >= 1; --r)
    checkEllipse(*this, {static_cast<float>(r), 9, static_cast<int>(std::floor(r / 9.0 + 0.5)), r});
}

TEST_F(ScreenTest, SmallCircleOutlineIsExact) {
  // Radius 4, aspect 1: half-axes 4.5, row widths 4, 4, 4, 3, 2 out from the centre row; each
  // row reaches in to just past the narrower of its neighbours, the top and bottom rows whole.
  graphics();
  screen.drawEllipse(100, 50, 4, 7, 1);
  // clang-format off
  const char* rows[] = {
      "..#####..", ".#.....#.", "#.......#", "#.......#", "#.......#",
      "#.......#", "#.......#", ".#.....#.", "..#####..",
  };
  // clang-format on
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(px(96 + x, 46 + y), rows[y][x] == '#' ? 7 : 0) << x << "," << y;
  // The picture has 5 + 7 × 2 + 5 = 24 lit pixels; the count also rules out pixels outside the 9 ×
  // 9 square.
  EXPECT_EQ(count(7), 24);
}

TEST_F(ScreenTest, EllipsesAreClippedLikeTheWholeOutline) {
  graphics();
  screen.drawEllipse(100, 100, 60, 8);
  const auto whole = display.frame;
  screen.clearScreen();
  screen.drawEllipse(-20, 100, 60, 8);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // The centre moved 120 to the left, from 100 to -20, so screen column x must look like
      // column x + 120 of the whole ellipse. Columns from 200 on have no source in that frame and
      // must be empty.
      const int source = x + 120;
      const std::uint8_t expected = source < 320 ? whole[static_cast<std::size_t>(y * 320 + source)] : 0;
      ASSERT_EQ(px(x, y), expected) << x << "," << y;
    }
}

TEST_F(ScreenTest, EllipsesAreClippedAtTheTopAndBottomLikeTheWholeOutline) {
  graphics();
  screen.drawEllipse(160, 100, 60, 8);  // rows 50 to 150
  const auto whole = display.frame;
  // The offsets sit around the points where clipping changes: -50 just touches the top edge and
  // -51 cuts one row, 49 just touches the bottom and 50 cuts one row. At 149 only the ellipse's
  // top row is left, on row 199.
  for (int dy : {-149, -99, -51, -50, -1, 1, 49, 50, 51, 99, 149}) {
    SCOPED_TRACE(::testing::Message() << "moved by " << dy);
    screen.clearScreen();
    screen.drawEllipse(160, static_cast<float>(100 + dy), 60, 8);
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        // Moving the ellipse down by dy means that row y shows row y - dy of the whole one; rows
        // whose source is outside the saved frame must be empty.
        const int source = y - dy;
        const std::uint8_t expected =
            source >= 0 && source < 200 ? whole[static_cast<std::size_t>(source * 320 + x)] : 0;
        ASSERT_EQ(px(x, y), expected) << x << "," << y;
      }
  }
}

}  // namespace

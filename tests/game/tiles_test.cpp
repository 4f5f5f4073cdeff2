// The tile set: the built-in tiles, building from data or a .GFX file, and colour numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/board.h"
#include "game/tiles.h"
#include "platform/fatal.h"
#include "platform/screen.h"
#include "tests/support/support.h"

namespace {

// The built-in tiles as the game's documentation lists them, tile by tile, row by row.
// Every tile is written out, so a slip in the rules that make the cursor frames or the digits
// shows up here.
// clang-format off
const int kExpected[tb::kTileNumbers] = {
    // CURSOR 1
     40,  17,  17,  17,  55,  55,  17,  17,  17,  40,
     17, 112,  18,  18,  32,  32,  18,  18, 112,  17,
     17,  18, 184,  19,   1,   1,  19, 184,  18,  17,
     17,  18,  19, 112, 104, 104, 112,  19,  18,  17,
     55,  32,   1, 104,  48, 120, 104,   1,  32,  55,
     55,  32,   1, 104, 120, 192, 104,   1,  32,  55,
     17,  18,  19, 112, 104, 104, 112,  19,  18,  17,
     17,  18, 184,  19,   1,   1,  19, 184,  18,  17,
     17, 112,  18,  18,  32,  32,  18,  18, 112,  17,
     40,  17,  17,  17,  55,  55,  17,  17,  17,  40,
    // CURSOR 2
    112,  17,  17,  17,  55,  55,  17,  17,  17, 112,
     17,  40,  18,  18,  32,  32,  18,  18,  40,  17,
     17,  18, 112,  19,   1,   1,  19, 112,  18,  17,
     17,  18,  19, 184, 104, 104, 184,  19,  18,  17,
     55,  32,   1, 104, 120,  48, 104,   1,  32,  55,
     55,  32,   1, 104, 192, 120, 104,   1,  32,  55,
     17,  18,  19, 184, 104, 104, 184,  19,  18,  17,
     17,  18, 112,  19,   1,   1,  19, 112,  18,  17,
     17,  40,  18,  18,  32,  32,  18,  18,  40,  17,
    112,  17,  17,  17,  55,  55,  17,  17,  17, 112,
    // CURSOR 3
    184,  17,  17,  17,  55,  55,  17,  17,  17, 184,
     17, 112,  18,  18,  32,  32,  18,  18, 112,  17,
     17,  18,  40,  19,   1,   1,  19,  40,  18,  17,
     17,  18,  19, 112, 104, 104, 112,  19,  18,  17,
     55,  32,   1, 104, 192, 120, 104,   1,  32,  55,
     55,  32,   1, 104, 120,  48, 104,   1,  32,  55,
     17,  18,  19, 112, 104, 104, 112,  19,  18,  17,
     17,  18,  40,  19,   1,   1,  19,  40,  18,  17,
     17, 112,  18,  18,  32,  32,  18,  18, 112,  17,
    184,  17,  17,  17,  55,  55,  17,  17,  17, 184,
    // CURSOR 4
    112,  17,  17,  17,  55,  55,  17,  17,  17, 112,
     17, 184,  18,  18,  32,  32,  18,  18, 184,  17,
     17,  18, 112,  19,   1,   1,  19, 112,  18,  17,
     17,  18,  19,  40, 104, 104,  40,  19,  18,  17,
     55,  32,   1, 104, 120, 192, 104,   1,  32,  55,
     55,  32,   1, 104,  48, 120, 104,   1,  32,  55,
     17,  18,  19,  40, 104, 104,  40,  19,  18,  17,
     17,  18, 112,  19,   1,   1,  19, 112,  18,  17,
     17, 184,  18,  18,  32,  32,  18,  18, 184,  17,
    112,  17,  17,  17,  55,  55,  17,  17,  17, 112,
    // NUMBER 8
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  17,  17,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  17,  17,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 7
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 6
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  17,  17,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 5
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  44,  44,  44,  44,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 4
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  35,  35,  17,  35,  17,  17,  17,
     17,  17,  17,  35,  35,  17,  35,  17,  17,  17,
     17,  17,  17,  35,  35,  35,  35,  17,  17,  17,
     17,  17,  17,  17,  17,  35,  35,  17,  17,  17,
     17,  17,  17,  17,  17,  35,  35,  17,  17,  17,
     17,  17,  17,  17,  17,  35,  35,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 3
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  40,  40,  40,  40,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  40,  17,  17,  17,
     17,  17,  17,  40,  40,  40,  40,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  40,  17,  17,  17,
     17,  17,  17,  40,  40,  40,  40,  17,  17,  17,
     17,  17,  17,  40,  40,  40,  40,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 2
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  48,  48,  48,  48,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  48,  17,  17,  17,
     17,  17,  17,  48,  48,  48,  48,  17,  17,  17,
     17,  17,  17,  48,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  48,  48,  48,  48,  17,  17,  17,
     17,  17,  17,  48,  48,  48,  48,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // NUMBER 1
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  32,  32,  32,  17,  17,  17,  17,
     17,  17,  17,  32,  32,  32,  17,  17,  17,  17,
     17,  17,  17,  17,  32,  32,  17,  17,  17,  17,
     17,  17,  17,  17,  32,  32,  17,  17,  17,  17,
     17,  17,  17,  17,  32,  32,  17,  17,  17,  17,
     17,  17,  17,  17,  32,  32,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // REVEALED
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
     17,  18,  18,  18,  18,  18,  18,  18,  18,  17,
     17,  18,  19,  19,  19,  19,  19,  19,  18,  17,
     17,  18,  19,  20,  20,  20,  20,  19,  18,  17,
     17,  18,  19,  20,  21,  21,  20,  19,  18,  17,
     17,  18,  19,  20,  21,  21,  20,  19,  18,  17,
     17,  18,  19,  20,  20,  20,  20,  19,  18,  17,
     17,  18,  19,  19,  19,  19,  19,  19,  18,  17,
     17,  18,  18,  18,  18,  18,  18,  18,  18,  17,
     17,  17,  17,  17,  17,  17,  17,  17,  17,  17,
    // HIDDEN
     31,  30,  29,  28,  27,  26,  25,  24,  23,  22,
     30,  16,  16,  17,  18,  19,  20,  21,  22,  21,
     29,  16,  27,  26,  25,  24,  23,  22,  23,  20,
     28,  17,  26,  19,  20,  21,  22,  21,  24,  19,
     27,  18,  25,  20,  23,  22,  23,  20,  25,  18,
     26,  19,  24,  21,  22,  21,  24,  19,  26,  17,
     25,  20,  23,  22,  23,  24,  25,  18,  27,  16,
     24,  21,  22,  21,  20,  19,  18,  17,  28,  16,
     23,  22,  23,  24,  25,  26,  27,  28,  29,  16,
     22,  21,  20,  19,  18,  17,  16,  16,  16,  16,
    // MINE
     40,  17,  17,  17,  19,  19,  17,  17,  17,  40,
     17,  41,  17,  42,  21,  21,  42,  17,  41,  17,
     17,  17,  42,  43,  23,  23,  43,  42,  17,  17,
     17,  42,  43,  44,  25,  25,  44,  43,  42,  17,
     19,  21,  23,  25,  27,  27,  25,  23,  21,  19,
     19,  21,  23,  25,  27,  27,  25,  23,  21,  19,
     17,  42,  43,  44,  25,  25,  44,  43,  42,  17,
     17,  17,  42,  43,  23,  23,  43,  42,  17,  17,
     17,  41,  17,  42,  21,  21,  42,  17,  41,  17,
     40,  17,  17,  17,  19,  19,  17,  17,  17,  40,
    // MARKER
     31,  30,  29,  28,  27,  26,  25,  24,  23,  22,
     30,  17,  18,  19,  20,  21,  22,  23,  24,  21,
     29,  18,  40,  40,  40,  40,  40,  40,  25,  20,
     28,  19,  40,  40,  22,  40,  24,  40,  26,  19,
     27,  20,  40,  40,  23,  40,  25,  40,  27,  18,
     26,  21,  40,  40,  24,  40,  26,  40,  28,  17,
     25,  22,  40,  40,  25,  40,  27,  40,  29,  16,
     24,  23,  40,  40,  26,  40,  28,  40,  30,  16,
     23,  24,  25,  26,  27,  28,  29,  30,  31,  16,
     22,  21,  20,  19,  18,  17,  16,  16,  16,  16,
};
// clang-format on

struct TileFixture : ::testing::Test {
  // Members are built in the order they are declared, and screen is made from display and host, so
  // both have to stand above it. Each test gets a new fixture, so no pixels or tiles carry over
  // from one test to the next.
  tbtest::NullHost host;
  tb::Display display;
  tb::Screen screen{display, host};
  tb::TileSet tiles;
  // Runs before each TEST_F body. The builders work through the screen, and the tests read display
  // afterwards, so graphics has to be on before a tile set is built.
  void SetUp() override { screen.setGraphicsScreen(); }
};

// A tile-set file of these numbers, one a line.
std::string gfxText(const std::vector<std::string>& numbers) {
  // Each number is followed by CR LF, the last one too, so {"40", "17"} gives "40\r\n17\r\n". The
  // numbers stay text, which lets a test write forms such as "&H1F" or "abc" that an int could not
  // hold.
  std::string text;
  for (const auto& n : numbers) text += n + "\r\n";
  return text;
}

// The table as decimal text in file order. It comes back by value, so a test can lengthen, cut or
// change its own list without touching kExpected.
std::vector<std::string> expectedNumbers() {
  std::vector<std::string> numbers;
  for (int v : kExpected) numbers.push_back(std::to_string(v));
  return numbers;
}

// Compares a set with a flat list of colours, 100 for each tile and row by row. Tiles count from 1
// but the list from 0, hence (t - 1) * 100 + i: tile 2 with i = 11 is entry 111, which is x 2, y 2
// of CURSOR 2 and holds 40. The list must have kTileCount * 100 entries, as a bare pointer carries
// no length.
void expectTilesHold(const tb::TileSet& tiles, const int* colours) {
  for (int t = 1; t <= tb::kTileCount; ++t) {
    const tb::Block& block = tiles[t];
    // The size is asserted before the pixels are read, because the loop below takes 100 of them
    // for granted. A failed ASSERT leaves only this helper; the test that called it runs on.
    ASSERT_EQ(block.width, 10);
    ASSERT_EQ(block.height, 10);
    for (int i = 0; i < 100; ++i)
      EXPECT_EQ(block.pixels[static_cast<std::size_t>(i)], colours[(t - 1) * 100 + i])
          << "tile " << t << " x " << i % 10 + 1 << " y " << i / 10 + 1;
  }
}

// Checks the data itself, before any drawing, so a failure here points at the numbers and not at
// the screen or the capture of tiles. The data are floats, but whole numbers this small are exact
// in a float, so plain equality is right.
TEST(TileData, BuiltInDataIsTheDocumentedTiles) {
  const auto& data = tb::builtInTileData();
  // The message turns the flat index back into a place: i = 1234 is tile 13, x 5, y 4, where the
  // table has 20. The second % 10 in y drops the tile part of i / 10, since 123 % 10 + 1 is 4.
  for (int i = 0; i < tb::kTileNumbers; ++i)
    EXPECT_EQ(data[static_cast<std::size_t>(i)], static_cast<float>(kExpected[i]))
        << "tile " << i / 100 + 1 << " x " << i % 10 + 1 << " y " << i / 10 % 10 + 1;
}

// Building draws on the visible screen, so the test looks at two results: the blocks kept in
// tiles, and what is left in the display once the build is over.
TEST_F(TileFixture, BuiltInBuildLeavesOnlyMarkerOnTheScreen) {
  tb::buildTileSet(screen, tiles);
  expectTilesHold(tiles, kExpected);
  // Goes over the whole frame and not just the corner, so a tile drawn in a wrong place or left
  // behind anywhere else fails the test.
  for (int y = 0; y < tb::kFrameHeight; ++y)
    for (int x = 0; x < tb::kFrameWidth; ++x) {
      // The tile lies at 1 to 10 in both directions while the frame counts from 0, so row 0 and
      // column 0 must still be blank.
      const bool inTile = x >= 1 && x <= 10 && y >= 1 && y <= 10;
      // Screen place (1, 1) is the first number of MARKER, 31, and (10, 10) is its last, entry 15
      // * 100 + 99 = 1599, which is 16. The - 1 on x and y takes away the one-pixel offset from
      // the frame's edge.
      const int want = inTile ? kExpected[(tb::MARKER - 1) * 100 + (y - 1) * 10 + x - 1] : 0;
      ASSERT_EQ(display.pixel(x, y), want) << x << "," << y;
    }
}

// The two ways of building must agree: one set comes from the data in memory, the other from the
// same numbers read as text. Whole blocks are compared, so a difference in size would show as well
// as one in a pixel.
TEST_F(TileFixture, FileOfTheBuiltInNumbersGivesTheBuiltInTiles) {
  tbtest::TempDir dir;
  dir.write("BUILTIN.GFX", gfxText(expectedNumbers()));
  tb::TileSet fromData;
  tb::buildTileSet(screen, fromData);
  // The builder reads from a file that is already open, and the caller closes it. The bare name is
  // enough because TempDir makes its folder the current one.
  tb::TextFiles files;
  files.openInput("BUILTIN.GFX");
  tb::buildTileSet(screen, files, tiles);
  files.closeFile();
  for (int t = 1; t <= tb::kTileCount; ++t) EXPECT_EQ(tiles[t], fromData[t]) << "tile " << t;
}

// A set needs exactly 1600 numbers, 16 tiles of 100. One number too many is ignored, and one too
// few stops the build with an error.
TEST_F(TileFixture, FileLengths) {
  tbtest::TempDir dir;
  std::vector<std::string> numbers = expectedNumbers();
  numbers.push_back("99");  // a 1601st number is never read
  dir.write("LONG.GFX", gfxText(numbers));
  // Cuts the list from 1601 to 1599, which drops the added 99 and also the last number of MARKER.
  // The file then ends one number short, in the last tile, so the error can only come at the very
  // end of the reading.
  numbers.resize(1599);
  dir.write("SHORT.GFX", gfxText(numbers));
  {
    // The block ends the life of the first TextFiles, so the short file is read through a new one
    // with nothing left over from the long one.
    tb::TextFiles files;
    files.openInput("LONG.GFX");
    tb::buildTileSet(screen, files, tiles);
    files.closeFile();
    expectTilesHold(tiles, kExpected);
  }
  tb::TextFiles files;
  files.openInput("SHORT.GFX");
  // FAIL returns from the test and throws nothing, so the catch below sees only errors of the
  // build. If the build does not throw, the test fails there instead of passing silently.
  try {
    tb::buildTileSet(screen, files, tiles);
    FAIL() << "a 1599-number file built a tile set";
  } catch (const tb::FatalError& e) {
    EXPECT_EQ(e.text, tb::message::inputPastEnd);
  }
}

// Shows the path from text to colour in three steps: the text is read as a number, rounded to a
// whole number with halves going to the even one, and cut to its low eight bits. A result outside
// -32768 to 32767 draws 0.
TEST_F(TileFixture, FileNumbersDrawRoundedToTheirLowEightBits) {
  struct Case {
    const char* text;
    int colour;
  };
  // 40.5 and 41.5 give 40 and 42, since both halves go to the even side. -2.5 becomes -2 and so
  // 254, and 300.49 becomes 300, which less 256 is 44. The low bits of -32769 would be 255, so its
  // 0 shows that the range is checked before the bits are cut. 32767.5 rounds up to 32768 and is
  // out of range too. Text that is no number counts as 0.
  const Case cases[] = {{"256", 0},
                        {"40.5", 40},
                        {"41.5", 42},
                        {"-1", 255},
                        {"2.5", 2},
                        // clang-format off
                        {"-2.5", 254}, {"255", 255},    {"511", 255},  {"&H1F", 31},  {"32767", 255},
                        {"-32768", 0}, {"32767.5", 0},  {"-32769", 0}, {"1E30", 0},   {"-1E30", 0},
                        // clang-format on
                        {"abc", 0},
                        {"1E+38", 0},
                        {"300.49", 44}};
  tbtest::TempDir dir;
  // The rest of the file is filled with zeros, as a file with fewer than 1600 numbers would end in
  // the error that FileLengths expects.
  std::vector<std::string> numbers(tb::kTileNumbers, "0");
  // Case i becomes number i of the file and so pixel i of tile 1, which is why the check below
  // reads tiles[1] alone. This holds for up to 100 cases; beyond that they would run on into tile
  // 2.
  for (std::size_t i = 0; i < std::size(cases); ++i) numbers[i] = cases[i].text;
  dir.write("ODD.GFX", gfxText(numbers));
  tb::TextFiles files;
  files.openInput("ODD.GFX");
  tb::buildTileSet(screen, files, tiles);
  files.closeFile();
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(tiles[1].pixels[i], cases[i].colour) << cases[i].text;
}

// Calls the conversion directly, since these values are not reached by the file test above. A NaN
// fails every ordered comparison, so a range check has to be written with it in mind.
TEST(TileColour, NonFiniteNumbersDrawZero) {
  EXPECT_EQ(tb::tileColour(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(tb::tileColour(std::numeric_limits<float>::infinity()), 0);
  EXPECT_EQ(tb::tileColour(-std::numeric_limits<float>::infinity()), 0);
  // -0.5 is halfway between -1 and 0 and goes to the even one, 0. Rounding away from zero would
  // give -1 and draw 255.
  EXPECT_EQ(tb::tileColour(-0.5f), 0);
}

TEST_F(TileFixture, BlankSetIsAllColourZero) {
  tb::buildTileSet(screen, tiles);  // something to replace
  // The blank build must replace all the blocks of the set before it and also clear the MARKER
  // which that build left on the screen.
  tb::buildBlankTileSet(screen, tiles);
  for (int t = 1; t <= tb::kTileCount; ++t) {
    EXPECT_EQ(tiles[t].width, 10);
    // Comparing with a whole vector checks the number of pixels as well as their values.
    EXPECT_EQ(tiles[t].pixels, std::vector<std::uint8_t>(100, 0)) << "tile " << t;
  }
  for (std::uint8_t p : display.frame) ASSERT_EQ(p, 0);
}

// Casting plain numbers to SquareState ties the test to the codes themselves, so giving the states
// other values fails here even if the names still match.
TEST(TileFor, EachSquareStateHasItsTile) {
  struct Case {
    int code;
    tb::Tile tile;
  };
  // Codes 4 to 11 stand for the numbers 1 to 8, but the tiles run the other way, from NUMBER 8 as
  // tile 5 to NUMBER 1 as tile 12. For these the tile is 16 less the code: code 4 gives tile 12
  // and code 11 gives tile 5.
  const Case cases[] = {{1, tb::HIDDEN},   {3, tb::REVEALED}, {4, tb::NUMBER1}, {5, tb::NUMBER2},
                        {6, tb::NUMBER3},  {7, tb::NUMBER4},  {8, tb::NUMBER5}, {9, tb::NUMBER6},
                        {10, tb::NUMBER7}, {11, tb::NUMBER8}, {12, tb::MARKER}};
  for (const auto& c : cases) EXPECT_EQ(tb::tileFor(static_cast<tb::SquareState>(c.code)), c.tile) << c.code;
}

}  // namespace

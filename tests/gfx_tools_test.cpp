// The tile-set tools: gfx_builtin, gfx_to_png and png_to_gfx, run as the programs they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/tiles.h"
#include "platform/display.h"
#include "platform/png.h"
#include "tests/support.h"

namespace {

// Runs a tool of the build in the current folder with the given arguments.
tbtest::Ran tool(const std::string& name, const std::string& arguments) {
  // The arguments are joined on as they stand, so spaces separate them and names without a folder
  // are looked up in the TempDir of the calling test.
  return tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/" + name + " " + arguments);
}

// The sheet's pixel at (x, y).
std::uint32_t at(const tb::Image& image, int x, int y) {
  // Pixels are kept row by row: in a sheet 325 wide, (84, 3) is entry 3 * 325 + 84 = 1059. Neither
  // x nor y is checked, so callers must stay inside the image.
  return image.rgb[static_cast<std::size_t>(y * image.width + x)];
}

// Spells out the exact bytes expected of the tools: whole numbers without padding, each ended by
// CR LF.
std::string gfxOf(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += std::to_string(n) + "\r\n";
  return text;
}

TEST(GfxTools, BuiltInTilesMakeTheGameFormat) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  std::vector<int> numbers;
  // The cast to int makes to_string give "40"; for the float itself it would give "40.000000".
  for (float v : tb::builtInTileData()) numbers.push_back(static_cast<int>(v));
  EXPECT_EQ(dir.read("BUILTIN.GFX"), gfxOf(numbers));
}

// The files can match byte for byte only because the built-in tiles use none of the colour numbers
// that come back changed, such as 0, 15, 248 and 255.
TEST(GfxTools, SheetRoundTripGivesBackTheSameFile) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  ASSERT_EQ(tool("png_to_gfx", "sheet.png AGAIN.GFX").status, 0);
  EXPECT_EQ(dir.read("AGAIN.GFX"), dir.read("BUILTIN.GFX"));
}

TEST(GfxTools, SheetLayout) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  const tb::Image sheet = tb::loadPng("sheet.png");
  // Four tiles of 80 pixels and five lines of one pixel make 325 in each direction, so the lines
  // lie at the multiples of 81.
  ASSERT_EQ(sheet.width, 325);
  ASSERT_EQ(sheet.height, 325);
  const std::uint32_t grey = 0x808080;
  for (int i = 0; i < 325; ++i) {  // the lines around and between the tiles
    for (int line : {0, 81, 162, 243, 324}) {
      ASSERT_EQ(at(sheet, line, i), grey) << line << "," << i;
      ASSERT_EQ(at(sheet, i, line), grey) << i << "," << line;
    }
  }
  // Tile pixel (x, y) of tile t covers 8 × 8 sheet pixels from (1 + 81 col + 8 (x-1), 1 + 81 row + 8 (y-1)).
  struct Spot {
    int tile, x, y, colour;
  };
  const Spot spots[] = {{tb::CURSOR1, 1, 1, 40},  {tb::CURSOR1, 6, 6, 192}, {tb::CURSOR4, 10, 10, 112},
                        {tb::NUMBER8, 4, 3, 44},  {tb::NUMBER1, 4, 3, 32},  {tb::REVEALED, 5, 5, 21},
                        {tb::HIDDEN, 1, 1, 31},   {tb::MINE, 4, 4, 44},     {tb::MARKER, 10, 10, 16}};
  for (const auto& s : spots) {
    // For x 10 of a tile in the last column this gives 1 + 243 + 72 = 316, so the square covers
    // 316 to 323 and ends just before the line at 324.
    const int left = 1 + 81 * ((s.tile - 1) % 4) + 8 * (s.x - 1);
    const int top = 1 + 81 * ((s.tile - 1) / 4) + 8 * (s.y - 1);
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx)
        ASSERT_EQ(at(sheet, left + dx, top + dy), tb::paletteRgb(s.colour)) << "tile " << s.tile;
  }
}

// Several colour numbers share one colour, and a PNG keeps only the colour, so the way back has to
// choose one of them. 0, 16, 248 and 255 all return as 16, and 15 and 31 as 31, while 7, 1 and 200
// have no twin in the ramp and stay.
TEST(GfxTools, DuplicateColoursComeBackAsTheGreyRampIndex) {
  tbtest::TempDir dir;
  std::vector<int> numbers(tb::kTileNumbers, 0);
  const int given[] = {0, 16, 248, 255, 15, 31, 7, 1, 200};
  const int back[] = {16, 16, 16, 16, 31, 31, 7, 1, 200};
  for (std::size_t i = 0; i < std::size(given); ++i) numbers[i] = given[i];
  dir.write("DUPS.GFX", gfxOf(numbers));
  ASSERT_EQ(tool("gfx_to_png", "DUPS.GFX dups.png").status, 0);
  ASSERT_EQ(tool("png_to_gfx", "dups.png BACK.GFX").status, 0);
  // The rest of the file was written as 0 and therefore comes back as 16 as well.
  std::fill(numbers.begin(), numbers.end(), 16);
  for (std::size_t i = 0; i < std::size(back); ++i) numbers[i] = back[i];
  EXPECT_EQ(dir.read("BACK.GFX"), gfxOf(numbers));
}

TEST(GfxTools, BadSheetsAreReportedWithTheirPixel) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  const tb::Image good = tb::loadPng("sheet.png");

  tb::Image foreign = good;  // tile 2, pixel (1, 1) of its first row: sheet x 82 to 89, y 1 to 8
  foreign.rgb[static_cast<std::size_t>(3 * 325 + 84)] = 0x123456;
  // A second wrong pixel further down, in tile 16. The message must still give the place of the
  // first.
  foreign.rgb[static_cast<std::size_t>(300 * 325 + 300)] = 0x654321;
  tb::savePng(foreign, "foreign.png");
  tbtest::Ran r = tool("png_to_gfx", "foreign.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pixel (84, 3) (tile 2 CURSOR 2, x 1, y 1) has the colour #123456"), std::string::npos)
      << r.err;

  tb::Image mixed = good;  // a palette colour, but not the colour of the rest of its square
  // Row 250 is in the tile row that starts at 244, so (5, 250) lies in the top left square of tile
  // 13, covering x 1 to 8 and y 244 to 251. The other pixels there have colour 17.
  mixed.rgb[static_cast<std::size_t>(250 * 325 + 5)] = tb::paletteRgb(1);
  tb::savePng(mixed, "mixed.png");
  r = tool("png_to_gfx", "mixed.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pixel (5, 250) (tile 13 REVEALED, x 1, y 1) differs"), std::string::npos) << r.err;

  tb::Image small = good;
  small.width = small.height = 10;
  // The pixel list is cut to 10 * 10 entries so that it agrees with the new width and height when
  // saved.
  small.rgb.resize(100);
  tb::savePng(small, "small.png");
  r = tool("png_to_gfx", "small.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("10 x 10 pixels; a tile sheet is 325 x 325"), std::string::npos) << r.err;
  // A missing file reads as "", so this shows that none of the three failed runs left an output
  // file with anything in it.
  EXPECT_EQ(dir.read("OUT.GFX"), "");
}

TEST(GfxTools, ArgumentsAndFileErrors) {
  tbtest::TempDir dir;
  struct Case {
    const char* name;
    const char* arguments;
    int status;
    const char* error;
  };
  // Status 2 means the arguments were wrong in number and comes with the usage line; status 1
  // means a file could not be used. The error is searched for as part of the output, so a row may
  // give just a piece of it. The name rows cover a base of 11 characters, an ending of 4 and a
  // character that is not allowed.
  const Case cases[] = {
      {"gfx_builtin", "", 2, "usage: gfx_builtin OUT.GFX"},
      {"gfx_builtin", "A.GFX B.GFX", 2, "usage:"},
      {"gfx_to_png", "A.GFX", 2, "usage: gfx_to_png IN.GFX OUT.PNG"},
      {"png_to_gfx", "", 2, "usage: png_to_gfx IN.PNG OUT.GFX"},
      {"gfx_to_png", "MISSING.GFX out.png", 1, "MISSING.GFX: File not found"},
      {"gfx_builtin", "TOOLONGNAME.GFX", 1, "TOOLONGNAME.GFX: a name of at most 8 characters"},
      {"gfx_builtin", "TILES.GFXX", 1, "a name of at most 8 characters"},
      {"gfx_builtin", "BAD+NAME.GFX", 1, "BAD+NAME.GFX: Bad file name"},
      {"png_to_gfx", "missing.png OUT.GFX", 1, "png_to_gfx: "},
  };
  for (const auto& c : cases) {
    const tbtest::Ran r = tool(c.name, c.arguments);
    EXPECT_EQ(r.status, c.status) << c.name << " " << c.arguments;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  // Two numbers are far fewer than the 1600 of a set, so the tool must name the file and report
  // its end.
  dir.write("SHORT.GFX", "1\r\n2\r\n");
  const tbtest::Ran r = tool("gfx_to_png", "SHORT.GFX out.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("SHORT.GFX: Input past end of file"), std::string::npos) << r.err;
}

TEST(GfxTools, FilesInAnotherFolder) {
  tbtest::TempDir dir;
  std::filesystem::create_directory("sets");
  ASSERT_EQ(tool("gfx_builtin", "sets/B.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "sets/B.GFX sets/b.png").status, 0);
  ASSERT_EQ(tool("png_to_gfx", "sets/b.png sets/C.GFX").status, 0);
  EXPECT_EQ(dir.read("sets/C.GFX"), dir.read("sets/B.GFX"));
  // Without this, two files that were both missing or empty would pass as equal in the line above.
  EXPECT_FALSE(dir.read("sets/B.GFX").empty());
}

}  // namespace

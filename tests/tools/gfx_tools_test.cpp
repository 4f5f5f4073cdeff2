// The tile-set tools: gfx_builtin, gfx_to_png and png_to_gfx, run as the programs they are.
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/gfx_file.h"
#include "platform/display.h"
#include "platform/png.h"
#include "tests/support/support.h"

namespace {

// Runs a tool of the build in the current folder with the given arguments.
tbtest::Ran tool(const std::string& name, const std::string& arguments) {
  return tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/" + name + " " + arguments);
}

// The sheet's pixel at (x, y).
std::uint32_t at(const tb::Image& image, int x, int y) {
  return image.rgb[static_cast<std::size_t>(y * image.width + x)];
}

std::string gfxOf(const std::vector<int>& numbers) {
  std::string text;
  for (int n : numbers) text += std::to_string(n) + "\r\n";
  return text;
}

TEST(GfxTools, BuiltInTilesMakeTheGameFormat) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  std::vector<int> numbers;
  for (float v : tb::builtInTileData()) numbers.push_back(static_cast<int>(v));
  EXPECT_EQ(dir.read("BUILTIN.GFX"), gfxOf(numbers));
}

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
  ASSERT_EQ(sheet.width, 325);
  ASSERT_EQ(sheet.height, 325);
  const std::uint32_t grey = tb::paletteRgb(25);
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
  const Spot spots[] = {{tb::CURSOR1, 1, 1, 40}, {tb::CURSOR1, 6, 6, 192}, {tb::CURSOR4, 10, 10, 112},
                        {tb::NUMBER8, 4, 3, 44}, {tb::NUMBER1, 4, 3, 32},  {tb::REVEALED, 5, 5, 21},
                        {tb::HIDDEN, 1, 1, 31},  {tb::MINE, 4, 4, 44},     {tb::MARKER, 10, 10, 16}};
  for (const auto& s : spots) {
    const int left = 1 + 81 * ((s.tile - 1) % 4) + 8 * (s.x - 1);
    const int top = 1 + 81 * ((s.tile - 1) / 4) + 8 * (s.y - 1);
    for (int dy = 0; dy < 8; ++dy)
      for (int dx = 0; dx < 8; ++dx)
        ASSERT_EQ(at(sheet, left + dx, top + dy), tb::paletteRgb(s.colour)) << "tile " << s.tile;
  }
}

TEST(GfxTools, DuplicateColoursComeBackAsTheGreyRampIndex) {
  tbtest::TempDir dir;
  std::vector<int> numbers(tb::kTileNumbers, 0);
  const int given[] = {0, 16, 248, 255, 15, 31, 7, 1, 200};
  const int back[] = {16, 16, 16, 16, 31, 31, 7, 1, 200};
  for (std::size_t i = 0; i < std::size(given); ++i) numbers[i] = given[i];
  dir.write("DUPS.GFX", gfxOf(numbers));
  ASSERT_EQ(tool("gfx_to_png", "DUPS.GFX dups.png").status, 0);
  ASSERT_EQ(tool("png_to_gfx", "dups.png BACK.GFX").status, 0);
  std::fill(numbers.begin(), numbers.end(), 16);
  for (std::size_t i = 0; i < std::size(back); ++i) numbers[i] = back[i];
  EXPECT_EQ(dir.read("BACK.GFX"), gfxOf(numbers));
}

// The ways a paint program may store a sheet painted in exact palette colours.
enum class Stored { GammaOne, SixteenBit, Palette, PaletteWithClear };

// Writes the sheet with libpng's full interface, stored as asked: 8-bit RGB with a gamma
// chunk of 1.0; 16-bit RGB without a colour-space chunk, each colour's byte as the high byte
// and something in the low one; or a palette of the 256 VGA colours, with or without a tRNS
// chunk that makes colour 25 (the grey lines) and colour 40 clear.
bool writeStored(const tb::Image& image, const std::string& path, Stored how) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool palette = how == Stored::Palette || how == Stored::PaletteWithClear;
  const int channels = palette ? 1 : 3;
  const int bytesPerSample = how == Stored::SixteenBit ? 2 : 1;
  std::vector<png_byte> bytes(image.rgb.size() * static_cast<std::size_t>(channels * bytesPerSample));
  std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
  std::map<std::uint32_t, int> index;  // the lowest palette index of each colour
  for (int i = 255; i >= 0; --i) index[tb::paletteRgb(i)] = i;
  std::size_t at = 0;
  for (std::uint32_t rgb : image.rgb) {
    if (palette) {
      const auto found = index.find(rgb);
      bytes[at++] = static_cast<png_byte>(found != index.end() ? found->second : 0);  // the lines are not read
      continue;
    }
    for (int shift : {16, 8, 0}) {
      bytes[at++] = static_cast<png_byte>(rgb >> shift);
      if (how == Stored::SixteenBit) bytes[at++] = static_cast<png_byte>(0x5A + shift);
    }
  }
  for (int y = 0; y < image.height; ++y)
    rows[static_cast<std::size_t>(y)] =
        bytes.data() + static_cast<std::size_t>(y * image.width * channels * bytesPerSample);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height),
               8 * bytesPerSample, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (how == Stored::GammaOne) png_set_gAMA(png, info, 1.0);
  std::vector<png_color> colours(256);
  std::vector<png_byte> alpha(256, 255);
  if (palette) {
    for (int i = 0; i < 256; ++i) {
      const std::uint32_t rgb = tb::paletteRgb(i);
      colours[static_cast<std::size_t>(i)] = {static_cast<png_byte>(rgb >> 16), static_cast<png_byte>(rgb >> 8),
                                              static_cast<png_byte>(rgb)};
    }
    png_set_PLTE(png, info, colours.data(), 256);
    alpha[25] = alpha[40] = 0;
    if (how == Stored::PaletteWithClear) png_set_tRNS(png, info, alpha.data(), 256, nullptr);
  }
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

// The samples stored are the colours: gamma and colour-space chunks, 16-bit samples and
// palettes change nothing.
TEST(GfxTools, SheetsAreReadByTheirStoredSamples) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  const tb::Image sheet = tb::loadPng("sheet.png");
  for (Stored how : {Stored::GammaOne, Stored::SixteenBit, Stored::Palette}) {
    SCOPED_TRACE(static_cast<int>(how));
    ASSERT_TRUE(writeStored(sheet, "stored.png", how));
    const tbtest::Ran r = tool("png_to_gfx", "stored.png STORED.GFX");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.read("STORED.GFX") == dir.read("BUILTIN.GFX"));
    std::filesystem::remove("STORED.GFX");
  }
  // Clear pixels would import by the colours they hide: the first one (a grey line) is named.
  ASSERT_TRUE(writeStored(sheet, "clear.png", Stored::PaletteWithClear));
  const tbtest::Ran r = tool("png_to_gfx", "clear.png CLEAR.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "png_to_gfx: clear.png: pixel (0, 0) is not opaque; a tile sheet has no transparent pixels\n");
  EXPECT_FALSE(std::filesystem::exists("CLEAR.GFX"));
}

// Change Graphics and the editor only ever open a name ending in .GFX.
TEST(GfxTools, TileSetNamesEndInGfx) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "tiles.gfx").status, 0);  // any case, as DOS names go
  ASSERT_EQ(tool("gfx_to_png", "TILES.GFX sheet.png").status, 0);
  for (const auto& [name, arguments] : std::vector<std::pair<std::string, std::string>>{
           {"png_to_gfx", "sheet.png TILES"}, {"png_to_gfx", "sheet.png TILES.DAT"}, {"gfx_builtin", "TILES"}}) {
    const tbtest::Ran r = tool(name, arguments);
    EXPECT_EQ(r.status, 1) << arguments;
    EXPECT_NE(r.err.find(": a tile-set file's name ends in .GFX"), std::string::npos) << r.err;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "TILES"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "TILES.DAT"));
}

TEST(GfxTools, BadSheetsAreReportedWithTheirPixel) {
  tbtest::TempDir dir;
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  const tb::Image good = tb::loadPng("sheet.png");

  tb::Image foreign = good;  // tile 2, pixel (1, 1) of its first row: sheet x 82 to 89, y 1 to 8
  foreign.rgb[static_cast<std::size_t>(3 * 325 + 84)] = 0xFF8000;
  foreign.rgb[static_cast<std::size_t>(300 * 325 + 300)] = 0x654321;
  tb::savePng(foreign, "foreign.png");
  tbtest::Ran r = tool("png_to_gfx", "foreign.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  // Colour 42 is 63, 31, 0 in the DAC's six bits: #FF7D00, the nearest to a plain orange.
  EXPECT_EQ(r.err,
            "png_to_gfx: foreign.png: pixel (84, 3) (tile 2 CURSOR 2, x 1, y 1) has the colour #FF8000, "
            "which the VGA palette does not hold; the nearest is colour 42, #FF7D00\n");

  // A half-clear pixel inside a tile, in a picture with an alpha channel.
  tb::Image clear = good;
  for (auto& p : clear.rgb) p |= 0xFF000000u;
  clear.rgb[static_cast<std::size_t>(250 * 325 + 5)] = 0x80000000u | (clear.rgb[250 * 325 + 5] & 0xFFFFFF);
  tb::savePngWithAlpha(clear, "alpha.png");
  r = tool("png_to_gfx", "alpha.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("alpha.png: pixel (5, 250) (tile 13 REVEALED, x 1, y 1) is not opaque"), std::string::npos)
      << r.err;

  tb::Image mixed = good;  // a palette colour, but not the colour of the rest of its square
  mixed.rgb[static_cast<std::size_t>(250 * 325 + 5)] = tb::paletteRgb(1);
  tb::savePng(mixed, "mixed.png");
  r = tool("png_to_gfx", "mixed.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pixel (5, 250) (tile 13 REVEALED, x 1, y 1) differs"), std::string::npos) << r.err;

  // The first pixel at fault in reading order, whatever its fault: a palette colour out of
  // place in tile 1 comes before a colour of no palette further right on the same row.
  tb::Image both = good;
  both.rgb[static_cast<std::size_t>(3 * 325 + 5)] = tb::paletteRgb(1);
  both.rgb[static_cast<std::size_t>(3 * 325 + 84)] = 0x123456;
  tb::savePng(both, "both.png");
  r = tool("png_to_gfx", "both.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("pixel (5, 3) (tile 1 CURSOR 1, x 1, y 1) differs"), std::string::npos) << r.err;

  tb::Image small = good;
  small.width = small.height = 10;
  small.rgb.resize(100);
  tb::savePng(small, "small.png");
  r = tool("png_to_gfx", "small.png OUT.GFX");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("10 x 10 pixels; a tile sheet is 325 x 325"), std::string::npos) << r.err;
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
  // clang-format off
  const Case cases[] = {
      {"gfx_builtin", "", 2, "usage: gfx_builtin OUT.GFX"},
      {"gfx_builtin", "A.GFX B.GFX", 2, "usage:"},
      {"gfx_to_png", "A.GFX", 2, "usage: gfx_to_png IN.GFX OUT.PNG"},
      {"png_to_gfx", "", 2, "usage: png_to_gfx IN.PNG OUT.GFX"},
      {"gfx_to_png", "MISSING.GFX out.png", 1, "MISSING.GFX: File not found"},
      {"gfx_builtin", "TOOLONGNAME.GFX", 1, "TOOLONGNAME.GFX: a name of at most 8 characters"},
      {"gfx_builtin", "TILES.GFXX", 1, "a name of at most 8 characters"},
      {"gfx_builtin", "BAD+NAME.GFX", 1, "BAD+NAME.GFX: Bad file name"},
      {"png_to_gfx", "missing.png OUT.GFX", 1, "png_to_gfx: missing.png: there is no such file"},
      {"gfx_builtin", "A.B.GFX", 1, "gfx_builtin: A.B.GFX: a name has one dot at most"},
      {"gfx_builtin", "A..GFX", 1, "gfx_builtin: A..GFX: a name has one dot at most"},
      {"gfx_builtin", "\"\"", 1, "gfx_builtin: a file name is needed, such as TILES.GFX"},
      {"gfx_builtin", "sets/", 1, "gfx_builtin: sets/: a folder; a tile-set file's name is needed"},
      {"gfx_builtin", "no/such/B.GFX", 1, "gfx_builtin: no/such/B.GFX: there is no folder no\n"},
      {"gfx_builtin", "sets/none/B.GFX", 1, "gfx_builtin: sets/none/B.GFX: there is no folder sets/none\n"},
      {"gfx_builtin", "PLAIN.TXT/B.GFX", 1, "PLAIN.TXT/B.GFX: PLAIN.TXT is not a folder"},
      {"gfx_to_png", "MISSING.GFX no/out.png", 1, "gfx_to_png: no/out.png: there is no folder no\n"},
      {"gfx_to_png", "MISSING.GFX sets", 1, "gfx_to_png: sets: a folder; a picture's file name is needed"},
      {"png_to_gfx", "no/in.png OUT.GFX", 1, "png_to_gfx: no/in.png: there is no folder no\n"},
      {"png_to_gfx", "sets OUT.GFX", 1, "png_to_gfx: sets: a folder, not a picture file that can be read\n"},
      {"png_to_gfx", "empty.png OUT.GFX", 1, "png_to_gfx: empty.png: the file is empty\n"},
      {"png_to_gfx", "PLAIN.TXT OUT.GFX", 1, "png_to_gfx: PLAIN.TXT: not a PNG picture\n"},
      {"png_to_gfx", "cut.png OUT.GFX", 1, "png_to_gfx: cut.png: the file ends before its picture does (cut short)\n"},
      // The size the header declares is refused before any decoding (the file holds no pixels).
      {"png_to_gfx", "huge.png OUT.GFX", 1,
       "png_to_gfx: huge.png: the picture is 4096 x 4096 pixels; a tile sheet is 325 x 325\n"},
  };
  // clang-format on
  std::filesystem::create_directory("sets");
  dir.write("PLAIN.TXT", "not a picture");
  dir.write("empty.png", "");
  ASSERT_EQ(tool("gfx_builtin", "BUILTIN.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "BUILTIN.GFX sheet.png").status, 0);
  const std::string sheet = dir.read("sheet.png");
  dir.write("cut.png", sheet.substr(0, sheet.size() / 2));
  // A 16-bit RGBA header of 4096 x 4096 and nothing after it.
  dir.write("huge.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x10\0\0\0\x10\0\x10\x06\0\0\0\0\0\0\0", 33));
  for (const auto& c : cases) {
    const tbtest::Ran r = tool(c.name, c.arguments);
    EXPECT_EQ(r.status, c.status) << c.name << " " << c.arguments;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
  dir.write("SHORT.GFX", "1\r\n2\r\n");
  tbtest::Ran r = tool("gfx_to_png", "SHORT.GFX out.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("SHORT.GFX: Input past end of file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists("OUT.GFX"));
}

// The tools take --help and --version as the programs do, touching no file; "--" lets a file
// be named so.
TEST(GfxTools, HelpAndVersion) {
  tbtest::TempDir dir;
  for (const char* name : {"gfx_builtin", "gfx_to_png", "png_to_gfx"}) {
    SCOPED_TRACE(name);
    tbtest::Ran r = tool(name, "--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind(std::string("usage: ") + name + " ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--version"), std::string::npos);
    r = tool(name, "--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string(name) + " (Tumbleblast) " + TB_VERSION + "\nBrindlewick Software\n");
    for (const std::string option : {"--hel", "-h"}) {
      r = tool(name, option);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.rfind(std::string(name) + ": unknown option " + option + "\nusage: ", 0), 0u) << r.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  EXPECT_EQ(tool("gfx_builtin", "-- --HELP.GFX").status, 0);
  EXPECT_FALSE(dir.read("--HELP.GFX").empty());
  const tbtest::Ran named = tool("gfx_builtin", "-- --help");  // a name, and no tile set's
  EXPECT_EQ(named.status, 1);
  EXPECT_EQ(named.err, "gfx_builtin: --help: a tile-set file's name ends in .GFX, such as TILES.GFX\n");
}

TEST(GfxTools, FilesInAnotherFolder) {
  tbtest::TempDir dir;
  std::filesystem::create_directory("sets");
  ASSERT_EQ(tool("gfx_builtin", "sets/B.GFX").status, 0);
  ASSERT_EQ(tool("gfx_to_png", "sets/B.GFX sets/b.png").status, 0);
  ASSERT_EQ(tool("png_to_gfx", "sets/b.png sets/C.GFX").status, 0);
  EXPECT_EQ(dir.read("sets/C.GFX"), dir.read("sets/B.GFX"));
  EXPECT_FALSE(dir.read("sets/B.GFX").empty());
}

}  // namespace

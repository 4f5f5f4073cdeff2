// desktop_art, run as the program it is: the icons drawn from the built-in tiles and the
// screenshots at the window's 4:3.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "datafiles/gfx_file.h"
#include "platform/display.h"
#include "platform/png.h"
#include "tests/support/support.h"

namespace {

// Relative file names in the arguments mean the test's current directory, because runCommand goes
// back there before it runs the line.
tbtest::Ran art(const std::string& arguments) {
  return tbtest::runCommand(std::string(TB_BUILD_DIR) + "/tools/desktop_art " + arguments);
}

// Pixels lie row after row: (3, 2) in a picture 320 wide is element 643. Nothing here checks the
// range, so the tests assert the size of a loaded picture first.
std::uint32_t at(const tb::Image& image, int x, int y) {
  return image.rgb[static_cast<std::size_t>(y * image.width + x)];
}

// The PNG colour type byte of the file's header: 6 is RGB with alpha.
int colourType(const std::string& path) {
  // Byte 25 follows 8 bytes of signature, 8 of chunk length and type, 8 of width and height and 1
  // of bit depth. A missing or short file leaves it 0, not the 6 expected.
  std::ifstream in(path, std::ios::binary);
  char header[26] = {};
  in.read(header, sizeof header);
  return header[25];
}

TEST(DesktopArt, IconIsTheTileInSharpSquaresWithAClearBorder) {
  tbtest::TempDir dir;
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    ASSERT_EQ(art("icon 15 " + std::to_string(size) + " icon.png").status, 0);
    EXPECT_EQ(colourType("icon.png"), 6);
    const tb::Image icon = tb::loadPng("icon.png");
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    const int scale = size / tb::kTileSize;
    const int margin = (size - scale * tb::kTileSize) / 2;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        // Division rounds toward zero, so a pixel just left of or above the tile also gives 0; the
        // comparisons with margin keep it out.
        const int tx = (x - margin) / scale, ty = (y - margin) / scale;
        const bool inTile = x >= margin && y >= margin && tx < tb::kTileSize && ty < tb::kTileSize;
        // Tile 15 (MINE), its pixel (tx + 1, ty + 1) in the game's colours; clear around it.
        const float number = tb::builtInTileData()[static_cast<std::size_t>(14 * 100 + ty * 10 + tx)];
        ASSERT_EQ(at(icon, x, y), inTile ? tb::paletteRgb(tb::tileColour(number)) : 0u)
            << size << ": " << x << ", " << y;
      }
  }
}

TEST(DesktopArt, WindowPictureIsFivePixelsWideAndSixHighPerPixel) {
  tbtest::TempDir dir;
  tb::Image picture;
  picture.width = 320;
  picture.height = 200;
  // Scattered colours make a pixel taken from the wrong place show up; the mask keeps 24 bits.
  for (int i = 0; i < 320 * 200; ++i) picture.rgb.push_back(static_cast<std::uint32_t>(i * 2654435761u) & 0xffffffu);
  tb::savePng(picture, "shot.png");
  ASSERT_EQ(art("window shot.png big.png").status, 0);
  const tb::Image big = tb::loadPng("big.png");
  ASSERT_EQ(big.width, 1600);
  ASSERT_EQ(big.height, 1200);
  // The last pixel, (1599, 1199), must come from (319, 199).
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1600; ++x) ASSERT_EQ(at(big, x, y), at(picture, x / 5, y / 6)) << x << ", " << y;

  // 640 x 100 is still 64000 pixels, so the data fits the new shape and only the dimensions are
  // wrong.
  picture.width = 640;
  picture.height = 100;
  tb::savePng(picture, "text.png");
  const tbtest::Ran r = art("window text.png out.png");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "desktop_art: the picture is 640 x 100 pixels, not 320 x 200\n");
}

TEST(DesktopArt, WrongArgumentsAreUsageAndStatus2) {
  tbtest::TempDir dir;
  for (const char* arguments : {"", "icon 0 16 a.png", "icon 17 16 a.png", "icon 15 9 a.png", "icon 15 x a.png",
                                "icon 15 16", "window a.png", "draw a b"}) {
    const tbtest::Ran r = art(arguments);
    EXPECT_EQ(r.status, 2) << arguments;
    // Searching back from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(r.err.rfind("usage: desktop_art", 0), 0u) << arguments;
  }
}

}  // namespace

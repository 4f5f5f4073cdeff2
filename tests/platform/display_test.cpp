/*
 * Checks the picture side of the platform: the palette and font tables, drawing, reading text back
 * from a picture, and turning a display into an RGB image or a file. In the WithScreen tests,
 * calls on Screen change a Display, and the text readers or composeImage then work from that
 * Display alone. The graphics screen is 320 x 200 palette indices in 25 rows of 40 cells; the text
 * screen is 25 rows of 80 cells and composes to 640 x 400. Rows and columns of text count from 1,
 * pixels and the returned rows from 0.
 */
#include "platform/display.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/headless_host.h"
#include "platform/notice_line.h"
#include "platform/png.h"
#include "platform/screen.h"
#include "platform/text_reader.h"
#include "tests/support/support.h"

namespace {

using tb::Display;
using tb::Screen;

TEST(Palette, MatchesTheReferenceLevels) {
  std::ifstream in(TB_SOURCE_DIR "/tests/data/vga-palette.txt");
  // Without this stop a missing file would only show up as a wrong row count at the end.
  ASSERT_TRUE(in) << "reference palette missing";
  std::string line;
  int rows = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    int index = 0, r = 0, g = 0, b = 0;
    ASSERT_TRUE(fields >> index >> r >> g >> b) << line;
    // Has to come before the comparisons, which use the index to reach into the table.
    ASSERT_TRUE(index >= 0 && index < 256);
    EXPECT_EQ(tb::kVgaPalette[index][0], r) << index;
    EXPECT_EQ(tb::kVgaPalette[index][1], g) << index;
    EXPECT_EQ(tb::kVgaPalette[index][2], b) << index;
    ++rows;
  }
  EXPECT_EQ(rows, 256);
}

// A level v of 0 to 63 becomes v x 255 / 63: 42 gives 170 (0xAA), 21 gives 85 (0x55), and 5 gives
// 20.2, which is kept as 20 (0x14).
TEST(Palette, SixBitLevelsScaleToEightBits) {
  EXPECT_EQ(tb::paletteRgb(0), 0x000000u);
  EXPECT_EQ(tb::paletteRgb(1), 0x0000AAu);   // 42
  EXPECT_EQ(tb::paletteRgb(6), 0xAA5500u);   // 42, 21, 0: brown
  EXPECT_EQ(tb::paletteRgb(15), 0xFFFFFFu);  // 63
  EXPECT_EQ(tb::paletteRgb(17), 0x141414u);  // 5 → 20.2
  // Index 256 comes round to index 0 again.
  EXPECT_EQ(tb::paletteRgb(256), tb::paletteRgb(0));
}

TEST(Fonts, CodePage437ShapesComeThroughTheUnicodeTables) {
  // The pointer carries no length, so n must be the height of the font it points into, 8 or 16.
  auto blank = [](const std::uint8_t* rows, int n) {
    for (int i = 0; i < n; ++i)
      if (rows[i] != 0) return false;
    return true;
  };
  // Every code but 0, the blank and 255 has a shape: letters from names in edited files,
  // box drawing and shades included.
  for (int c = 1; c <= 254; ++c) {
    if (c == ' ') continue;
    EXPECT_FALSE(blank(tb::kFont8x8[c], 8)) << c;
    EXPECT_FALSE(blank(tb::kFont8x16[c], 16)) << c;
  }
  EXPECT_TRUE(blank(tb::kFont8x8[' '], 8));
  EXPECT_TRUE(blank(tb::kFont8x8[0], 8));
  EXPECT_TRUE(blank(tb::kFont8x8[255], 8));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tb::kFont8x8[219][i], 0xFF);  // the full block
  for (int i = 0; i < 16; ++i) EXPECT_EQ(tb::kFont8x16[219][i], 0xFF);
  // Even rows are 00100010 and odd rows 10001000: a quarter of the dots, shifted from row to row.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tb::kFont8x8[176][i], i % 2 ? 0x88 : 0x22);  // light shade
}

// Members are built in the order they are declared, so host and display must stand before the
// screen that is given them.
struct WithScreen : ::testing::Test {
  tbtest::NullHost host;
  Display display;
  Screen screen{display, host};
};

TEST_F(WithScreen, ReadGraphicsTextReadsBackWhatWasPrinted) {
  screen.setGraphicsScreen();
  std::string ascii;
  // These are 95 characters; from row 3, column 1 they fill rows 3 and 4 and the first 15 cells of
  // row 5 (40 + 40 + 15).
  for (int c = 32; c <= 126; ++c) ascii += static_cast<char>(c);
  screen.locate(3, 1);
  for (std::size_t i = 0; i < ascii.size(); ++i) {
    // Each character gets a colour of its own, from 1 up. Colour 0 is left out because it is the
    // background, where a glyph could not be seen.
    screen.setTextColour(static_cast<float>(1 + i % 255));
    screen.printText(ascii.substr(i, 1), false);
  }
  screen.setTextColour(48);
  screen.locate(25, 30);
  screen.printText("Row 25", false);

  const auto rows = tb::readGraphicsText(display);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], std::string(40, ' '));
  EXPECT_EQ(rows[2] + rows[3] + rows[4].substr(0, 15), ascii);
  // Column 30 is position 29 in the string, and 29 blanks, 6 characters and 5 blanks make up the
  // 40 cells.
  EXPECT_EQ(rows[24], std::string(29, ' ') + "Row 25" + std::string(5, ' '));

  // A cell of two colours, or of a shape no glyph has, reads as '?'.
  screen.clearScreen();
  screen.setTextColour(7);
  screen.printText("AB", false);
  screen.plot(0, 0, 9);
  // A 3 x 3 block in the corner of the sixth cell: one colour on the background, but no glyph's
  // shape. The plot before it puts a second colour into the cell of the A instead.
  screen.fillBox(8 * 5, 0, 8 * 5 + 2, 2, 3);
  EXPECT_EQ(tb::readGraphicsText(display)[0].substr(0, 7), "?B   ? ");
  EXPECT_EQ(tb::readScreenText(display)[0].substr(1, 1), "B");
}

TEST_F(WithScreen, ReadTextScreenReadsTheCharacters) {
  screen.setTextScreen();
  // Six cells are left from column 75 to 80 and the text needs 11, so it moves as a whole to the
  // start of row 3 and row 2 stays blank.
  screen.locate(2, 75);
  screen.printText("wrap around", true);
  const auto rows = tb::readScreenText(display);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[1], std::string(80, ' '));
  EXPECT_EQ(rows[2].substr(0, 12), "wrap around ");
  EXPECT_EQ(rows[2].size(), 80u);
}

TEST_F(WithScreen, ComposedTextScreenUsesTheTallFontAndAttributes) {
  screen.setTextScreen();
  screen.setTextColour(14, 1);
  screen.printText("H", false);
  const tb::Image image = tb::composeImage(display);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  for (int dy = 0; dy < 16; ++dy)
    for (int dx = 0; dx < 8; ++dx) {
      // The highest bit of a font row is its leftmost dot, hence 0x80 shifted right by dx.
      const bool on = tb::kFont8x16['H'][dy] & (0x80 >> dx);
      EXPECT_EQ(image.rgb[static_cast<std::size_t>(dy * 640 + dx)], tb::paletteRgb(on ? 14 : 1)) << dx << "," << dy;
    }
  EXPECT_EQ(image.rgb[8], tb::paletteRgb(0));  // the next cell: grey on black, blank
}

TEST_F(WithScreen, ComposedInputCursorIsASteadyUnderline) {
  screen.setGraphicsScreen();
  display.cursorShown = true;
  display.cursorRow = 3;
  display.cursorColumn = 5;
  display.cursorColour = 44;
  tb::Image image = tb::composeImage(display);
  ASSERT_EQ(image.width, 320);
  // Row 3, column 5 covers x 32 to 39 and y 16 to 23, and the cursor takes the two lowest lines,
  // 22 and 23. The loop goes two dots past each side and one line above, to catch a cursor drawn
  // too large.
  for (int x = 30; x < 42; ++x)
    for (int y = 21; y < 24; ++y) {
      const bool under = x >= 32 && x < 40 && y >= 22;
      EXPECT_EQ(image.rgb[static_cast<std::size_t>(y * 320 + x)], tb::paletteRgb(under ? 44 : 0)) << x << "," << y;
    }
  EXPECT_EQ(display.pixel(32, 23), 0);  // drawn over the picture, not into the frame

  screen.setTextScreen();
  display.cursorColour = 15;
  image = tb::composeImage(display);
  EXPECT_EQ(image.rgb[static_cast<std::size_t>(47 * 640 + 32)], tb::paletteRgb(15));
  EXPECT_EQ(image.rgb[static_cast<std::size_t>(45 * 640 + 32)], tb::paletteRgb(0));

  display.cursorColumn = 81;  // a pending column has no cell: nothing is drawn
  image = tb::composeImage(display);
  for (auto p : image.rgb) ASSERT_EQ(p, tb::paletteRgb(0));
}

// A host composes every frame into the same image: whatever the image held before (the other
// screen, a smaller or larger picture), it ends as a picture composed afresh.
TEST_F(WithScreen, ComposingIntoAnImageThatHeldAnotherScreen) {
  // Goes from 640 x 400 to 320 x 200 and back, so the same image has to shrink and then grow.
  tb::Image reused;
  screen.setTextScreen();
  screen.printText("HELLO", true);
  tb::composeImage(display, reused);
  EXPECT_EQ(reused.rgb, tb::composeImage(display).rgb);
  screen.setGraphicsScreen();
  screen.fillBox(10, 10, 100, 50, 40);
  tb::composeImage(display, reused);
  const tb::Image fresh = tb::composeImage(display);
  EXPECT_EQ(reused.width, fresh.width);
  EXPECT_EQ(reused.height, fresh.height);
  EXPECT_EQ(reused.rgb, fresh.rgb);
  screen.setTextScreen();
  tb::composeImage(display, reused);
  EXPECT_EQ(reused.rgb, tb::composeImage(display).rgb);
}

TEST_F(WithScreen, PngSavesAndLoadsPictures) {
  tbtest::TempDir dir;
  screen.setGraphicsScreen();
  // One column for each palette index, so every colour of the palette goes through the file and
  // back.
  for (int c = 0; c < 256; ++c)
    screen.fillBox(static_cast<float>(c), 0, static_cast<float>(c), 199, static_cast<float>(c));
  const tb::Image image = tb::composeImage(display);
  tb::savePng(image, "shot.png");
  const tb::Image back = tb::loadPng("shot.png");
  EXPECT_EQ(back.width, 320);
  EXPECT_EQ(back.height, 200);
  EXPECT_EQ(back.rgb, image.rgb);

  EXPECT_THROW(tb::loadPng("missing.png"), std::runtime_error);
  dir.write("bad.png", "not a picture");
  EXPECT_THROW(tb::loadPng("bad.png"), std::runtime_error);
  EXPECT_THROW(tb::savePng(image, "no/such/folder/shot.png"), std::runtime_error);
  EXPECT_THROW(tb::savePng(tb::Image{}, "empty.png"), std::runtime_error);
}

// A 100-byte file that declares 30000 × 30000 pixels: refused by its size, not decoded into
// gigabytes.
TEST(LoadPng, RefusesAHugeDeclaredPictureBeforeDecoding) {
  const std::string path = std::string(TB_SOURCE_DIR) + "/fuzz/corpus/tile_sheet/huge_declared_size.png";
  // A plain EXPECT_THROW could not look at the message, which must name the declared size.
  try {
    tb::loadPng(path);
    FAIL() << "no refusal";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("30000 x 30000 pixels"), std::string::npos) << e.what();
  }
}

TEST(SaveRawFrame, WritesThePaletteIndices) {
  tbtest::TempDir dir;
  Display display;
  display.pixel(0, 0) = 7;
  display.pixel(319, 199) = 255;
  tb::saveRawFrame(display, "frame.raw");
  const std::string bytes = dir.read("frame.raw");
  // One byte for each of the 320 x 200 pixels and no header, so the first byte is pixel (0, 0) and
  // the last is (319, 199).
  ASSERT_EQ(bytes.size(), 64000u);
  EXPECT_EQ(bytes.front(), '\x07');
  EXPECT_EQ(bytes.back(), '\xFF');
  EXPECT_THROW(tb::saveRawFrame(display, "no/such/folder/frame.raw"), std::runtime_error);
}

// A failure told in the window: yellow text in the 8 x 8 font on a black band across the
// foot, enlarged with the picture; the rest of the picture as it was.
TEST(NoticeLine, StandsOnABlackBandAtTheFoot) {
  for (int scale : {1, 2}) {
    tb::Image image;
    image.width = 320 * scale;
    image.height = 200 * scale;
    image.rgb.assign(static_cast<std::size_t>(image.width * image.height), 0x123456);
    tb::drawNoticeLine(image, "H");
    auto at = [&](int x, int y) { return image.rgb[static_cast<std::size_t>(y * image.width + x)]; };
    // The band is ten font lines high: one empty, eight of the glyph, one empty. At scale 1 it
    // starts at y 190, at scale 2 at y 380.
    const int top = image.height - 10 * scale;
    EXPECT_EQ(at(0, top - 1), 0x123456u);
    for (int y = top; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        // On the band's first line row is -1, which is no glyph line and stays black. At scale 2
        // the division makes every font dot two pixels wide and two high.
        const int row = (y - top) / scale - 1, column = x / scale;
        const bool ink = row >= 0 && row < 8 && column < 8 && (tb::kFont8x8['H'][row] & (0x80 >> column));
        ASSERT_EQ(at(x, y), ink ? 0xFFFF55u : 0u) << scale << " " << x << "," << y;
      }
  }
}

}  // namespace

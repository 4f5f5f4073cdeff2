/*
 * Turns the machine's display state into an RGB picture and fingerprints such pictures. Composing
 * picks the graphics or the text layout by the display's mode, looks colours up in the VGA palette
 * and draws the cursor last, over the finished pixels. The display itself is only read.
 */
#include "platform/display.h"

#include "platform/font.h"

namespace tb {

// 6-bit DAC levels scale to 8 bits as v × 255 / 63 rounded to the nearest (63 → 255, 42 → 170,
// 21 → 85). Indices keep their low eight bits.
std::uint32_t paletteRgb(int index) {
  // Adding 31, just under half of 63, makes the integer division round: level 32 gives 8191 / 63 =
  // 130, where the exact value is 129.52.
  const auto& level = kVgaPalette[index & 0xFF];
  auto scale = [](std::uint8_t v) { return static_cast<std::uint32_t>((v * 255 + 31) / 63); };
  return scale(level[0]) << 16 | scale(level[1]) << 8 | scale(level[2]);
}

const std::array<std::uint32_t, 256>& paletteColours() {
  static const std::array<std::uint32_t, 256> colours = [] {
    std::array<std::uint32_t, 256> c{};
    for (int i = 0; i < 256; ++i) c[static_cast<std::size_t>(i)] = paletteRgb(i);
    return c;
  }();
  return colours;
}

std::uint64_t pictureHash(const Image& image) {
  std::uint64_t h = 14695981039346656037ull;
  // Each word goes in lowest byte first by shifting, so the hash does not depend on the machine's
  // byte order.
  auto add = [&h](std::uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      h ^= (word >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  // The size goes in first, so that the same pixels in another shape count as a different picture.
  add(static_cast<std::uint32_t>(image.width));
  add(static_cast<std::uint32_t>(image.height));
  for (std::uint32_t p : image.rgb) add(p);
  return h;
}

namespace {

// The input-line cursor: an underline in the bottom two pixel rows of its cell, drawn steadily
// so that pictures are repeatable.
void drawCursor(const Display& display, Image& image, int columns, int cellWidth, int cellHeight,
                std::uint32_t colour) {
  if (!display.cursorShown || display.cursorRow < 1 || display.cursorRow > kTextRows || display.cursorColumn < 1 ||
      display.cursorColumn > columns)
    return;
  const int x0 = (display.cursorColumn - 1) * cellWidth;
  const int y0 = display.cursorRow * cellHeight - 2;
  for (int y = y0; y < y0 + 2; ++y)
    for (int x = x0; x < x0 + cellWidth; ++x) image.rgb[static_cast<std::size_t>(y * image.width + x)] = colour;
}

}  // namespace

Image composeImage(const Display& display) {
  Image image;
  composeImage(display, image);
  return image;
}

// Every pixel is overwritten, so nothing of an earlier picture in image shows through, even after
// a change of mode.
void composeImage(const Display& display, Image& image) {
  if (display.mode == ScreenMode::Graphics) {
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    const auto& palette = paletteColours();
    image.rgb.resize(display.frame.size());
    for (std::size_t i = 0; i < display.frame.size(); ++i) image.rgb[i] = palette[display.frame[i]];
    drawCursor(display, image, kFrameWidth / 8, 8, 8, paletteRgb(display.cursorColour));
    return;
  }
  // The text screen in the 8 × 16 font, foreground in attribute bits 0-3, background in 4-6.
  image.width = kTextColumns * 8;
  image.height = kTextRows * 16;
  image.rgb.resize(static_cast<std::size_t>(image.width * image.height));
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = display.cell(row, column);
      // Attribute 0x1E gives foreground 14 on background 1; bit 7 is ignored.
      const std::uint32_t fg = paletteRgb(cell.attr & 0x0F);
      const std::uint32_t bg = paletteRgb((cell.attr >> 4) & 0x07);
      for (int dy = 0; dy < 16; ++dy) {
        const std::uint8_t bits = kFont8x16[cell.ch][dy];
        std::uint32_t* out =
            &image.rgb[static_cast<std::size_t>(((row - 1) * 16 + dy) * image.width + (column - 1) * 8)];
        // The glyph's highest bit is its leftmost pixel.
        for (int dx = 0; dx < 8; ++dx) out[dx] = (bits & (0x80 >> dx)) ? fg : bg;
      }
    }
  }
  drawCursor(display, image, kTextColumns, 8, 16, paletteRgb(display.cursorColour & 0x0F));
}

}  // namespace tb

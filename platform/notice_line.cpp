/*
 * Blanks a strip at the foot of the pixel array, then stamps each character's glyph bits into it
 * as square blocks.
 */
#include "platform/notice_line.h"

#include <algorithm>

#include "platform/font.h"

namespace tb {

void drawNoticeLine(Image& image, const std::string& text) {
  // Whole steps only: a width of 800 gives 2, and narrower than 320 stays at 1.
  const int scale = std::max(1, image.width / kFrameWidth);
  const int band = 10 * scale;
  // Later writes through at() are unchecked, so a mismatched or too short image is left untouched.
  if (image.height < band || image.rgb.size() != static_cast<std::size_t>(image.width) * image.height) return;
  const int top = image.height - band;
  auto at = [&](int x, int y) -> std::uint32_t& { return image.rgb[static_cast<std::size_t>(y) * image.width + x]; };
  for (int y = top; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) at(x, y) = 0x000000;
  const std::size_t room = static_cast<std::size_t>(image.width / (8 * scale));
  for (std::size_t i = 0; i < std::min(text.size(), room); ++i) {
    // The cast keeps bytes above 127 from becoming negative indexes.
    const auto& glyph = kFont8x8[static_cast<unsigned char>(text[i])];
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        if (glyph[row] & (0x80 >> column))
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              at(static_cast<int>(i) * 8 * scale + column * scale + dx, top + scale + row * scale + dy) = 0xFFFF55;
  }
}

}  // namespace tb

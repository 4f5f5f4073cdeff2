// The built-in character fonts and the VGA default palette (generated tables).
#pragma once
#include <cstdint>

namespace tb {

// 8 × 8 glyphs by code page 437 code, one byte per pixel row, bit 7 the leftmost pixel.
extern const std::uint8_t kFont8x8[256][8];
// 8 × 16 glyphs for the text screen, laid out like kFont8x8.
extern const std::uint8_t kFont8x16[256][16];
// The VGA mode 13h default palette: red, green and blue 6-bit levels (0 to 63).
extern const std::uint8_t kVgaPalette[256][3];

}  // namespace tb

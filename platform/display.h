// The machine's picture: the 320 × 200 graphics frame and the 80 × 25 text screen.
// The services draw into it; a host shows it. Nothing here knows about SDL.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace tb {

enum class ScreenMode { Text, Graphics };

constexpr int kFrameWidth = 320;
constexpr int kFrameHeight = 200;
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;

struct TextCell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // foreground in bits 0-3, background in bits 4-6
};

struct Display {
  ScreenMode mode = ScreenMode::Text;
  std::array<std::uint8_t, kFrameWidth * kFrameHeight> frame{};  // palette indices
  std::array<TextCell, kTextColumns * kTextRows> text{};         // row by row
  // The input line's cursor, which the hosts draw over the picture.
  bool cursorShown = false;
  int cursorRow = 1;     // 1-based text row
  int cursorColumn = 1;  // 1-based text column
  std::uint8_t cursorColour = 15;
  // Bumped on every change, so that a host redraws only when something changed.
  std::uint64_t version = 0;

  std::uint8_t& pixel(int x, int y) { return frame[static_cast<std::size_t>(y * kFrameWidth + x)]; }
  std::uint8_t pixel(int x, int y) const { return frame[static_cast<std::size_t>(y * kFrameWidth + x)]; }
  TextCell& cell(int row, int column) { return text[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)]; }
  const TextCell& cell(int row, int column) const {
    return text[static_cast<std::size_t>((row - 1) * kTextColumns + column - 1)];
  }
  void touch() { ++version; }
};

// An RGB picture, 0xRRGGBB per pixel, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  // A picture read from a file: the first pixel (in reading order) that is not fully opaque,
  // -1 when every pixel is.
  long long firstClear = -1;
};

// The picture a player sees: the graphics frame at 320 × 200 in the VGA palette, or the
// text screen at 640 × 400 in the 8 × 16 font and sixteen colours, with the cursor drawn.
Image composeImage(const Display& display);
// The same into image, reusing its storage: a host that shows every frame allocates nothing.
void composeImage(const Display& display, Image& image);

// A 64-bit fingerprint of a picture (FNV-1a over its size and pixels): equal pictures, equal
// hashes, so a host's frame log can be compared with the headless run's pictures.
std::uint64_t pictureHash(const Image& image);

// The 24-bit colour of palette index i (6-bit levels scaled to 8 bits).
std::uint32_t paletteRgb(int index);
// The same for all 256 indices, worked out once: what a picture's pixels are looked up in.
const std::array<std::uint32_t, 256>& paletteColours();

}  // namespace tb

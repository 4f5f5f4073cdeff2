// Reading a tile sheet (as gfx_to_png draws it) back into the 1600 colour numbers of a tile set.
// Every pixel of a tile must have a colour of the VGA palette, and all 64 pixels of one tile
// pixel the same colour; the grey lines between the tiles are not read.
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "datafiles/gfx_file.h"
#include "platform/display.h"
#include "platform/png.h"
#include "tools/tile_sheet.h"

namespace tbtools {

namespace detail {

// The palette index of each colour. A colour held more than once (black at 0, 16 and 248 to
// 255, white at 15 and 31) comes back as its grey-ramp index 16 or 31, which the built-in tiles
// use, and otherwise as its lowest index.
inline std::unordered_map<std::uint32_t, int> paletteIndex() {
  std::unordered_map<std::uint32_t, int> index;
  for (int i = 255; i >= 0; --i) index[tb::paletteRgb(i)] = i;
  for (int i = 16; i <= 31; ++i) index[tb::paletteRgb(i)] = i;
  return index;
}

inline std::string hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

// Where sheet pixel (px, py) lies, for messages: "pixel (px, py) (tile 2 CURSOR 2, x 3, y 4)".
inline std::string where(int px, int py, int tile, int x, int y) {
  return "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") (tile " + std::to_string(tile) +
         " " + tb::tileNameOf(tile) + ", x " + std::to_string(x) + ", y " + std::to_string(y) + ")";
}

}  // namespace detail

// The 1600 colour numbers of the sheet, in file order; throws on the first pixel at fault in
// reading order (top to bottom, left to right): one whose colour is not in the palette, or one
// that differs from the top left of its tile pixel's 8 × 8 square.
inline tb::TileNumbers readSheet(const tb::Image& sheet, const std::string& name) {
  using namespace detail;
  if (sheet.width != kSheetSize || sheet.height != kSheetSize)
    throw std::runtime_error(name + ": the picture is " + std::to_string(sheet.width) + " x " +
                             std::to_string(sheet.height) + " pixels; a tile sheet is " +
                             std::to_string(kSheetSize) + " x " + std::to_string(kSheetSize));
  const auto palette = paletteIndex();
  auto rgbAt = [&](int px, int py) { return sheet.rgb[static_cast<std::size_t>(py * sheet.width + px)]; };
  // The tile row or column and the tile pixel under sheet position p; false on a grey line.
  auto locate = [](int p, int& tileOffset, int& cell) {
    const int within = (p - kSheetGap) % kSheetPitch;
    if (p < kSheetGap || within >= tb::kTileSize * kSheetScale) return false;
    tileOffset = (p - kSheetGap) / kSheetPitch;
    cell = within / kSheetScale + 1;
    return true;
  };
  for (int py = 0; py < kSheetSize; ++py)
    for (int px = 0; px < kSheetSize; ++px) {
      int row = 0, y = 0, column = 0, x = 0;
      if (!locate(py, row, y) || !locate(px, column, x)) continue;
      const int t = row * kSheetTilesPerRow + column + 1;
      const std::uint32_t rgb = rgbAt(px, py);
      if (!palette.contains(rgb))
        throw std::runtime_error(name + ": " + where(px, py, t, x, y) + " has the colour " + hex(rgb) +
                                 ", which the VGA palette does not hold");
      if (rgb != rgbAt(sheetX(t, x), sheetY(t, y)))
        throw std::runtime_error(name + ": " + where(px, py, t, x, y) +
                                 " differs from the top left of its 8 x 8 square; each tile pixel"
                                 " must be one colour");
    }
  tb::TileNumbers numbers{};
  auto next = numbers.begin();
  for (int t = 1; t <= tb::kTileCount; ++t)
    for (int y = 1; y <= tb::kTileSize; ++y)
      for (int x = 1; x <= tb::kTileSize; ++x) *next++ = static_cast<float>(palette.at(rgbAt(sheetX(t, x), sheetY(t, y))));
  return numbers;
}

// The 1600 colour numbers of the sheet in the PNG file at path; throws as readSheet does, and
// on a file that is no PNG picture.
inline tb::TileNumbers readSheetFile(const std::string& path) { return readSheet(tb::loadPng(path), path); }

}  // namespace tbtools

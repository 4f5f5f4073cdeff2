// Reading a tile sheet (as gfx_to_png draws it) back into the 1600 colour numbers of a tile set.
// Every pixel must be opaque, every pixel of a tile must have a colour of the VGA palette, and
// all 64 pixels of one tile pixel the same colour; the grey lines' colours are not read.
#pragma once
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "datafiles/gfx_file.h"
#include "datafiles/tile_sheet.h"
#include "platform/display.h"
#include "platform/png.h"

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

// The palette colour nearest to rgb (by the sum of the squared differences of red, green and
// blue), as "colour 42, #FF7D00", for a refusal that tells the painter what to use instead.
inline std::string nearestColour(const std::unordered_map<std::uint32_t, int>& palette, std::uint32_t rgb) {
  auto channel = [](std::uint32_t c, int shift) { return static_cast<long>((c >> shift) & 0xFF); };
  long best = -1;
  int bestIndex = 0;
  for (const auto& [colour, index] : palette) {
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      const long d = channel(colour, shift) - channel(rgb, shift);
      distance += d * d;
    }
    if (best < 0 || distance < best || (distance == best && index < bestIndex)) {
      best = distance;
      bestIndex = index;
    }
  }
  return "colour " + std::to_string(bestIndex) + ", " + hex(tb::paletteRgb(bestIndex));
}

// Where sheet pixel (px, py) lies, for messages: "pixel (px, py) (tile 2 CURSOR 2, x 3, y 4)".
inline std::string where(int px, int py, int tile, int x, int y) {
  return "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ") (tile " + std::to_string(tile) + " " +
         tb::tileNameOf(tile) + ", x " + std::to_string(x) + ", y " + std::to_string(y) + ")";
}

}  // namespace detail

// What is wrong with a picture of width × height as a tile sheet; "" when that is its size.
inline std::string sheetSizeProblem(long long width, long long height, const std::string& name) {
  if (width == kSheetSize && height == kSheetSize) return "";
  return name + ": the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels; a tile sheet is " + std::to_string(kSheetSize) + " x " + std::to_string(kSheetSize);
}

// The 1600 colour numbers of the sheet, in file order; throws on the first pixel at fault in
// reading order (top to bottom, left to right): one whose colour is not in the palette, or one
// that differs from the top left of its tile pixel's 8 × 8 square.
inline tb::TileNumbers readSheet(const tb::Image& sheet, const std::string& name) {
  using namespace detail;
  if (const std::string problem = sheetSizeProblem(sheet.width, sheet.height, name); !problem.empty())
    throw std::runtime_error(problem);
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
      const bool inTile = locate(py, row, y) && locate(px, column, x);
      const int t = row * kSheetTilesPerRow + column + 1;
      // A clear pixel would import by whatever colour it hides.
      if (static_cast<long long>(py) * kSheetSize + px == sheet.firstClear)
        throw std::runtime_error(
            name + ": " +
            (inTile ? where(px, py, t, x, y) : "pixel (" + std::to_string(px) + ", " + std::to_string(py) + ")") +
            " is not opaque; a tile sheet has no transparent pixels");
      if (!inTile) continue;
      const std::uint32_t rgb = rgbAt(px, py);
      if (!palette.contains(rgb))
        throw std::runtime_error(name + ": " + where(px, py, t, x, y) + " has the colour " + hex(rgb) +
                                 ", which the VGA palette does not hold; the nearest is " +
                                 nearestColour(palette, rgb));
      if (rgb != rgbAt(sheetX(t, x), sheetY(t, y)))
        throw std::runtime_error(name + ": " + where(px, py, t, x, y) +
                                 " differs from the top left of its 8 x 8 square; each tile pixel"
                                 " must be one colour");
    }
  tb::TileNumbers numbers{};
  auto next = numbers.begin();
  for (int t = 1; t <= tb::kTileCount; ++t)
    for (int y = 1; y <= tb::kTileSize; ++y)
      for (int x = 1; x <= tb::kTileSize; ++x)
        *next++ = static_cast<float>(palette.at(rgbAt(sheetX(t, x), sheetY(t, y))));
  return numbers;
}

// The 1600 colour numbers of the sheet in the PNG file at path; throws as readSheet does, and
// on a file that is no PNG picture. The size is checked from the header before anything is
// decoded: a small file may declare a picture of gigabytes.
inline tb::TileNumbers readSheetFile(const std::string& path) {
  long long width = 0, height = 0;
  if (tb::pngHeaderSize(path, width, height))
    if (const std::string problem = sheetSizeProblem(width, height, path); !problem.empty())
      throw std::runtime_error(problem);
  return readSheet(tb::loadPng(path), path);
}

}  // namespace tbtools

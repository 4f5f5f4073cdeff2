// An icon of a built-in tile, for the desktop (desktop_art) and the browser's web app
// (web_icons): each tile pixel a sharp square of SIZE div 10 icon pixels, the tile in the
// middle with a clear border.
#pragma once
#include <cstdint>

#include "datafiles/gfx_file.h"
#include "platform/display.h"

namespace tbtools {

// Tile 1 to 16 as a size × size picture, each pixel 0xAARRGGBB (alpha 0 is clear).
inline tb::Image tileIcon(int tile, int size) {
  const int scale = size / tb::kTileSize;
  const int margin = (size - scale * tb::kTileSize) / 2;
  tb::Image image;
  image.width = image.height = size;
  image.rgb.assign(static_cast<std::size_t>(size * size), 0);  // clear
  const auto& numbers = tb::builtInTileData();
  for (int y = 0; y < tb::kTileSize; ++y)
    for (int x = 0; x < tb::kTileSize; ++x) {
      const float number = numbers[static_cast<std::size_t>(((tile - 1) * tb::kTileSize + y) * tb::kTileSize + x)];
      const std::uint32_t argb = 0xff000000u | tb::paletteRgb(tb::tileColour(number));
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx)
          image.rgb[static_cast<std::size_t>((margin + y * scale + dy) * size + margin + x * scale + dx)] = argb;
    }
  return image;
}

}  // namespace tbtools

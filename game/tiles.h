// The sixteen 10 × 10 tiles the board and decorations are drawn from.
#pragma once
#include <array>

#include "datafiles/gfx_file.h"
#include "platform/files.h"
#include "platform/screen.h"

namespace tb {

struct TileSet {
  std::array<Block, kTileCount> tiles;  // tiles[0] is tile 1
  const Block& operator[](int tile) const { return tiles[static_cast<std::size_t>(tile - 1)]; }
};

// Builds every tile from the built-in data: clear, plot at (1, 1) to (10, 10), capture.
void buildTileSet(Screen& screen, TileSet& tiles);
// Builds every tile from the open file, 1600 readNumber calls in order.
void buildTileSet(Screen& screen, TextFiles& file, TileSet& tiles);
// Builds every tile from colour numbers already read, in file order.
void buildTileSet(Screen& screen, const TileNumbers& numbers, TileSet& tiles);
// Builds every tile in colour 0, reading nothing (a customGraphics other than 0 and 1).
void buildBlankTileSet(Screen& screen, TileSet& tiles);

}  // namespace tb

// The sixteen 10 × 10 tiles the board and decorations are drawn from.
#pragma once
#include <array>
#include <cmath>

#include "platform/files.h"
#include "platform/screen.h"

namespace tb {

// Tile numbers, in the order of the built-in data, the file and the editor's list.
enum Tile : int {
  CURSOR1 = 1, CURSOR2, CURSOR3, CURSOR4,
  NUMBER8, NUMBER7, NUMBER6, NUMBER5, NUMBER4, NUMBER3, NUMBER2, NUMBER1,
  REVEALED, HIDDEN, MINE, MARKER
};

constexpr int kTileCount = 16;
constexpr int kTileSize = 10;
constexpr int kTileNumbers = kTileCount * kTileSize * kTileSize;  // 1600

struct TileSet {
  std::array<Block, kTileCount> tiles;  // tiles[0] is tile 1
  const Block& operator[](int tile) const { return tiles[static_cast<std::size_t>(tile - 1)]; }
};

// The built-in colour numbers: tile, row, column, 1600 of them.
const std::array<float, kTileNumbers>& builtInTileData();

// Builds every tile from the built-in data: clear, plot at (1, 1) to (10, 10), capture.
void buildTileSet(Screen& screen, TileSet& tiles);
// Builds every tile from the open file, 1600 readNumber calls in order.
void buildTileSet(Screen& screen, TextFiles& file, TileSet& tiles);
// Builds every tile in colour 0, reading nothing (a customGraphics other than 0 and 1).
void buildBlankTileSet(Screen& screen, TileSet& tiles);

// The palette index a colour number from a file draws as: rounded, ties to even, low 8 bits;
// numbers outside -32768 to 32767, infinities and NaN draw as 0. The game and the editor
// draw tile-set files alike through it.
inline int tileColour(float value) {
  const float rounded = std::nearbyint(value);
  // The comparisons fail for NaN as well as for numbers too large for a 16-bit integer.
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) return 0;
  return static_cast<int>(rounded) & 0xFF;
}

// The tile that draws a square state: 1 HIDDEN, 3 REVEALED, 4..11 NUMBER 1..8, 12 MARKER.
Tile tileFor(float state);

}  // namespace tb

// The tile-set file NAME.GFX: the colour numbers of the sixteen 10 × 10 tiles, one record each,
// tile by tile, row by row; and the built-in tile set that the game draws without one.
#pragma once
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/files.h"

namespace tb {

// Tile numbers, in the order of the built-in data, the file and the editor's list.
enum Tile : int {
  CURSOR1 = 1,
  CURSOR2,
  CURSOR3,
  CURSOR4,
  NUMBER8,
  NUMBER7,
  NUMBER6,
  NUMBER5,
  NUMBER4,
  NUMBER3,
  NUMBER2,
  NUMBER1,
  REVEALED,
  HIDDEN,
  MINE,
  MARKER
};

constexpr int kTileCount = 16;
constexpr int kTileSize = 10;
constexpr int kTileNumbers = kTileCount * kTileSize * kTileSize;  // 1600

// The colour numbers of a whole tile set in file order: tile, row, column.
using TileNumbers = std::array<float, kTileNumbers>;

// The built-in colour numbers.
const TileNumbers& builtInTileData();
// The name of tile 1 to 16 as the editor and the tools show it: "CURSOR 1" ... "MARKER".
const std::string& tileNameOf(int tile);

// The palette index a colour number from a file draws as: rounded, ties to even, low 8 bits;
// numbers outside -32768 to 32767, infinities and NaN draw as 0. The game and the editor
// draw tile-set files alike through it.
inline int tileColour(float value) {
  const float rounded = std::nearbyint(value);
  // The comparisons fail for NaN as well as for numbers too large for a 16-bit integer.
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) return 0;
  return static_cast<int>(rounded) & 0xFF;
}

// True for a tile set's name as the game and the editor take it when typed: no longer than a
// DOS base name (they ask again for a longer one, where DOS would cut it short).
inline bool fitsGfxBaseName(const std::string& name) { return name.size() <= kDosBaseLength; }
// The file of the tile set of this base name, as typed: NAME.GFX.
std::string gfxFileName(const std::string& baseName);
// Reads the whole tile-set file; a missing or short file ends in the fatal report of TextFiles.
TileNumbers readGfxFile(TextFiles& files, const std::string& fileName);
// Writes the whole tile-set file, replacing the old one only once the new one is whole.
void writeGfxFile(TextFiles& files, const std::string& fileName, const TileNumbers& numbers);
// The base names of the tile-set files in the current folder (regular files NAME.GFX whose
// name can be typed), in capitals and in order, each once.
std::vector<std::string> gfxFilesInFolder();
// True when two tile sets hold the same numbers, in the way a file keeps them.
bool sameTiles(const TileNumbers& a, const TileNumbers& b);

}  // namespace tb

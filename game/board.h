// The Board of the current game: its squares, each with a mine or none and what it shows.
#pragma once
#include <cstddef>
#include <vector>

#include "game/tiles.h"

namespace tb {

// SquareState codes.
namespace square {
constexpr float Hidden = 1;
constexpr float Empty = 3;
constexpr float Adjoining1 = 4;  // Adjoining n = n + 3
constexpr float Tagged = 12;
}  // namespace square

// The grid of the current game: (x, y, layer) with x 0..columns, y 0..rows; layer 1 mine, 2 state.
struct Board {
  int columns = 0;
  int rows = 0;
  std::vector<float> values;
  void reset(int columnCount, int rowCount);
  float& mine(int x, int y) { return at(x, y, 1); }
  float& state(int x, int y) { return at(x, y, 2); }
  float& at(int x, int y, int layer) {
    return values[static_cast<std::size_t>((x * (rows + 1) + y) * 3 + layer)];
  }
};

// The tile that draws a square state: 1 HIDDEN, 3 REVEALED, 4..11 NUMBER 1..8, 12 MARKER.
Tile tileFor(float state);

}  // namespace tb

// The Board of the current game: its squares, each holding a mine or none and showing a state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/tiles.h"

namespace tb {

namespace square {
// What a square shows, by the game's own codes (2 is never used).
enum State : std::uint8_t {
  Hidden = 1,      // not uncovered, not tagged
  Empty = 3,       // uncovered, no adjoining mine
  Adjoining1 = 4,  // uncovered, with n adjoining mines: Adjoining1 + n − 1, up to ...
  Adjoining8 = 11,
  Tagged = 12,  // tagged by the player as a suspected mine
};
// The state of an uncovered square with this many adjoining mines (0 to 8).
constexpr State uncovered(int adjoiningMines) {
  return adjoiningMines == 0 ? Empty : static_cast<State>(Adjoining1 + adjoiningMines - 1);
}
}  // namespace square
using SquareState = square::State;

// The grid of the current game, squares (x, y) for x 1 to columns and y 1 to rows.
class Board {
 public:
  // A new grid: every square Hidden, without a mine.
  void reset(int columns, int rows);
  bool& mine(int x, int y) { return at(x, y).mine; }
  SquareState& state(int x, int y) { return at(x, y).state; }

 private:
  struct Square {
    bool mine = false;
    SquareState state = square::Hidden;
  };
  Square& at(int x, int y) { return squares_[static_cast<std::size_t>((y - 1) * columns_ + (x - 1))]; }
  int columns_ = 0;
  std::vector<Square> squares_;  // row by row from (1, 1)
};

// A board coordinate kept as a float (the cursor's) as the index it is: a whole number inside
// the grid.
inline int whole(float coordinate) { return static_cast<int>(coordinate); }

// The tile that draws a square state: Hidden HIDDEN, Empty REVEALED, Adjoining n NUMBER n,
// Tagged MARKER.
Tile tileFor(SquareState state);

}  // namespace tb

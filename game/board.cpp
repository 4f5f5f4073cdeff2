// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
void Board::reset(int, int) {}
ScreenId newGame(Game&) { return ScreenId::Play; }
}  // namespace tb

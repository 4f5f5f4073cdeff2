// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
void checkHighScore(Game&) {}
std::string askPlayerName(Game&) { return {}; }
void showHighScoreList(Game&) {}
}  // namespace tb

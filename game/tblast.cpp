// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
int runTblast(Platform&) { return 0; }
void runGame(Game&, ScreenId) {}
void startUp(Game&) {}
void confirmBeep(Game&) {}
}  // namespace tb

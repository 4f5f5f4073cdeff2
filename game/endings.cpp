// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId loseGame(Game&) { return ScreenId::MainMenu; }
ScreenId winGame(Game&) { return ScreenId::MainMenu; }
void drawCornerFans(Game&, const FanColours&) {}
void drawGreyFrame(Game&) {}
}  // namespace tb

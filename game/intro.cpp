// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId runIntro(Game&) { return ScreenId::Title; }
ScreenId showTitleScreen(Game&) { return ScreenId::MainMenu; }
void drawTitleArtwork(Game&) {}
void drawStarField(Game&) {}
}  // namespace tb

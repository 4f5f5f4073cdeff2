// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId mainMenu(Game&) { return ScreenId::Quit; }
void drawMenuBar(Game&, float) {}
void moveMenuBar(Game&, float&, float) {}
void clearMenuArea(Game&) {}
}  // namespace tb

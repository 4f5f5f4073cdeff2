// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId miscMenu(Game&) { return ScreenId::MainMenu; }
void helpPages(Game&) {}
void aboutPages(Game&) {}
}  // namespace tb

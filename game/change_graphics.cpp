// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId changeGraphics(Game&) { return ScreenId::MainMenu; }
}  // namespace tb

// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId optionsMenu(Game&) { return ScreenId::MainMenu; }
ScreenId moreOptionsMenu(Game&) { return ScreenId::MainMenu; }
}  // namespace tb

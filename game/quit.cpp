// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId quitScreen(Game&) { return ScreenId::Exit; }
}  // namespace tb

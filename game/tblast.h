// The game.
#pragma once
#include "platform/platform.h"

namespace tb {

// The game from start-up to its end; returns the exit status.
int runTblast(Platform& platform);

}  // namespace tb

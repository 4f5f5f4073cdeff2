// The game.
#pragma once
#include "datafiles/settings.h"
#include "platform/platform.h"

namespace tb {

// The game from start-up to its end; returns the exit status.
int runTblast(Platform& platform);
// The options of the game running now, as its menus left them (saved or not), once start-up has
// read them; nullptr otherwise. For a browser page that keeps them when its tab closes.
const Settings* runningSettings();

}  // namespace tb

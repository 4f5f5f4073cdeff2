// The reset tool: writes the default TBLAST.HIS and TBLAST.DAT and says so.
#pragma once
#include "platform/platform.h"

namespace tb {

// Resets both files; returns the exit status.
int runTbclear(Platform& platform);

}  // namespace tb

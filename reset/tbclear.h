// The reset tool: writes the default TBLAST.HIS and TBLAST.DAT and says so.
#pragma once
#include "platform/platform.h"

namespace tb {

// Resets both files; returns the exit status.
int runTbclear(Platform& platform);
// tbclear --missing: writes the default of each file the current folder has no entry for
// (hasEntry: a link that leads nowhere yet is the player's and stays) and names them in one
// line, "wrote the default TBLAST.DAT TBLAST.HIS", or says nothing when none was missing.
// Returns the exit status.
int runTbclearMissing(Platform& platform);

}  // namespace tb

// The tile editor.
#pragma once
#include "platform/platform.h"

namespace tb {

// The editor from start-up to its closing banner; returns the exit status.
int runPixsmith(Platform& platform);

}  // namespace tb

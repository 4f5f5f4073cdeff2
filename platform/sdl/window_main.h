// The entry of a program that runs in a window.
#pragma once
#include <functional>
#include <string>

#include "platform/platform.h"

namespace tb {

// Runs program on the platform of a window titled name and returns its status; a window that
// cannot be opened is one line on standard error and status 1. With copyTextScreen, a program
// that ended normally on the text screen leaves that screen's text on standard output.
int runInWindow(const std::string& name, const std::function<int(Platform&)>& program, bool copyTextScreen);

}  // namespace tb

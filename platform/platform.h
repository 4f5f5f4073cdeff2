// All the services a program uses, built on one host.
#pragma once
#include <functional>
#include <string>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/fatal.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/input_line.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace tb {

struct Platform {
  explicit Platform(Host& h);
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  Host& host;
  Display display;
  Screen screen;
  Keyboard keyboard;
  Clock clock;
  Random rng;
  Sound sound;
  InputLine input;
  TextFiles files;
  // Set by a program while it runs: keeps at once what the person would lose if the page went
  // away without a word; gives what to tell them ("" for nothing).
  std::function<std::string()> keepOnLeave;
};

// Runs a program's body: a FatalError shows its report (on the screen, with the key wait on a
// console, and as one line on standard error) and gives status 1; a HostStop gives its status.
// The speaker is stopped at the end. Returns the exit status (0 when the body returns).
int runProgram(Platform& platform, const std::string& moduleName, const std::function<void()>& body);

}  // namespace tb

#include "platform/sdl/window_main.h"

#include <cstdio>
#include <exception>

#include "platform/sdl/screen_copy.h"
#include "platform/sdl/sdl_host.h"

namespace tb {

int runInWindow(const std::string& name, const std::function<int(Platform&)>& program, bool copyTextScreen) {
  try {
    SdlHost host(name);
    Platform p(host);
    int status = 0;
    try {
      status = program(p);
    } catch (const HostStop& stop) {
      status = stop.status;
    }
    // A failure told as the program ended (unsaved tiles not kept as the window closed).
    host.holdNotice();
    // A closed window stopped the program: it leaves nothing behind.
    if (copyTextScreen && status == 0 && !host.closed() && p.display.mode == ScreenMode::Text) {
      std::fputs(textScreenCopy(p.display).c_str(), stdout);
      std::fflush(stdout);
    }
    return status;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", name.c_str(), e.what());
    return 1;
  }
}

}  // namespace tb

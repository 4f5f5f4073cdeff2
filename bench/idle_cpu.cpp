// idle_cpu: the processor time a program takes while it polls an empty keyboard, as the game's
// menus do. Polls for 10 s and prints CPU time over wall time (target: at most 0.03) and the
// passes it made per second (2,000 wanted).
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/bench/idle_cpu
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/window_main.h"

namespace {

constexpr double kSeconds = 10;

double cpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

int measure(tb::Platform& p) {
  p.screen.setGraphicsScreen();
  p.screen.printText("Polling an empty keyboard", true);
  // Let the first picture reach the window before counting.
  p.host.sleepUntil(p.host.now() + 0.2);
  const double cpu0 = cpuSeconds();
  const auto begin = std::chrono::steady_clock::now();
  long polls = 0;
  double wall = 0;
  while (wall < kSeconds) {
    p.keyboard.pollKey();
    ++polls;
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  }
  const double cpu = cpuSeconds() - cpu0;
  auto& host = static_cast<tb::SdlHost&>(p.host);
  std::printf("idle polling for %.1f s: CPU %.3f s, CPU/wall %.4f, %.0f passes a second (renderer %s, %s)\n", wall, cpu,
              cpu / wall, static_cast<double>(polls) / wall, host.rendererName().c_str(),
              host.hasSound() ? "sound device" : "no sound device");
  return 0;
}

}  // namespace

int main() { return tb::runInWindow("idle_cpu", measure, false); }

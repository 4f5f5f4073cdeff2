// sound_pacing: how closely the window host keeps the speaker's time. Plays 1,480 foreground
// tones of 0.05 ticks (one unit of 1/400 s each, 3.70 s in all, the win siren's pattern) and
// prints the time they took on the program's clock over the time they add up to (target: within
// 2 %), with BUSY processes (0 by default) spinning on the machine meanwhile. The program's clock
// is the speaker's: a last pause let off early (up to 0.05 s while the picture stands still)
// returns before the wall clock gets there, and its time still counts.
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/bench/sound_pacing [BUSY]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/window_main.h"

namespace {

constexpr int kTones = 1480;
constexpr double kExpected = kTones * 0.0025;

int measure(tb::Platform& p) {
  p.screen.setGraphicsScreen();
  p.sound.playMusic("MF");
  const auto begin = std::chrono::steady_clock::now();
  const double start = p.host.now();
  for (int i = 0; i < kTones; ++i) p.sound.tone(1000, 0.05f);
  // A foreground pause starts only when the last tone has ended.
  p.sound.tone(30000, 0.05f);
  const double took = p.host.now() - start;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  auto& host = static_cast<tb::SdlHost&>(p.host);
  std::printf(
      "%d tones of 0.05 ticks: %.4f s on the program's clock (%.4f s wall) for %.4f s of sound, ratio %.4f "
      "(renderer %s, %s)\n",
      kTones, took, wall, kExpected, took / kExpected, host.rendererName().c_str(),
      host.hasSound() ? "sound device" : "no sound device");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int busy = argc > 1 ? std::atoi(argv[1]) : 0;
  if (argc > 2 || busy < 0 || busy > 256) {
    std::fprintf(stderr, "usage: sound_pacing [BUSY]\n");
    return 2;
  }
  std::vector<pid_t> spinners;
  for (int i = 0; i < busy; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      volatile unsigned long spins = 0;
      for (;;) spins = spins + 1;
    }
    if (pid > 0) spinners.push_back(pid);
  }
  if (busy > 0) std::printf("with %d busy processes spinning\n", busy);
  const int status = tb::runInWindow("sound_pacing", measure, false);
  for (pid_t pid : spinners) kill(pid, SIGKILL);
  for (pid_t pid : spinners) waitpid(pid, nullptr, 0);
  return status;
}

// sound_pacing: how closely the window host keeps the speaker's time. Plays 1,480 foreground
// tones of 0.05 ticks (one unit of 1/400 s each, 3.70 s in all) and prints the wall time they
// took over the time they add up to (target: within 2 %).
//   SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy build/bench/sound_pacing
#include <chrono>
#include <cstdio>

#include "platform/sdl/sdl_host.h"
#include "platform/sdl/window_main.h"

namespace {

constexpr int kTones = 1480;
constexpr double kExpected = kTones * 0.0025;

int measure(tb::Platform& p) {
  p.screen.setGraphicsScreen();
  p.sound.playMusic("MF");
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < kTones; ++i) p.sound.tone(1000, 0.05f);
  // A foreground pause starts only when the last tone has ended.
  p.sound.tone(30000, 0.05f);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  auto& host = static_cast<tb::SdlHost&>(p.host);
  std::printf("%d tones of 0.05 ticks: %.4f s wall for %.4f s of sound, ratio %.4f (renderer %s, %s)\n", kTones,
              wall, kExpected, wall / kExpected, host.rendererName().c_str(),
              host.hasSound() ? "sound device" : "no sound device");
  return 0;
}

}  // namespace

int main() { return tb::runInWindow("sound_pacing", measure, false); }

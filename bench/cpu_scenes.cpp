// cpu_scenes: the processor share of the whole process (all its threads) in the scenes a player
// leaves the game in, on the window host, each for SECONDS (20 by default): the intro from the
// start (its animation, then PRESENTS pulsing), the main menu after the title, a game left alone
// with its cursor animating, and the win siren played over and over. The game's own screens run,
// with the one key that ends each scene typed by the bench. Run it in a folder holding the game's
// files; bench/cpu_share.py does so under Xvfb, with a DOS emulator's polling loop beside it.
//   cd play && ../build/bench/cpu_scenes [SECONDS]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/endings.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/title.h"
#include "platform/keyboard.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/window_main.h"

namespace {

double cpuSeconds() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(use.ru_utime) + seconds(use.ru_stime);
}

long peakKilobytes() {
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  return use.ru_maxrss;
}

// The window host, with one key typed at a chosen moment; the processor time is read as the
// key goes in, so a scene is measured up to the moment that ends it.
class KeyedHost : public tb::Host {
 public:
  explicit KeyedHost(tb::Host& inner) : inner_(inner) {}
  void attach(const tb::Display* display) override { inner_.attach(display); }
  void pass() override { inner_.pass(); }
  double now() override { return inner_.now(); }
  void sleepUntil(double t) override { inner_.sleepUntil(t); }
  long timeOfDayHundredths() override { return inner_.timeOfDayHundredths(); }
  void takeKeys(std::vector<std::string>& out) override {
    inner_.takeKeys(out);
    // The clock only every 64th poll (32 ms of passes): a look at it at every poll, which the
    // game itself does not make, cost more than the game's own looks while PRESENTS pulses.
    if (!key_.empty() && ++polls_ % 64 == 0 && inner_.now() >= keyAt_) {
      typedCpu = cpuSeconds();
      typedAt = inner_.now();
      out.push_back(key_);
      key_.clear();
    }
  }
  // The mouse too: events left with the window host would keep its waits from sleeping.
  void takeMouse(std::vector<tb::MouseEvent>& out) override { inner_.takeMouse(out); }
  void speakerPlay(double start, double end, int freq) override { inner_.speakerPlay(start, end, freq); }
  void speakerStop(double t) override { inner_.speakerStop(t); }
  double waitingToRun() override { return inner_.waitingToRun(); }
  bool isConsole() override { return inner_.isConsole(); }

  void typeAt(double t, const std::string& key) {
    keyAt_ = t;
    key_ = key;
  }
  double typedCpu = 0;
  double typedAt = 0;

 private:
  tb::Host& inner_;
  double keyAt_ = 0;
  std::string key_;
  unsigned polls_ = 0;
};

double seconds = 20;

int measure(tb::Platform& window) {
  auto& sdl = static_cast<tb::SdlHost&>(window.host);
  KeyedHost host(window.host);
  tb::Platform p(host);
  tb::Game game(p);
  double cpu0 = 0, t0 = 0;
  auto mark = [&](const std::string& key) {
    cpu0 = cpuSeconds();
    t0 = host.now();
    host.typeAt(t0 + seconds, key);
  };
  auto share = [&] { return (host.typedCpu - cpu0) / (host.typedAt - t0); };
  return tb::runProgram(p, "CPU_SCENES", [&] {
    mark(" ");
    tb::startUp(game);
    tb::runIntro(game);
    const double intro = share();
    tb::showTitleScreen(game);
    mark(tb::key::enter);
    tb::mainMenu(game);  // Enter on "Play Tumbleblast"
    const double menu = share();
    tb::newGame(game);
    mark(tb::key::esc);
    tb::playLoop(game);
    const double play = share();
    p.sound.playMusic("MF");
    const double sirenCpu = cpuSeconds(), sirenAt = host.now();
    while (host.now() - sirenAt < seconds - 2) tb::playWinSiren(game);
    const double siren = (cpuSeconds() - sirenCpu) / (host.now() - sirenAt);
    std::printf(
        "CPU share over %.0f s: intro %.4f, main menu %.4f, game %.4f, siren %.4f; peak resident set %ld kB "
        "(renderer %s, %s)\n",
        seconds, intro, menu, play, siren, peakKilobytes(), sdl.rendererName().c_str(),
        sdl.hasSound() ? "sound device" : "no sound device");
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) seconds = std::atof(argv[1]);
  // The intro's key must come after its animation (about 4 s), which throws earlier keys away.
  if (!(seconds >= 5)) {
    std::fprintf(stderr, "usage: cpu_scenes [SECONDS, 5 or more]\n");
    return 2;
  }
  return tb::runInWindow("tblast", measure, false);
}

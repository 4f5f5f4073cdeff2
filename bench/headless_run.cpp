// One whole run of the game on the headless host: the intro, a won game on the default grid,
// the name of the new best time, the list, the quit. Prints how many virtual seconds the run
// covers per wall-clock second, and per second of the processor's time (which the load of the
// machine moves less; the wall clock also counts the waits for the disk of each saved best time).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <random>
#include <string>

#include "datafiles/highscores.h"
#include "game/game.h"
#include "platform/headless_host.h"
#include "reset/tbclear.h"

namespace {

constexpr long kStart = 10L * 60 * 60 * 100;  // 10:00:00, so the mines fall the same every run
constexpr double kKeyGap = 0.02;

// Types the keys that clear the board: to the top-left corner, then row by row in a snake,
// Enter on every square without a mine (Enter on one uncovered already does nothing).
double clearBoard(tb::HeadlessHost& host, tb::Game& game, double t) {
  auto type = [&](const std::string& key) { host.typeAt(t += kKeyGap, key); };
  for (float x = game.play.cursorX; x > 1; x -= 1) type(tb::key::left);
  for (float y = game.play.cursorY; y > 1; y -= 1) type(tb::key::up);
  for (int y = 1; y <= game.play.rows; ++y) {
    bool rightwards = y % 2 == 1;
    for (int i = 1; i <= game.play.columns; ++i) {
      int x = rightwards ? i : game.play.columns + 1 - i;
      if (game.board.mine(x, y) != 1) type(tb::key::enter);
      if (i < game.play.columns) type(rightwards ? tb::key::right : tb::key::left);
    }
    if (y < game.play.rows) type(tb::key::down);
  }
  return t;
}

struct RunResult {
  bool ok = false;
  double virtualSeconds = 0;
  double wallSeconds = 0;
  double processorSeconds = 0;
};

double processorNow() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One run in the current folder, which holds the default files.
RunResult runOnce() {
  tb::HeadlessHost host(kStart);
  tb::Platform p(host);
  tb::Game game(p);
  int menuVisits = 0;
  bool planned = false;
  bool named = false;
  // After the win: Enter every half second ends each wait; the name prompt gets a name.
  std::function<void()> answer = [&] {
    if (menuVisits > 1) return;
    if (planned && game.play.spacesLeft == 0) {
      if (p.display.cursorShown && !named) {
        for (char ch : std::string("Bench")) host.typeAt(host.now() + kKeyGap, std::string(1, ch));
        named = true;
      }
      host.typeAt(host.now() + 2 * kKeyGap, tb::key::enter);
    }
    host.actAt(host.now() + 0.5, answer);
  };
  const auto onMainMenu = [&] {
    double t = host.now();
    if (++menuVisits == 1) {
      host.typeAt(t + kKeyGap, tb::key::enter);  // Play Tumbleblast
      host.actAt(t + 2 * kKeyGap, [&] {
        planned = true;
        host.actAt(clearBoard(host, game, host.now()) + 0.5, answer);
      });
      return;
    }
    for (int i = 0; i < 5; ++i) host.typeAt(t += kKeyGap, tb::key::down);  // to Quit
    for (const char* key : {"\r", "n", " "}) host.typeAt(t += kKeyGap, key);
  };
  host.typeAt(6, " ");  // ends the intro after the name
  host.endAt(600);      // a run that goes astray stops with status 3

  const auto wallStart = std::chrono::steady_clock::now();
  const double processorStart = processorNow();
  // The screen loop of runGame, with a look at every entry of the main menu.
  int status = tb::runProgram(p, "TBLAST", [&] {
    tb::startUp(game);
    for (tb::ScreenId screen = tb::ScreenId::Intro; screen != tb::ScreenId::Exit;) {
      if (screen == tb::ScreenId::MainMenu) onMainMenu();
      screen = tb::runScreen(game, screen);
    }
  });
  RunResult result;
  result.processorSeconds = processorNow() - processorStart;
  result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  result.virtualSeconds = host.now();
  result.ok = status == 0 && named && menuVisits == 2;
  return result;
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  constexpr int kRuns = 20;
  const fs::path previous = fs::current_path();
  // The files live in memory unless TMPDIR says otherwise: each best time saved waits for the
  // disk (fsync), and on a shared disk that wait, not the runner, would make the figure.
  const char* tmpdir = std::getenv("TMPDIR");
  std::error_code noShm;
  const fs::path base = (tmpdir == nullptr || *tmpdir == 0) && fs::is_directory("/dev/shm", noShm)
                            ? fs::path("/dev/shm")
                            : fs::temp_directory_path();
  const fs::path dir = base / ("tb-bench-" + std::to_string(std::random_device{}()));
  fs::create_directory(dir);
  fs::current_path(dir);

  RunResult total{true, 0, 0, 0};
  bool recorded = true;
  for (int run = 0; run < kRuns; ++run) {
    // Fresh default files each time, so every run sets a record and asks for the name.
    tb::HeadlessHost resetHost(kStart);
    resetHost.console = false;
    tb::Platform resetPlatform(resetHost);
    tb::runTbclear(resetPlatform);
    RunResult r = runOnce();
    total.ok = total.ok && r.ok;
    total.virtualSeconds += r.virtualSeconds;
    total.wallSeconds += r.wallSeconds;
    total.processorSeconds += r.processorSeconds;
    std::ifstream his(tb::kHighScoreFile);
    std::string scores((std::istreambuf_iterator<char>(his)), std::istreambuf_iterator<char>());
    recorded = recorded && scores.find("\"Bench\"") != std::string::npos;
  }

  fs::current_path(previous);
  fs::remove_all(dir);
  std::printf(
      "%d runs in %s (intro, won game, name, list, quit): %s, %.1f virtual s in %.3f wall s, "
      "%.0f virtual s per wall s (%.0f per processor s)\n",
      kRuns, base.c_str(), total.ok && recorded ? "all complete" : "NOT COMPLETE", total.virtualSeconds,
      total.wallSeconds, total.virtualSeconds / total.wallSeconds, total.virtualSeconds / total.processorSeconds);
  return total.ok && recorded ? 0 : 1;
}

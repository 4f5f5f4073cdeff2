// The whole program on the headless host, from start-up to the farewell.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/text_reader.h"
#include "tests/support/support.h"

namespace {

constexpr long kMorning = 9L * 60 * 60 * 100;

// The options file as tbclear writes it, with the sound as asked.
std::string settingsFile(int soundOn) {
  return "10\r\n10\r\n10\r\n200\r\n" + std::to_string(soundOn) + "\r\n0\r\n1\r\n0\r\n\"\"\r\n";
}

// The game as runTblast runs it, with a look at every entry of the main menu: the screen loop
// of runGame written out, so that the test sees each screen hand back the next one.
int runWatchingMainMenu(tb::Platform& p, tb::Game& game, const std::function<void()>& onMainMenu) {
  return tb::runProgram(p, "TBLAST", [&] {
    tb::startUp(game);
    for (tb::ScreenId screen = tb::ScreenId::Intro; screen != tb::ScreenId::Exit;) {
      if (screen == tb::ScreenId::MainMenu) onMainMenu();
      screen = tb::runScreen(game, screen);
    }
  });
}

// The headless host that notes how deep the stack is at the next pass of a polling loop.
class DepthHost : public tb::HeadlessHost {
 public:
  using HeadlessHost::HeadlessHost;
  void pass() override {
    if (noteNextPass) {
      int marker = 0;
      depths.push_back(reinterpret_cast<std::uintptr_t>(&marker));
      noteNextPass = false;
    }
    HeadlessHost::pass();
  }
  bool noteNextPass = false;
  std::vector<std::uintptr_t> depths;
};

std::string trimmed(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

TEST(Road, IntroTitleMenuQuit) {
  tbtest::TempDir dir;
  dir.write(tb::kSettingsFile, settingsFile(1));
  tb::HeadlessHost host(kMorning);
  tb::Platform p(host);
  host.typeAt(5, "x");  // ends the intro; the title's jingle then plays for 1.375 s
  host.actAt(7, [&] {
    auto text = tb::readGraphicsText(p.display);
    EXPECT_EQ(text[14].substr(3, 20), "             Options");
    EXPECT_EQ(p.display.pixel(298, 95), 20);  // the bar on the first item
  });
  for (int i = 0; i < 5; ++i) host.typeAt(7.1 + 0.01 * i, tb::key::down);
  host.typeAt(7.2, tb::key::enter);
  host.typeAt(7.3, "n");
  host.typeAt(7.4, " ");
  EXPECT_EQ(tb::runTblast(p), 0);
  EXPECT_EQ(dir.read(tb::kSettingsFile), settingsFile(1));
  auto text = tb::readTextScreen(p.display);
  EXPECT_EQ(trimmed(text[0]), "                              Tumbleblast,");
  EXPECT_EQ(trimmed(text[1]), "                    A Brindlewick Software Production");
}

TEST(Road, MissingOptionsFileIsFatal) {
  tbtest::TempDir dir;
  tb::HeadlessHost host(kMorning);
  host.console = false;
  tb::Platform p(host);
  EXPECT_EQ(tb::runTblast(p), 1);
  EXPECT_EQ(p.display.mode, tb::ScreenMode::Text);
}

// The main menu's bar comes back on the item last chosen: after the options menu on
// "Options", after a game on "Play Tumbleblast".
TEST(Road, MainMenuKeepsTheLastChoice) {
  tbtest::TempDir dir;
  dir.write(tb::kSettingsFile, settingsFile(0));
  tb::HeadlessHost host(kMorning);
  tb::Platform p(host);
  tb::Game game(p);
  using namespace tb::key;
  // clang-format off
  const std::vector<std::vector<std::string>> visits = {
      {down, enter, down, down, down, down, down, enter},  // Options, then its Quit to Main Menu
      {up, enter, esc},                                     // a game, given up
      {down, down, down, down, down, enter, "n", " "},      // Quit
  };
  // clang-format on
  std::vector<float> positions;
  std::vector<int> bars;
  const auto onMainMenu = [&] {
    positions.push_back(game.menuPosition);
    double t = host.now();
    host.actAt(t + 0.001, [&] { bars.push_back(p.display.pixel(298, static_cast<int>(8 * game.menuPosition) + 87)); });
    for (const std::string& key : visits.at(positions.size() - 1)) host.typeAt(t += 0.01, key);
    host.typeAt(t + 0.1, "x");  // the key that ends the give-up screen
  };
  host.typeAt(5, "x");
  EXPECT_EQ(runWatchingMainMenu(p, game, onMainMenu), 0);
  EXPECT_EQ(positions, (std::vector<float>{1, 3, 1}));
  EXPECT_EQ(bars, (std::vector<int>{20, 20, 20}));
}

// A thousand games given up with Esc, each back in the main menu: every entry of the main menu
// finds the stack at the same depth when it first polls.
TEST(Road, ThousandGamesLeaveTheStackFlat) {
  tbtest::TempDir dir;
  dir.write(tb::kSettingsFile, settingsFile(0));
  DepthHost host(kMorning);
  tb::Platform p(host);
  tb::Game game(p);
  std::vector<std::uintptr_t>& depths = host.depths;
  int visits = 0;
  const auto onMainMenu = [&] {
    host.noteNextPass = true;
    double t = host.now();
    if (++visits <= 1000) {
      host.typeAt(t + 0.001, tb::key::enter);  // Play Tumbleblast
      host.typeAt(t + 0.01, tb::key::esc);     // give up
      host.typeAt(t + 0.1, "x");               // after the flush: back to the menu
    } else {
      for (int i = 0; i < 5; ++i) host.typeAt(t + 0.001 * (i + 1), tb::key::down);
      host.typeAt(t + 0.01, tb::key::enter);
      host.typeAt(t + 0.02, "n");
      host.typeAt(t + 0.03, "x");
    }
  };
  host.typeAt(5, "x");
  EXPECT_EQ(runWatchingMainMenu(p, game, onMainMenu), 0);
  EXPECT_GT(host.now(), 100);  // each game waited for its key after Esc
  ASSERT_EQ(depths.size(), 1001u);
  for (std::size_t i = 1; i < depths.size(); ++i) ASSERT_EQ(depths[i], depths[0]) << i;
}

}  // namespace

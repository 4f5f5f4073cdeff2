// The keys each screen offers to a host that shows them as buttons (the browser on a phone).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/pixsmith.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/platform.h"
#include "platform/run_script.h"
#include "reset/tbclear.h"
#include "tests/support/support.h"

namespace {

using tb::KeyOffer;

// The headless host that notes every change of the keys offered.
class OfferHost : public tb::HeadlessHost {
 public:
  void offerKeys(KeyOffer offer) override { offers.push_back(offer); }
  std::vector<KeyOffer> offers;
};

// The offers in the order they came ("none" between two screens, and in a screen's own
// pictures and tones).
std::vector<std::string> offersOf(const std::function<int(tb::Platform&)>& program, const std::string& script) {
  OfferHost host;
  tb::Platform p(host);
  tb::loadScript(host, script, ".");
  program(p);
  std::vector<std::string> names;
  for (KeyOffer o : host.offers)
    if (names.empty() || names.back() != tb::keyOfferName(o)) names.emplace_back(tb::keyOfferName(o));
  return names;
}

struct Case {
  const char* what;
  bool editor;
  const char* script;
  std::vector<std::string> offers;
};

TEST(KeyOffer, EachScreenOffersTheKeysItTakes) {
  const std::string toMenu = "{wait 15}x{wait 3}";
  // clang-format off
  const std::vector<Case> cases = {
      {"a game given up", false, "{Enter}{wait 2}{Esc}{wait 8}x{wait 2}",
       {"any", "none", "menu", "none", "game", "none", "any", "none", "menu"}},
      {"options", false, "{Down}{Enter}{wait 1}", {"any", "none", "menu", "none", "options"}},
      {"more options", false, "{Down}{Down}{Enter}{wait 1}", {"any", "none", "menu", "none", "options"}},
      {"misc and a help page", false,
       "{Down}{Down}{Down}{Enter}{wait 1}{Enter}{wait 1}x{wait 1}x{wait 1}x{wait 1}x{wait 1}x{wait 1}",
       {"any", "none", "menu", "none", "menu", "any", "none", "any", "none", "any", "none", "any", "none",
        "any", "none", "menu"}},
      {"change graphics, cancelled", false,
       "{Down}{Down}{Down}{Down}{Enter}{wait 1}Y{wait 0.5}E{wait 0.5}{Enter}{wait 2}",
       {"any", "none", "menu", "none", "yesno", "de", "line", "none", "menu"}},
      {"quit", false, "{Down}{Down}{Down}{Down}{Down}{Enter}{wait 1}N{wait 1}x",
       {"any", "none", "menu", "none", "yesno", "any", "none"}},
      {"the editor's load, cancelled, and Q", true, "{wait 1}L{wait 0.5}{Enter}{wait 0.5}Q{wait 0.5}x",
       {"editor", "line", "none", "editor", "any", "none"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    tbtest::TempDir dir;
    {
      tb::HeadlessHost reset;
      reset.console = false;
      tb::Platform p(reset);
      ASSERT_EQ(tb::runTbclear(p), 0);
    }
    const std::string script = c.editor ? c.script : toMenu + c.script;
    EXPECT_EQ(offersOf(c.editor ? tb::runPixsmith : tb::runTblast, script), c.offers) << c.what;
  }
}

}  // namespace

namespace {

// The options a page keeps when its tab closes: those of the menus, saved or not, and only while
// the game runs.
TEST(RunningSettings, TheMenusOptionsWhileTheGameRuns) {
  tbtest::TempDir dir;
  {
    tb::HeadlessHost reset;
    reset.console = false;
    tb::Platform p(reset);
    ASSERT_EQ(tb::runTbclear(p), 0);
  }
  tb::HeadlessHost host;
  tb::Platform p(host);
  float delayInMenu = 0;
  // Options, the bar down to the animation delay, one step right; nothing saved.
  tb::loadScript(host, "{wait 15}x{wait 3}{Down}{Enter}{wait 1}{Down}{Right}{wait 1}", ".");
  host.actAt(21.5, [&] { delayInMenu = tb::runningSettings() ? tb::runningSettings()->animationDelay : -1; });
  EXPECT_EQ(tb::runTblast(p), 3);
  EXPECT_EQ(delayInMenu, 210);  // tbclear's 200, one step of 10 up
  EXPECT_EQ(tb::runningSettings(), nullptr);
}

}  // namespace

namespace {

// A typed line or a wait for a key offers its keys only while it lasts: the screen after it
// offers its own, and until then nothing (no text field left open over a screen taking none).
TEST(KeyOffer, ALineOrAWaitOffersNothingOnceOver) {
  OfferHost host;
  tb::Platform p(host);
  p.screen.setTextScreen();
  tb::loadScript(host, "{gap 0.01}AB{Enter}x{wait 1}", ".");
  p.keyboard.offer(KeyOffer::Menu);
  EXPECT_EQ(p.input.inputText(), "AB");
  EXPECT_EQ(p.keyboard.offered(), KeyOffer::None);
  p.keyboard.offer(KeyOffer::Game);
  p.keyboard.waitForKey();
  EXPECT_EQ(p.keyboard.offered(), KeyOffer::None);
  EXPECT_EQ(host.offers, (std::vector<KeyOffer>{KeyOffer::Menu, KeyOffer::Line, KeyOffer::None, KeyOffer::Game,
                                                KeyOffer::AnyKey, KeyOffer::None}));
}

}  // namespace

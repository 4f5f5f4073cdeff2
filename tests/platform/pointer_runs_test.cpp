// Below the game's mouse: the middle button through the hosts' filter, double clicks counted
// for a host that does not count them, the keyboard buffer giving each screen only the clicks
// pressed on it, and the runner's items for single buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "tests/support/support.h"
#include "platform/keyboard.h"
#include "platform/run_script.h"

namespace {

using tb::HeadlessHost;
using tb::Keyboard;
using tb::MouseButton;
using tb::MouseEvent;
using Kind = tb::MouseEvent::Kind;

using tbtest::pointerEvent;

TEST(PointerFilter, TheMiddleButtonAndADoubleClickBegunInTheBars) {
  tb::PointerFilter filter;
  MouseEvent e = pointerEvent(Kind::Press, 10, 10, MouseButton::Middle);
  EXPECT_TRUE(filter.accept(e));
  e = pointerEvent(Kind::Motion, 400, 20);
  EXPECT_TRUE(filter.accept(e));
  EXPECT_EQ(e, pointerEvent(Kind::Motion, 319, 20, MouseButton::Middle));  // the motion of the middle button
  e = pointerEvent(Kind::Release, 30, 30, MouseButton::Middle);
  EXPECT_TRUE(filter.accept(e));
  // A double click whose first press fell in the bars starts on the picture as a single one.
  e = pointerEvent(Kind::Press, -5, 10);
  EXPECT_FALSE(filter.accept(e));
  e = pointerEvent(Kind::Press, 0, 10, MouseButton::Left, 2);
  EXPECT_TRUE(filter.accept(e));
  EXPECT_EQ(e.clicks, 1);
  e = pointerEvent(Kind::Press, 0, 10, MouseButton::Left, 3);
  EXPECT_TRUE(filter.accept(e));
  EXPECT_EQ(e.clicks, 3);
}

TEST(ClickCounter, PressesCloseInTimeAndPlaceAreOneRun) {
  struct Step {
    double t;
    MouseEvent e;
    int clicks;
  };
  // clang-format off
  const std::vector<Step> steps = {
      {0.0, pointerEvent(Kind::Press, 100, 100), 1},
      {0.1, pointerEvent(Kind::Release, 100, 100), 1},
      {0.3, pointerEvent(Kind::Press, 102, 98), 2},
      {0.7, pointerEvent(Kind::Press, 102, 98), 3},
      {1.3, pointerEvent(Kind::Press, 102, 98), 1},                       // more than half a second after
      {1.4, pointerEvent(Kind::Press, 105, 98), 1},                       // three pixels away
      {1.5, pointerEvent(Kind::Press, 105, 98, MouseButton::Right), 1},   // another button
      {1.6, pointerEvent(Kind::Press, 105, 98, MouseButton::Right), 2},
  };
  // clang-format on
  tb::ClickCounter counter;
  for (const Step& s : steps) {
    MouseEvent e = s.e;
    counter.count(e, s.t);
    EXPECT_EQ(e.clicks, s.clicks) << "at " << s.t;
  }
}

TEST(KeyboardScreens, AScreenSeesOnlyTheClicksPressedOnIt) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.mouseAt(0.001, pointerEvent(Kind::Press, 1, 1));
  host.mouseAt(0.001, pointerEvent(Kind::Release, 1, 1));
  host.mouseAt(0.001, pointerEvent(Kind::Press, 2, 2, MouseButton::Right));  // held across the new screen
  host.typeAt(0.001, "a");
  host.mouseAt(0.01, pointerEvent(Kind::Motion, 5, 5));
  host.mouseAt(0.01, pointerEvent(Kind::Release, 5, 5, MouseButton::Right));
  host.mouseAt(0.01, pointerEvent(Kind::Press, 3, 3, MouseButton::Left, 2));  // a double click's second press
  host.mouseAt(0.01, pointerEvent(Kind::Release, 3, 3));
  host.mouseAt(0.02, pointerEvent(Kind::Press, 4, 4));                        // a new click
  host.mouseAt(0.02, pointerEvent(Kind::Press, 4, 4, MouseButton::Left, 2));  // and its double, on the same screen
  while (host.now() < 0.005) host.pass();  // nothing read yet: the clicks and "a" wait
  keyboard.collect();
  keyboard.beginScreen();
  std::vector<tb::InputEvent> seen;
  while (host.now() < 0.03) {
    tb::InputEvent in = keyboard.pollInput();
    if (in.mouse || !in.key.empty()) seen.push_back(in);
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].key, "a");  // keys typed ahead stay
  EXPECT_EQ(seen[1].mouse, pointerEvent(Kind::Press, 4, 4));
  EXPECT_EQ(seen[2].mouse, pointerEvent(Kind::Press, 4, 4, MouseButton::Left, 2));
}

TEST(Script, SingleButtonsMovesDoubleClicksAndThePlacedWheel) {
  HeadlessHost host;
  tb::loadScript(host, "{mclick 5 6}{press right 7 8}{move 9 10}{release Right 9 10}{dclick 40 50}{wheel 2 100 120}",
                 ".");
  Keyboard keyboard(host);
  std::vector<MouseEvent> seen;
  try {
    for (;;)
      if (tb::InputEvent in = keyboard.pollInput(); in.mouse) seen.push_back(*in.mouse);
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 3);
  }
  MouseEvent wheel = pointerEvent(Kind::Wheel, 100, 120);
  wheel.wheel = 2;
  // clang-format off
  const std::vector<MouseEvent> expected = {
      pointerEvent(Kind::Press, 5, 6, MouseButton::Middle),      pointerEvent(Kind::Release, 5, 6, MouseButton::Middle),
      pointerEvent(Kind::Press, 7, 8, MouseButton::Right),       pointerEvent(Kind::Motion, 9, 10, MouseButton::Right),
      pointerEvent(Kind::Release, 9, 10, MouseButton::Right),    pointerEvent(Kind::Press, 40, 50),
      pointerEvent(Kind::Release, 40, 50),                       pointerEvent(Kind::Press, 40, 50, MouseButton::Left, 2),
      pointerEvent(Kind::Release, 40, 50),                       wheel,
  };
  // clang-format on
  EXPECT_EQ(seen, expected);
  for (const char* script :
       {"{press up 1 2}", "{press left 1}", "{release}", "{move 1}", "{wheel 1 2}", "{mclick 1 2 3}", "{dclick}"}) {
    HeadlessHost h;
    EXPECT_THROW(tb::loadScript(h, script, "."), std::runtime_error) << script;
  }
}

}  // namespace

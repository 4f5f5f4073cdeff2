// The mouse and the keys beyond the original, below the programs: the window's point on the
// picture, what the hosts report, the keyboard buffer with clicks in it, and the runner's items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "tests/support/support.h"
#include "platform/keyboard.h"
#include "platform/pointer_map.h"
#include "platform/run_script.h"

namespace {

using tb::HeadlessHost;
using tb::Keyboard;
using tb::MouseButton;
using tb::MouseEvent;
using Kind = tb::MouseEvent::Kind;

using tbtest::pointerEvent;

MouseEvent wheel(int notches) { return MouseEvent{.kind = Kind::Wheel, .wheel = notches}; }

TEST(PointerMap, WindowPointsOnThePictureAndInTheBlackBars) {
  struct Case {
    double x, y;
    int windowW, windowH, outputW, outputH;
    tb::PicturePoint expected;
  };
  // clang-format off
  const Case cases[] = {
      {0, 0, 960, 720, 960, 720, {0, 0}},
      {959, 719, 960, 720, 960, 720, {319, 199}},
      {480, 360, 960, 720, 960, 720, {160, 100}},
      // 1920 × 1080: the picture is 1440 wide from x 240, bars left and right.
      {239, 500, 1920, 1080, 1920, 1080, {-1, 92}},
      {240, 500, 1920, 1080, 1920, 1080, {0, 92}},
      {1680, 500, 1920, 1080, 1920, 1080, {320, 92}},
      // 800 × 1000: 600 tall from y 200, bars above and below.
      {400, 199, 800, 1000, 800, 1000, {160, -1}},
      {400, 800, 800, 1000, 800, 1000, {160, 200}},
      // A window of 960 × 720 points drawn at twice the pixels.
      {480, 360, 960, 720, 1920, 1440, {160, 100}},
      // 800 × 600 points drawn at 1600 × 900 pixels, twice across and 1.5 times down: the 4:3
      // area is 1200 × 900 from x 200, each way scaled on its own.
      {400, 300, 800, 600, 1600, 900, {160, 100}},
      {100, 599, 800, 600, 1600, 900, {0, 199}},
      {99, 0, 800, 600, 1600, 900, {-1, 0}},
      // Far beyond the window while dragging.
      {-1e9, 1e9, 960, 720, 960, 720, {-1000, 1000}},
  };
  // clang-format on
  for (const Case& c : cases) {
    const tb::PicturePoint p = tb::pictureFromWindow(c.x, c.y, c.windowW, c.windowH, c.outputW, c.outputH);
    EXPECT_EQ(p, c.expected) << c.x << "," << c.y << " in " << c.windowW << "x" << c.windowH;
    EXPECT_EQ(tb::onPicture(p.x, p.y), tb::onPicture(c.expected.x, c.expected.y));
  }
}

TEST(PointerFilter, PressesInTheBarsAreIgnoredWithTheirDragAndRelease) {
  tb::PointerFilter filter;
  auto passes = [&filter](MouseEvent e) { return filter.accept(e); };
  EXPECT_FALSE(passes(pointerEvent(Kind::Press, -1, 50)));
  // Its drag holds no button that counted: over the picture a hover, which clicks nothing.
  MouseEvent left = pointerEvent(Kind::Motion, 100, 50);
  EXPECT_TRUE(filter.accept(left));
  EXPECT_EQ(left.kind, Kind::Hover);
  EXPECT_FALSE(passes(pointerEvent(Kind::Release, 100, 50)));
  EXPECT_FALSE(passes(pointerEvent(Kind::Motion, -1, 50)));  // a hover in the bars
  EXPECT_TRUE(passes(wheel(1)));                             // the wheel needs no place
  // A press on the picture counts; its drag and release are kept on the picture's edge.
  MouseEvent press = pointerEvent(Kind::Press, 319, 199, MouseButton::Right);
  EXPECT_TRUE(filter.accept(press));
  MouseEvent drag = pointerEvent(Kind::Motion, 400, -30);
  EXPECT_TRUE(filter.accept(drag));
  EXPECT_EQ(drag, pointerEvent(Kind::Motion, 319, 0, MouseButton::Right));
  MouseEvent release = pointerEvent(Kind::Release, 500, 500, MouseButton::Right);
  EXPECT_TRUE(filter.accept(release));
  EXPECT_EQ(release, pointerEvent(Kind::Release, 319, 199, MouseButton::Right));
  EXPECT_FALSE(passes(pointerEvent(Kind::Release, 5, 5, MouseButton::Right)));  // released already
  // Every button up again: motion is a hover, kept where it is.
  MouseEvent hover = pointerEvent(Kind::Motion, 319, 199, MouseButton::Right);
  EXPECT_TRUE(filter.accept(hover));
  EXPECT_EQ(hover, pointerEvent(Kind::Hover, 319, 199));
  EXPECT_FALSE(passes(pointerEvent(Kind::Motion, 320, 100)));
}

// With both buttons held the motion is the left button's drag, whichever was pressed first.
TEST(PointerFilter, MotionWithBothButtonsHeldIsTheLeftDrag) {
  tb::PointerFilter filter;
  auto motion = [&filter](int x) {
    MouseEvent e = pointerEvent(Kind::Motion, x, 5);
    EXPECT_TRUE(filter.accept(e));
    return e.button;
  };
  MouseEvent e = pointerEvent(Kind::Press, 5, 5, MouseButton::Right);
  ASSERT_TRUE(filter.accept(e));
  EXPECT_EQ(motion(6), MouseButton::Right);
  e = pointerEvent(Kind::Press, 7, 5);
  ASSERT_TRUE(filter.accept(e));
  EXPECT_EQ(motion(8), MouseButton::Left);
  e = pointerEvent(Kind::Release, 8, 5, MouseButton::Right);
  ASSERT_TRUE(filter.accept(e));
  EXPECT_EQ(motion(9), MouseButton::Left);
}

TEST(KeyboardAndMouse, KeysAndClicksInTheOrderTheyCame) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.typeAt(0, "a");
  host.mouseAt(0.001, pointerEvent(Kind::Press, 5, 6));
  host.typeAt(0.002, "b");
  // Keys and mouse events that come between two looks come keys first: these are passes apart.
  tb::InputEvent first = keyboard.pollInput();
  EXPECT_EQ(first.key, "a");
  EXPECT_FALSE(first.mouse);
  tb::InputEvent second;
  while ((second = keyboard.pollInput()).key.empty() && !second.mouse) {}
  EXPECT_EQ(second.key, "");
  ASSERT_TRUE(second.mouse);
  EXPECT_EQ(*second.mouse, pointerEvent(Kind::Press, 5, 6));
  tb::InputEvent third;
  while ((third = keyboard.pollInput()).key.empty() && !third.mouse) {}
  EXPECT_EQ(third.key, "b");
  EXPECT_FALSE(keyboard.pollInput().mouse);
}

TEST(KeyboardAndMouse, AScreenOfKeysAloneNeverSeesTheMouse) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.mouseAt(0, pointerEvent(Kind::Press, 5, 6));
  host.mouseAt(0, pointerEvent(Kind::Release, 5, 6));
  host.typeAt(0, "a");
  host.mouseAt(0, wheel(-2));
  EXPECT_EQ(keyboard.pollKey(), "a");
  EXPECT_EQ(keyboard.pollKey(), "");
  // The wheel after the key is dropped with the next look, not kept for a later screen.
  EXPECT_FALSE(keyboard.pollInput().mouse);
}

TEST(KeyboardAndMouse, DragsJoinTheirMotionAndNeverCrowdOutKeys) {
  HeadlessHost host;
  Keyboard keyboard(host);
  host.mouseAt(0, pointerEvent(Kind::Press, 0, 0));
  for (int i = 1; i <= 200; ++i) host.mouseAt(0, pointerEvent(Kind::Motion, i, 0));
  for (int i = 0; i < 100; ++i) host.mouseAt(0, pointerEvent(Kind::Press, i, 1));
  for (int i = 0; i < 15; ++i) host.typeAt(0, std::string(1, static_cast<char>('a' + i)));
  std::vector<MouseEvent> mice;
  std::string keys;
  for (int i = 0; i < 200; ++i) {
    const tb::InputEvent in = keyboard.pollInput();
    if (in.mouse) mice.push_back(*in.mouse);
    keys += in.key;
  }
  ASSERT_GE(mice.size(), 2u);
  EXPECT_EQ(mice[0], pointerEvent(Kind::Press, 0, 0));
  EXPECT_EQ(mice[1], pointerEvent(Kind::Motion, 200, 0));  // where the drag got to
  EXPECT_EQ(mice.size(), Keyboard::kMouseBufferSize);
  EXPECT_EQ(keys, "abcdefghijklmno");  // the fifteen keys the buffer holds
}

// Only motion joins motion: a wheel notch, a release or a new press between two moves stays.
TEST(KeyboardAndMouse, MotionNeverReplacesAnotherKindOfEvent) {
  HeadlessHost host;
  Keyboard keyboard(host);
  const std::vector<MouseEvent> sent = {
      pointerEvent(Kind::Press, 0, 0),   pointerEvent(Kind::Motion, 5, 0),  wheel(1),
      pointerEvent(Kind::Motion, 9, 0),  pointerEvent(Kind::Release, 9, 0), pointerEvent(Kind::Press, 20, 0),
      pointerEvent(Kind::Motion, 25, 0), pointerEvent(Kind::Motion, 30, 0), pointerEvent(Kind::Release, 30, 0)};
  for (const MouseEvent& e : sent) host.mouseAt(0, e);
  std::vector<MouseEvent> seen;
  for (int i = 0; i < 20; ++i)
    if (const tb::InputEvent in = keyboard.pollInput(); in.mouse) seen.push_back(*in.mouse);
  std::vector<MouseEvent> expected(sent.begin(), sent.begin() + 6);
  expected.push_back(pointerEvent(Kind::Motion, 30, 0));
  expected.push_back(pointerEvent(Kind::Release, 30, 0));
  EXPECT_EQ(seen, expected);
}

TEST(KeyboardAndMouse, AClickEndsAWaitForAKeyAndAFlushSwallowsClicks) {
  {
    HeadlessHost host;
    Keyboard keyboard(host);
    host.mouseAt(0.5, pointerEvent(Kind::Motion, 1, 1));  // nothing held: never reported
    host.mouseAt(0.6, wheel(3));
    host.mouseAt(1.0, pointerEvent(Kind::Press, 10, 10, MouseButton::Right));
    host.mouseAt(1.0, pointerEvent(Kind::Release, 10, 10, MouseButton::Right));
    keyboard.waitForKey();
    EXPECT_NEAR(host.now(), 1.0, 0.001);
  }
  HeadlessHost host;
  Keyboard keyboard(host);
  host.mouseAt(0, pointerEvent(Kind::Press, 10, 10));
  host.mouseAt(0, pointerEvent(Kind::Release, 10, 10));
  host.typeAt(0, "a");
  host.mouseAt(0, pointerEvent(Kind::Press, 10, 10));
  host.mouseAt(0.5, pointerEvent(Kind::Press, 20, 20));
  keyboard.flushKeys();
  keyboard.waitForKey();
  EXPECT_NEAR(host.now(), 0.5, 0.001);
}

// A key and a click right behind it go together: a flush that takes the key takes the click,
// whichever of its looks the two arrive at.
TEST(KeyboardAndMouse, AFlushTakesTheClickBehindItsLastKey) {
  for (int pass = 0; pass <= 40; ++pass) {
    HeadlessHost host;
    Keyboard keyboard(host);
    const double t = pass * 0.0005;
    host.typeAt(t, "a");
    host.mouseAt(t, pointerEvent(Kind::Press, 10, 10));
    keyboard.flushKeys();
    bool key = false, click = false;
    for (int i = 0; i < 100; ++i) {
      const tb::InputEvent in = keyboard.pollInput();
      key = key || !in.key.empty();
      click = click || in.mouse.has_value();
    }
    EXPECT_EQ(key, click) << "at pass " << pass;
  }
}

TEST(Script, MouseItemsControlKeysAndTheWindowClosing) {
  HeadlessHost host;
  tb::loadScript(host,
                 "{click 10 20}{rclick 300 199}{click 320 5}{drag 10 10 30 10}{wheel -2}{Ctrl z}{ctrl [}"
                 "{PgUp}{PgDn}{F1}{f10}{close}x",
                 ".");
  Keyboard keyboard(host);
  std::vector<tb::InputEvent> seen;
  try {
    for (;;) {
      tb::InputEvent in = keyboard.pollInput();
      if (in.mouse || !in.key.empty()) seen.push_back(in);
    }
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 0);  // closed, not the script's end
  }
  // clang-format off
  std::vector<tb::InputEvent> expected = {
      {"", pointerEvent(Kind::Press, 10, 20)},
      {"", pointerEvent(Kind::Release, 10, 20)},
      {"", pointerEvent(Kind::Press, 300, 199, MouseButton::Right)},
      {"", pointerEvent(Kind::Release, 300, 199, MouseButton::Right)},
      // The click at x 320 is in the bar right of the picture.
      {"", pointerEvent(Kind::Press, 10, 10)},
      // Steps of at most 8 pixels.
      {"", pointerEvent(Kind::Motion, 17, 10)},
      {"", pointerEvent(Kind::Motion, 23, 10)},
      {"", pointerEvent(Kind::Motion, 30, 10)},
      {"", pointerEvent(Kind::Release, 30, 10)},
      {"", wheel(-2)},
      {"\x1a", std::nullopt},
      {"\x1b", std::nullopt},
      {tb::key::pageUp, std::nullopt},
      {tb::key::pageDown, std::nullopt},
      {tb::key::function(1), std::nullopt},
      {tb::key::function(10), std::nullopt},
  };
  // clang-format on
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].key, expected[i].key) << i;
    EXPECT_EQ(seen[i].mouse, expected[i].mouse) << i;
  }
  // The window closed after eleven items of 0.1 s each; the x after it never came.
  EXPECT_NEAR(host.now(), 1.1, 0.001);
}

TEST(Script, MalformedMouseAndControlItemsAreRefused) {
  for (const char* script :
       {"{click}", "{click 1}", "{click 1 2 3}", "{click a b}", "{drag 1 2 3}", "{wheel}", "{wheel 0}", "{wheel 1.5}",
        "{ctrl}", "{ctrl 1}", "{ctrl ab}", "{close now}", "{rclick 99999999 1}", "{F11}", "{PgUp 1}", "{Ctrl Home}"}) {
    HeadlessHost host;
    EXPECT_THROW(tb::loadScript(host, script, "."), std::runtime_error) << script;
  }
}

}  // namespace

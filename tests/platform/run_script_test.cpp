/*
 * Runs input scripts against a HeadlessHost and checks what a program under them would see and
 * what they write. Loading a script schedules its keys, waits and logs on the host's clock, which
 * moves as the test polls or sleeps. When the script runs out, the host throws HostStop, so the
 * tests either catch it or expect it. Logs go into the folder given to loadScript, a temporary one
 * here.
 */
#include "platform/run_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_host.h"
#include "platform/keyboard.h"
#include "tests/support/support.h"

namespace {

using tb::HeadlessHost;

// When each key of a script reaches a polling program.
std::vector<std::pair<double, std::string>> keyTimes(HeadlessHost& host) {
  tb::Keyboard keyboard(host);
  std::vector<std::pair<double, std::string>> seen;
  try {
    // Nothing in the loop ends it: only the HostStop thrown at the script's end does.
    for (;;)
      if (auto k = keyboard.pollKey(); !k.empty()) seen.emplace_back(host.now(), k);
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 3);
  }
  return seen;
}

// A key is followed by the gap in force when it is read, 0.1 s at first. So {gap 0.5} leaves c at
// 0.2 and first delays what follows: 0.2 + 0.5 + the wait of 1 puts Enter at 1.7. The line break
// in the script types nothing.
TEST(Script, KeysGapsAndWaits) {
  HeadlessHost host;
  tb::loadScript(host, "ab{gap 0.5}c\n{wait 1}{Enter}{up}{Esc}{Backspace}{Home}{End}{Ins}{Del}{Tab}{Left}{Right}{Down}",
                 ".");
  const auto seen = keyTimes(host);
  using tb::key::extended;
  // clang-format off
  const std::vector<std::pair<double, std::string>> expected = {
      {0.0, "a"}, {0.1, "b"}, {0.2, "c"}, {1.7, "\r"}, {2.2, extended('H')}, {2.7, "\x1b"},
      {3.2, "\b"}, {3.7, extended('G')}, {4.2, extended('O')}, {4.7, extended('R')},
      {5.2, extended('S')}, {5.7, "\t"}, {6.2, extended('K')}, {6.7, extended('M')},
      {7.2, extended('P')},
  };
  // clang-format on
  ASSERT_EQ(seen.size(), expected.size());
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].second, expected[i].second) << i;
    // The first pass at or after the key's time sees it.
    EXPECT_GE(seen[i].first, expected[i].first - 1e-9) << i;
    EXPECT_LT(seen[i].first, expected[i].first + 0.001) << i;
  }
  EXPECT_NEAR(host.now(), 7.7, 0.001);  // the last key's gap, then the end
}

TEST(Script, KeysAtTheVeryEndStillReachTheProgram) {
  struct Case {
    const char* script;
    const char* keys;
  };
  // With no gap after the last key, it falls due at the very moment the script ends.
  const Case cases[] = {{"{gap 0}ab", "ab"}, {"ab{gap 0}c", "abc"}, {"a{wait 0}", "a"}};
  for (const auto& c : cases) {
    HeadlessHost host;
    tb::loadScript(host, c.script, ".");
    std::string seen;
    for (const auto& [t, k] : keyTimes(host)) seen += k;
    EXPECT_EQ(seen, c.keys) << c.script;
  }
  // A program that only waits reads no keys, so its wait still ends the run.
  HeadlessHost sleeper;
  tb::loadScript(sleeper, "{gap 0}ab", ".");
  EXPECT_THROW(sleeper.sleepUntil(100), tb::HostStop);
}

TEST(Script, SoundLog) {
  tbtest::TempDir dir;
  HeadlessHost host;
  host.speakerPlay(0, 0.25, 1047);
  host.speakerPlay(0.25, 0.2825, 0);
  host.speakerPlay(1, 1.5, 440);    // begins at the moment of the first log
  host.speakerPlay(1.5, 2.5, 880);  // still waiting in the queue then
  // Each log holds every sound begun so far, with its full length even if it is still playing: at
  // 2 s the 880 tone, 1.5 to 2.5, is logged as 1.0000.
  tb::loadScript(host, "{wait 1}{sound log.txt}{wait 1}{sound all.txt}", dir.path().string());
  EXPECT_THROW(host.sleepUntil(5), tb::HostStop);
  EXPECT_EQ(dir.read("log.txt"), "0.0000 1047 0.2500\n0.2500 0 0.0325\n1.0000 440 0.5000\n");
  EXPECT_EQ(dir.read("all.txt"), "0.0000 1047 0.2500\n0.2500 0 0.0325\n1.0000 440 0.5000\n1.5000 880 1.0000\n");
}

TEST(Script, FramesLogHoldsThePicturesTheProgramHeldInOrder) {
  tbtest::TempDir dir;
  HeadlessHost host;
  tb::Display display;
  display.mode = tb::ScreenMode::Graphics;
  host.attach(&display);
  tb::loadScript(host, "{wait 1}{frames log.txt}", dir.path().string());
  auto paint = [&](std::uint8_t colour) {
    display.frame[0] = colour;
    display.touch();
  };
  auto hash = [&](std::uint8_t colour) {
    // Works on a copy, so that computing an expected hash leaves the attached display alone.
    tb::Display d = display;
    d.frame[0] = colour;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(tb::pictureHash(tb::composeImage(d))));
    return std::string(text);
  };
  paint(1);
  host.sleepUntil(0.5);
  paint(2);  // replaced before the clock moves: never held
  paint(3);
  host.pass();
  paint(3);  // drawn again, the same picture
  host.sleepUntil(0.7);
  // Colour 1 was logged at 0 already, but it differs from the picture just before it, so it gets a
  // new line.
  paint(1);
  EXPECT_THROW(host.sleepUntil(5), tb::HostStop);
  EXPECT_EQ(dir.read("log.txt"), "0.000000 " + hash(1) + "\n0.500000 " + hash(3) + "\n0.700000 " + hash(1) + "\n");
}

TEST(Script, MalformedScriptsAreRefused) {
  // Numbers missing, negative, not finite or with trailing text, unknown names, an unclosed brace,
  // missing file names and a surplus argument all fail at loading, before any key is played.
  const char* bad[] = {"{gap}",    "{gap -1}", "{wait x}", "{wait 1s}",   "{bogus}",
                       "ab{Enter", "{sound}",  "{frames}", "{Enter now}", "{wait nan}"};
  for (const char* script : bad) {
    HeadlessHost host;
    EXPECT_THROW(tb::loadScript(host, script, "."), std::runtime_error) << script;
  }
}

}  // namespace

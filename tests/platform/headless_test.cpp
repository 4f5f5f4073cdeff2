#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/headless_host.h"
#include "platform/keyboard.h"
#include "tests/support/support.h"

namespace {

using tb::HeadlessHost;

TEST(HeadlessHost, PassesAndSleepsMoveTheVirtualClock) {
  HeadlessHost host(8639990);  // 23:59:59.90
  EXPECT_EQ(host.now(), 0);
  for (int i = 0; i < 2000; ++i) host.pass();
  EXPECT_NEAR(host.now(), 1.0, 1e-9);
  EXPECT_EQ(host.timeOfDayHundredths(), 90);  // past midnight
  host.sleepUntil(0.5);                        // never backwards
  EXPECT_NEAR(host.now(), 1.0, 1e-9);
  host.sleepUntil(3.25);
  EXPECT_EQ(host.now(), 3.25);
  EXPECT_EQ(host.timeOfDayHundredths(), 315);
}

TEST(HeadlessHost, AStillClockKeepsTheTimeOfDay) {
  HeadlessHost host(4320000);  // 12:00:00.00
  host.clockStill = true;
  host.sleepUntil(75.5);
  EXPECT_EQ(host.timeOfDayHundredths(), 4320000);
}

TEST(HeadlessHost, EventsFireInOrderInsideALongSleep) {
  HeadlessHost host;
  std::vector<std::string> seen;
  std::vector<std::string> keys;
  host.actAt(1.0, [&] {
    seen.push_back("act@" + std::to_string(host.now()));
    host.takeKeys(keys);
  });
  host.typeAt(1.0, "k");  // typed at the same moment: before the action
  host.actAt(0.5, [&] { seen.push_back("first"); });
  host.sleepUntil(10);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "first");
  EXPECT_EQ(seen[1], "act@1.000000");
  EXPECT_EQ(keys, std::vector<std::string>{"k"});
  EXPECT_EQ(host.now(), 10);
}

TEST(HeadlessHost, EndsOnlyAfterTheLastEvent) {
  HeadlessHost host;
  bool done = false;
  host.actAt(0.002, [&] { done = true; });
  host.endAt(0.001);
  host.pass();
  host.pass();
  EXPECT_FALSE(done);
  try {
    for (int i = 0; i < 10; ++i) host.pass();
    FAIL() << "no stop";
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 3);
  }
  EXPECT_TRUE(done);
  EXPECT_THROW(host.sleepUntil(5), tb::HostStop);

  HeadlessHost sleeper;
  sleeper.endAt(2);
  EXPECT_THROW(sleeper.sleepUntil(100), tb::HostStop);
  EXPECT_EQ(sleeper.now(), 2);  // the wait stops where the script ended
}

TEST(HeadlessHost, StopCutsTheRecordedSound) {
  HeadlessHost host;
  host.speakerPlay(0, 1, 440);
  host.speakerPlay(1, 2, 0);
  host.speakerPlay(2, 3, 880);
  host.speakerStop(1.5);
  const auto tones = host.sounds();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].freq, 440);
  EXPECT_EQ(tones[0].duration, 1);
  EXPECT_EQ(tones[1].freq, 0);
  EXPECT_EQ(tones[1].start, 1);
  EXPECT_EQ(tones[1].duration, 0.5);
}

// When each key of a script reaches a polling program.
std::vector<std::pair<double, std::string>> keyTimes(HeadlessHost& host) {
  tb::Keyboard keyboard(host);
  std::vector<std::pair<double, std::string>> seen;
  try {
    for (;;)
      if (auto k = keyboard.pollKey(); !k.empty()) seen.emplace_back(host.now(), k);
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 3);
  }
  return seen;
}

TEST(Script, KeysGapsAndWaits) {
  HeadlessHost host;
  tb::loadScript(host, "ab{gap 0.5}c\n{wait 1}{Enter}{up}{Esc}{Backspace}{Home}{End}{Ins}{Del}{Tab}{Left}{Right}{Down}", ".");
  const auto seen = keyTimes(host);
  using tb::key::extended;
  const std::vector<std::pair<double, std::string>> expected = {
      {0.0, "a"}, {0.1, "b"}, {0.2, "c"}, {1.7, "\r"}, {2.2, extended('H')}, {2.7, "\x1b"},
      {3.2, "\b"}, {3.7, extended('G')}, {4.2, extended('O')}, {4.7, extended('R')},
      {5.2, extended('S')}, {5.7, "\t"}, {6.2, extended('K')}, {6.7, extended('M')},
      {7.2, extended('P')},
  };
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
  paint(1);
  EXPECT_THROW(host.sleepUntil(5), tb::HostStop);
  EXPECT_EQ(dir.read("log.txt"), "0.000000 " + hash(1) + "\n0.500000 " + hash(3) + "\n0.700000 " + hash(1) + "\n");
}

TEST(Script, MalformedScriptsAreRefused) {
  const char* bad[] = {"{gap}", "{gap -1}", "{wait x}", "{wait 1s}", "{bogus}", "ab{Enter",
                       "{sound}", "{frames}", "{Enter now}", "{wait nan}"};
  for (const char* script : bad) {
    HeadlessHost host;
    EXPECT_THROW(tb::loadScript(host, script, "."), std::runtime_error) << script;
  }
}

}  // namespace

/*
 * Checks the simulated host on which the platform tests run, where time is a number that moves
 * only when the program passes or sleeps. Each test schedules keys, actions or an end on its host,
 * then advances the clock with pass(), sleepUntil() or key polling, and the due events fire during
 * that advance. A run finishes by a thrown HostStop whose status tells a script that ran out (3)
 * from a closed host (0).
 */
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
  // Each pass adds 0.0005 s, so 2000 passes add 100 hundredths: 8639990 + 100 wraps at 8640000 to
  // 90.
  EXPECT_EQ(host.timeOfDayHundredths(), 90);  // past midnight
  host.sleepUntil(0.5);                       // never backwards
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
    // The clock reads the event's own time here, not the sleep's target of 10.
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
  // Two passes bring the clock to 0.001, the requested end, but the action due at 0.002 holds the
  // stop back.
  EXPECT_FALSE(done);
  try {
    for (int i = 0; i < 10; ++i) host.pass();
    FAIL() << "no stop";
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 3);
  }
  EXPECT_TRUE(done);
  // The stop is lasting: a later wait throws again.
  EXPECT_THROW(host.sleepUntil(5), tb::HostStop);

  HeadlessHost sleeper;
  sleeper.endAt(2);
  EXPECT_THROW(sleeper.sleepUntil(100), tb::HostStop);
  EXPECT_EQ(sleeper.now(), 2);  // the wait stops where the script ended
}

TEST(HeadlessHost, ClosingStopsAPollingProgramAtOnceWithKeysStillToCome) {
  HeadlessHost host;
  host.closeAt(1);
  host.typeAt(6, "x");
  host.endAt(7);
  tb::Keyboard keyboard(host);
  try {
    for (;;) keyboard.pollKey();
  } catch (const tb::HostStop& stop) {
    EXPECT_EQ(stop.status, 0);
  }
  // Unlike endAt, closeAt does not wait for the key due at 6; the tolerance is two passes.
  EXPECT_NEAR(host.now(), 1, 0.001);
}

TEST(HeadlessHost, StopCutsTheRecordedSound) {
  HeadlessHost host;
  host.speakerPlay(0, 1, 440);
  host.speakerPlay(1, 2, 0);
  host.speakerPlay(2, 3, 880);
  // Cutting at 1.5 leaves the first tone whole, shortens the silent one (1 to 2) to 0.5 and drops
  // the one starting at 2.
  host.speakerStop(1.5);
  const auto tones = host.sounds();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].freq, 440);
  EXPECT_EQ(tones[0].duration, 1);
  EXPECT_EQ(tones[1].freq, 0);
  EXPECT_EQ(tones[1].start, 1);
  EXPECT_EQ(tones[1].duration, 0.5);
}

}  // namespace

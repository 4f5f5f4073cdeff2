#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/clock.h"
#include "platform/headless_host.h"

namespace {

TEST(Clock, TextRoundsAtTheHalfSecond) {
  struct Case {
    long hundredths;
    const char* text;
  };
  // clang-format off
  const Case cases[] = {
      {0, "00:00:00"},
      {4529649, "12:34:56"},  // 12:34:56.49
      {4529650, "12:34:57"},  // 12:34:56.50
      {5950, "00:01:00"},     // carries into the minutes
      {359950, "01:00:00"},   // and into the hours
      {8639949, "23:59:59"},
      {8639950, "24:00:00"},  // no wrap in the last half second of a day
      {8639999, "24:00:00"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(tb::clockTextAt(c.hundredths), c.text) << c.hundredths;
}

TEST(Clock, TheTextFollowsTheTimeOfDayEverySecondAndPastMidnight) {
  tb::HeadlessHost host(8639940);  // 23:59:59.40
  tb::Clock clock(host);
  EXPECT_EQ(clock.clockText(), "23:59:59");
  host.sleepUntil(0.05);
  EXPECT_EQ(clock.clockText(), "23:59:59");
  host.sleepUntil(0.10);
  EXPECT_EQ(clock.clockText(), "24:00:00");
  host.sleepUntil(0.60);
  EXPECT_EQ(clock.clockText(), "00:00:00");
  host.sleepUntil(1.10);
  EXPECT_EQ(clock.clockText(), "00:00:01");
}

TEST(Clock, ReadsTheHostsTimeOfDay) {
  tb::HeadlessHost host(4529649);
  tb::Clock clock(host);
  // 12:34:56.49 lies in BIOS tick 824,691 of the day, which began at 45296.484 s.
  EXPECT_EQ(clock.clockSeconds(), 45296.48f);
  EXPECT_EQ(clock.clockText(), "12:34:56");
  host.sleepUntil(0.01);
  EXPECT_EQ(clock.clockText(), "12:34:57");
}

// The seconds move by BIOS clock ticks of 65,536 / 1,193,182 s (0.0549254 s), read as whole
// hundredths: tick 1 at 0.05, tick 18 at 0.98, the last tick of the day at 86399.96.
TEST(Clock, SecondsStepByClockTicks) {
  struct Case {
    long hundredths;
    float seconds;
  };
  const Case cases[] = {{0, 0}, {5, 0}, {6, 0.05f}, {10, 0.05f}, {11, 0.10f}, {100, 0.98f}, {8639999, 86399.96f}};
  for (const auto& c : cases) {
    tb::HeadlessHost host(c.hundredths);
    EXPECT_EQ(tb::Clock(host).clockSeconds(), c.seconds) << c.hundredths;
  }
  // Through one second the value takes 18 or 19 steps, never one per hundredth.
  tb::HeadlessHost host(4320000);
  tb::Clock clock(host);
  int changes = 0;
  float last = clock.clockSeconds();
  for (int i = 1; i <= 100; ++i) {
    host.sleepUntil(i / 100.0);
    if (clock.clockSeconds() != last) ++changes;
    last = clock.clockSeconds();
  }
  EXPECT_GE(changes, 18);
  EXPECT_LE(changes, 19);
}

// The host's time of day is the computer's local time, also from one second to the next (the
// local time of a second is worked out once, and again when the second changes).
TEST(Clock, TheLocalTimeOfDayFollowsTheComputersClock) {
  auto expected = [] {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return (local.tm_hour * 3600L + local.tm_min * 60L + std::min(local.tm_sec, 59)) * 100;
  };
  for (int i = 0; i < 2; ++i) {
    const long before = expected();
    const long got = tb::localTimeOfDayHundredths();
    const long after = expected();
    // Within the second read just before or just after (midnight between them aside).
    if (after >= before) {
      EXPECT_GE(got, before);
      EXPECT_LT(got, after + 100);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
}

}  // namespace

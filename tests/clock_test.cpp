#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/headless_host.h"

namespace {

TEST(Clock, TextRoundsAtTheHalfSecond) {
  struct Case {
    long hundredths;
    const char* text;
  };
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
  for (const auto& c : cases) EXPECT_EQ(tb::clockTextAt(c.hundredths), c.text) << c.hundredths;
}

TEST(Clock, ReadsTheHostsTimeOfDay) {
  tb::HeadlessHost host(4529649);
  tb::Clock clock(host);
  EXPECT_EQ(clock.clockSeconds(), 45296.49f);
  EXPECT_EQ(clock.clockText(), "12:34:56");
  host.sleepUntil(0.01);
  EXPECT_EQ(clock.clockText(), "12:34:57");
}

}  // namespace

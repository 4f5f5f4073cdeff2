#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tb {

namespace {
constexpr long long kTimerHz = 1193182;           // the PC's timer
constexpr long long kTimerCountsPerTick = 65536;  // timer counts to one BIOS clock tick

long clampToDay(long hundredths) {
  if (hundredths < 0) return 0;
  if (hundredths >= kHundredthsPerDay) return kHundredthsPerDay - 1;
  return hundredths;
}
}  // namespace

Clock::Clock(Host& host) : host_(host) {}

float Clock::clockSeconds() {
  // The time of day moves with the BIOS clock, one tick every 65,536 / 1,193,182 s (about
  // 1/18.2 s): the time of the last tick, in whole hundredths, rounded once to single precision.
  const long long hundredths = clampToDay(host_.timeOfDayHundredths());
  const long long ticks = hundredths * kTimerHz / (kTimerCountsPerTick * 100);
  const long long tickHundredths = ticks * kTimerCountsPerTick * 100 / kTimerHz;
  return static_cast<float>(static_cast<double>(tickHundredths) / 100.0);
}

namespace {
// The seconds round at the half second and carry upwards without a wrap, so the last half
// second of a day reads 24:00:00.
long roundedSecond(long hundredths) {
  hundredths = clampToDay(hundredths);
  return hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0);
}
}  // namespace

const std::string& Clock::clockText() {
  const long second = roundedSecond(host_.timeOfDayHundredths());
  if (second != shownSecond_) {
    text_ = clockTextAt(second * 100);
    shownSecond_ = second;
  }
  return text_;
}

std::string clockTextAt(long hundredths) {
  long seconds = roundedSecond(hundredths);
  const long hours = seconds / 3600;
  seconds %= 3600;
  char text[48];  // room for any long, though hours never pass 24
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, seconds / 60, seconds % 60);
  return text;
}

long localTimeOfDayHundredths() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // The local time of the second is worked out once a second, not on every pass that asks.
  thread_local time_t knownSecond = -1;
  thread_local long knownTimeOfDay = 0;
  if (ts.tv_sec != knownSecond) {
    std::tm local{};
    localtime_r(&ts.tv_sec, &local);
    knownTimeOfDay = (local.tm_hour * 60L + local.tm_min) * 60L + std::min(local.tm_sec, 59);
    knownSecond = ts.tv_sec;
  }
  return knownTimeOfDay * 100 + ts.tv_nsec / 10'000'000;
}

}  // namespace tb

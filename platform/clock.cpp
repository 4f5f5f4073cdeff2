#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tb {

namespace {
constexpr long kHundredthsPerDay = 8640000;

long clampToDay(long hundredths) {
  if (hundredths < 0) return 0;
  if (hundredths >= kHundredthsPerDay) return kHundredthsPerDay - 1;
  return hundredths;
}
}  // namespace

Clock::Clock(Host& host) : host_(host) {}

float Clock::clockSeconds() {
  // The exact value rounded once to single precision.
  return static_cast<float>(static_cast<double>(clampToDay(host_.timeOfDayHundredths())) / 100.0);
}

std::string Clock::clockText() { return clockTextAt(host_.timeOfDayHundredths()); }

std::string clockTextAt(long hundredths) {
  hundredths = clampToDay(hundredths);
  // The seconds round at the half second and carry upwards without a wrap, so the last
  // half second of a day reads 24:00:00.
  long seconds = hundredths / 100 + (hundredths % 100 >= 50 ? 1 : 0);
  const long hours = seconds / 3600;
  seconds %= 3600;
  char text[48];  // room for any long, though hours never pass 24
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", hours, seconds / 60, seconds % 60);
  return text;
}

long localTimeOfDayHundredths() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm local{};
  localtime_r(&ts.tv_sec, &local);
  const long seconds = (local.tm_hour * 60L + local.tm_min) * 60L + std::min(local.tm_sec, 59);
  return seconds * 100 + ts.tv_nsec / 10'000'000;
}

}  // namespace tb

// The time-of-day clock.
#pragma once
#include <string>

#include "platform/host.h"

namespace tb {

// The hundredths of a second in a day: a time of day runs from 0 to one less.
constexpr long kHundredthsPerDay = 8'640'000;

class Clock {
 public:
  explicit Clock(Host& host);
  // Seconds since midnight: hours × 3600 + minutes × 60 + seconds + hundredths / 100, moving
  // in steps of one BIOS clock tick (65,536 / 1,193,182 s).
  float clockSeconds();
  // "HH:MM:SS" with the seconds rounded at the half second (hour 24 just before midnight).
  // Polling loops ask for it on every pass: the text is made again only when it changes, and
  // stays valid until the next call.
  const std::string& clockText();

 private:
  Host& host_;
  long shownSecond_ = -1;  // the rounded second that text_ shows
  std::string text_;
};

// clockText for a time of day given in hundredths since midnight.
std::string clockTextAt(long hundredths);

// The computer's local time of day in hundredths since midnight, for the hosts (a leap second
// stays within the day).
long localTimeOfDayHundredths();

}  // namespace tb

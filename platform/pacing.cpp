#include "platform/pacing.h"

#include <algorithm>

#include "platform/host.h"

namespace tb {

double PassPacer::due(double t) {
  const double due = base_ + static_cast<double>(passes_ - basePasses_) / kPassesPerSecond;
  if (t - due <= kFallBehind) return due;
  base_ = t;
  basePasses_ = passes_;
  return t;
}

void PassPacer::restart(double t) {
  base_ = t;
  basePasses_ = passes_;
}

double PassPacer::at() const { return base_ + static_cast<double>(passes_ - basePasses_) / kPassesPerSecond; }

double RunAhead::sleepUntil(double now, double passDue, bool changed, double soundEnd, double clockChange, bool held) {
  if (!(passDue > now)) return now;  // on time or behind: on with the next pass
  // A new picture shows at its pass's time; the pass that reads a changed time of day runs once
  // it has changed.
  if (changed || (passDue >= clockChange && clockChange > now)) return passDue;
  const double lead = soundEnd > now ? kLead : (held ? kLeadStill : kLeadRest);
  return passDue - now >= lead ? passDue : now;
}

bool RunAhead::skipsWait(double now, double until, bool still, double clockChange) {
  if (!still || !(until > now) || until - now > kWaitLead) return false;
  return !(clockChange > now && until >= clockChange);
}

FramePlanner::FramePlanner(double refreshInterval)
    : interval_(refreshInterval > 0 && refreshInterval < 1 ? refreshInterval : 1.0 / 60) {}

FramePlanner::Step FramePlanner::next(double now, double until, bool precise, std::uint64_t version, double slice) {
  const bool over = !(until > now);  // also for a time that is not a number
  auto sleepTill = [now, slice](double t) { return Step{Action::Sleep, std::min(t, now + slice)}; };
  // The wait ends; the program goes on from its end, and what it draws next is held from there.
  auto finish = [this, until, now] {
    if (until == until) resumed_ = until;
    return Step{Action::Return, now};
  };
  const Step present{Action::Present, now};
  const bool changed = redraw_ || !shownAny_ || version != shown_;
  if (!changed) return over ? finish() : sleepTill(until);
  if (!pendingValid_ || version != pending_) {
    // On the program's time: a program held up draws from where its last wait ended.
    if (!pendingValid_) unshownSince_ = std::min(now, resumed_);
    pending_ = version;
    pendingSince_ = std::min(now, resumed_);
    pendingValid_ = true;
  }
  // Frames at most once a refresh; a little early is allowed for, as clocks and refreshes jitter.
  const double due = lastBegan_ + interval_ * 0.95;
  if (!precise) {
    if (now >= due) return present;
    return over ? finish() : sleepTill(std::min(due, until));
  }
  const double latest = until - cost_ - kMargin;             // the last moment a frame fits
  const bool mustShow = until - pendingSince_ >= interval_;  // held for a refresh at least
  // Frames dearer than the pictures last (a loaded display) would drop every one of a quick run
  // of pictures, and with no frame shown the estimate would never learn that they got cheaper:
  // two refreshes without a frame while the picture changes, and the next is shown all the same.
  // Counted from the program's time: a program held up catches up through its pictures faster
  // than the clock runs, and would otherwise show none of them.
  const bool starved = now - unshownSince_ >= 2 * interval_;
  if (now >= due) {
    if (now <= latest || mustShow || starved) return present;
    return over ? finish() : sleepTill(until);
  }
  if (due <= latest) return sleepTill(due);
  if (mustShow) return now >= latest ? present : sleepTill(latest);
  return over ? finish() : sleepTill(until);
}

void FramePlanner::presented(std::uint64_t version, double began, double ended) {
  // The first frame also maps the window: it says nothing about the frames after it.
  if (frames_++ > 0) cost_ += 0.25 * (std::clamp(ended - began, 0.0, 0.1) - cost_);
  shown_ = version;
  shownAny_ = true;
  redraw_ = false;
  pendingValid_ = false;
  lastBegan_ = began;
}

}  // namespace tb

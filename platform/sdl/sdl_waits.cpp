// The window host's waits: a polling loop's passes run ahead and slept off, the program's
// pauses, and the sleeps between, on the kernel's timer or on the window's events.
#include <SDL.h>
#include <time.h>

#include <cerrno>
#include <cmath>

#include "platform/host.h"
#include "platform/sdl/sdl_host_impl.h"

namespace tb {

// Sleeps until the clock reaches t, on the kernel's timer to the microsecond, without spinning.
void SdlHost::Impl::sleepTill(double t) const {
  const double absolute = start + t;
  if (!(absolute > monotonicSeconds())) return;
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(std::floor(absolute));
  ts.tv_nsec = static_cast<long>((absolute - std::floor(absolute)) * 1e9);
  if (ts.tv_nsec > 999999999) ts.tv_nsec = 999999999;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {}
}

// Sleeps until the clock reaches t or an event of the window comes, whichever is first. Where
// the video driver cannot wait for its events (SDL's dummy driver) it sleeps, as sleepTill.
void SdlHost::Impl::sleepOrEvent(double t, bool exact) {
  if (!eventsWake) {
    sleepTill(t);
    return;
  }
  for (;;) {
    const double left = t - now();
    if (!(left > 0)) return;
    // SDL counts in milliseconds: the last of the time on the kernel's finer timer, where the
    // time must be kept exactly; else the sleep ends within the millisecond after it, in one
    // wake-up instead of two. A short pause of the program sleeps on the kernel's timer alone,
    // in one wake-up too: what the window says meanwhile waits for its end.
    if (exact && left < kPauseOnTimer) {
      sleepTill(t);
      return;
    }
    const double ms = exact ? std::floor(std::min(left - 0.001, kLongestSleep) * 1000)
                            : std::ceil(std::min(left, kLongestSleep) * 1000);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
      reading();
      handle(e);
      pump();
      return;
    }
  }
}

// Waits until the clock reaches until, reading the window's events at least every few
// milliseconds and showing a changed picture when the planner says so.
void SdlHost::Impl::wait(double until, bool precise) { waitFor(until, precise, false, -1); }

// A polling loop's wait until its pass is due: a changed picture is shown no sooner than
// pictureAt, its pass's time, and a key or a click ends the wait at once.
void SdlHost::Impl::waitPass(double until, double pictureAt) { waitFor(until, false, true, pictureAt); }

// The loop under both waits; a pass's wait keeps no exact time (its sleeps end within the
// millisecond after their time, in one wake-up).
void SdlHost::Impl::waitFor(double until, bool precise, bool forPass, double pictureAt) {
  // Where the window's events wake a sleep, they are read as they come: the pause sleeps on.
  const double slice = eventsWake ? kLongestSleep : FramePlanner::kSlice;
  audio.closeIfQuiet(now());
  for (;;) {
    pumpIfDue();
    if (closed) throw HostStop{0};
    endNoticeIfDue();
    if (forPass && inputArrived) return;
    const double t = now();
    if (t < pictureAt && pictureAt <= until) {
      sleepOrEvent(pictureAt, false);
      continue;
    }
    const FramePlanner::Step step = planner.next(t, until, precise, plannedVersion(), slice);
    switch (step.action) {
      case FramePlanner::Action::Present: present(); break;
      case FramePlanner::Action::Sleep: sleepOrEvent(step.until, !forPass); break;
      case FramePlanner::Action::Return: return;
    }
  }
}

// When the time of day's text changes next: at the half second of the wall clock (time zones
// are whole seconds away from it).
double SdlHost::Impl::nextClockChange() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  const double fraction = static_cast<double>(wall.tv_nsec) / 1e9;
  return now() + (fraction < 0.5 ? 0.5 - fraction : 1.5 - fraction);
}

void SdlHost::pass() {
  Impl& h = *impl_;
  if (h.closed) throw HostStop{0};
  const bool batch = h.pacer.pass();
  // A picture drawn again as the screen shows it (pixsmith's preview of a cursor whose frames
  // look alike) is no change: the loop runs ahead as in any still moment.
  const std::uint64_t version = h.plannedVersion();
  const bool changed = version != h.passVersion;
  // A key or a click is answered at once: the picture it changed, in the pass or two after the
  // program took it, is shown without waiting for the pass's time (the passes keep theirs).
  const bool answer = h.answerPasses > 0;
  if (answer) --h.answerPasses;
  if (!batch && !changed && h.pacer.at() < h.clockChange) return;
  const double t = h.now();
  h.passVersion = version;
  const double due = batch ? h.pacer.due(t) : h.pacer.at();
  const bool answering = changed && answer;  // shown now, and the next key taken at once
  // A held click repeats, and a notice ends, on the clock: both keep the short lead.
  const bool held = SDL_GetMouseState(nullptr, nullptr) != 0 || h.noticeUntil >= 0;
  const double until = answering ? t : RunAhead::sleepUntil(t, due, changed, h.audio.soundEnd(), h.clockChange, held);
  if (!batch && !answering && !(until > t)) return;
  h.waitPass(until, changed && !answer ? due : -1);
  if (h.now() >= h.clockChange) h.clockChange = h.nextClockChange();
}

void SdlHost::sleepUntil(double t) {
  Impl& h = *impl_;
  h.catchUp();
  if (RunAhead::skipsWait(h.now(), t, h.still(), h.clockChange)) {
    h.ahead = std::max(h.ahead, t);
    h.pumpIfDue();
    if (h.closed) throw HostStop{0};
  } else {
    h.wait(t, true);
  }
  // Passes after a wait start their own count: the time slept owes the loop nothing.
  h.pacer.restart(h.programNow());
}

}  // namespace tb

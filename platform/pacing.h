// How a real-time host spends the time a program gives it: the pace of polling passes, and when,
// within a wait, a changed picture is shown, planned against the display's refresh. No device and
// no clock here: the host asks with the time it read and does what it is told.
#pragma once
#include <cstdint>

namespace tb {

// Paces a polling loop at kPassesPerSecond: after every batch of passes the host waits until the
// batch is due, so a loop costs a few wake-ups a second instead of a core.
class PassPacer {
 public:
  static constexpr int kBatch = 40;            // passes between two waits, unless a host asks for others
  static constexpr double kFallBehind = 0.05;  // a loop this far behind starts afresh, not in a burst

  explicit PassPacer(int batch = kBatch) : batch_(batch > 0 ? static_cast<unsigned>(batch) : 1u) {}
  // Counts one pass; true when a batch is complete and the host should wait until due().
  bool pass() { return ++passes_ % batch_ == 0; }
  // When the batch just completed is due, the clock reading t (a loop far behind starts afresh).
  double due(double t);
  // Passes after time t start their own count (after a wait the loop owes nothing).
  void restart(double t);
  // When the pass just counted is due, without looking at the clock.
  double at() const;

 private:
  std::uint64_t batch_;
  std::uint64_t passes_ = 0;
  std::uint64_t basePasses_ = 0;
  double base_ = 0;
};

// Whether a polling loop, after a pass, runs on ahead of its passes' times or sleeps until the
// pass is due. Passes cost far less than waking up, so with no key waiting a loop runs ahead and
// sleeps off the lead in one go (a key or a click ends the sleep, and the lead is forgiven); but
// whatever a player could see or hear keeps its time: a changed picture, the time of day's text
// changing at the half second, and the tones while they sound. A still, silent loop wakes only
// for the time of day's text (or its lead of a second); a held mouse button keeps the short lead,
// as the program times a held click's repeats on the clock.
class RunAhead {
 public:
  static constexpr double kLead = 1.0 / 60;  // the most a loop runs ahead while a tone sounds
  static constexpr double kLeadStill = 0.1;  // and in silence while a mouse button is held
  static constexpr double kLeadRest = 1.0;   // and in silence, nothing held

  // The time to sleep until after a pass due at passDue, the clock reading now: a time not after
  // now is no sleep. changed: the picture changed in this pass. soundEnd: where the last tone
  // scheduled ends. clockChange: when the time of day's text changes next. held: a mouse button
  // is down.
  static double sleepUntil(double now, double passDue, bool changed, double soundEnd, double clockChange,
                           bool held = false);

  // The most a pause of the program (the wait for its last tone to end) is let off early.
  static constexpr double kWaitLead = 0.05;
  // Whether a pause until `until`, the clock reading now, ends at once, the program's time
  // moving on to `until` while the clock catches up: a run of short tones costs a wake-up every
  // kWaitLead instead of one a tone, and the tones keep their places on the timeline. Only while
  // the picture stands still (still; a picture drawn after it shows at its time all the same)
  // and never across a change of the time of day's text at clockChange.
  static bool skipsWait(double now, double until, bool still, double clockChange);
};

// Decides, in each moment of a wait, whether to show the picture now, to sleep, or to end the
// wait. A changed picture is shown at most once a refresh interval, at the first moment it is due
// and the rest of the wait has room for it. A picture that the program holds for at least one
// refresh (its pause runs that long) is always shown, a little off the refresh or a little past
// the pause's end if it must: better a frame late than none. That holds for a pause the program
// comes to late, or after its end (a loaded machine held it up): the picture was held from where
// the program's last wait ended, not from the moment it is first seen. Shorter-lived pictures
// are shown when their moment comes, or dropped if the display would not have shown them anyway,
// but never all of them: while the picture keeps changing a frame comes at least every two
// refreshes.
class FramePlanner {
 public:
  static constexpr double kSlice = 0.020;    // the longest sleep between two looks at the window
  static constexpr double kMargin = 0.0005;  // kept free before a precise wait's end

  enum class Action { Present, Sleep, Return };
  struct Step {
    Action action = Action::Return;
    double until = 0;  // for Sleep: when to look again
  };

  // refreshInterval: seconds between two refreshes of the display (1/60 when unknown).
  explicit FramePlanner(double refreshInterval = 1.0 / 60);

  // What to do at time now in a wait until `until`. precise: the program's timing hangs on the
  // wait ending on time (a pause), rather than a polling loop's pacing. version: the picture's
  // change count; a host that must redraw for its own reasons (a resized window) calls redraw().
  // slice: the longest sleep before the window is looked at again (longer where its events end
  // a sleep themselves).
  Step next(double now, double until, bool precise, std::uint64_t version, double slice = kSlice);
  // The window needs its picture drawn again, changed or not.
  void redraw() { redraw_ = true; }
  // A frame was shown: it began and ended at these times (the frame shows the picture of
  // version). Keeps the moving estimate of what showing a frame costs.
  void presented(std::uint64_t version, double began, double ended);

  // Seconds between two refreshes of the display.
  double interval() const { return interval_; }
  // The moving estimate of a frame's cost in seconds: it follows rises and falls alike.
  double cost() const { return cost_; }

 private:
  double interval_;
  double cost_ = 0.002;
  bool shownAny_ = false;
  bool redraw_ = true;
  std::uint64_t shown_ = 0;  // the version on the screen
  bool pendingValid_ = false;
  std::uint64_t pending_ = 0;  // the version waiting to be shown, held since pendingSince_
  double pendingSince_ = 0;
  double resumed_ = -1e9;    // where the last wait ended: the program draws from there on
  double unshownSince_ = 0;  // since when (the program's time) the picture has changed with no frame shown
  double lastBegan_ = -1e9;
  int frames_ = 0;
};

}  // namespace tb

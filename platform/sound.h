// Tones and music on the speaker, as a timeline of entries on the host's clock.
// Foreground: a call first waits for what was queued before it. Background: calls queue
// and wait only while 38 entries are unfinished.
#pragma once
#include <deque>
#include <limits>
#include <string_view>

#include "platform/host.h"

namespace tb {

// One clock tick of the PC timer, in seconds.
constexpr double kTickSeconds = 1.0 / 18.2;

class Sound {
 public:
  explicit Sound(Host& host);

  // One tone of freq hertz (0 silence, 37 to 32767) for duration clock ticks (0 to 65535).
  void tone(float freq, float duration);
  // Plays a string of the music language (notes, rests, O, <, >, L, T, N, MF, MB, MN, ML, MS).
  void playMusic(std::string_view text);
  // Silences the speaker and empties the queue (the end of a program).
  void stop();
  bool foreground() const { return foreground_; }
  int octave() const { return octave_; }

  static constexpr std::size_t kQueueSize = 38;

 private:
  Host& host_;
  bool foreground_ = true;
  int tempo_ = 120;
  int length_ = 4;
  int octave_ = 4;
  int articulation_ = 0;     // 0 normal, 1 legato, 2 staccato
  std::deque<double> ends_;  // end times of the unfinished entries, oldest first
  // Where the timeline's last entry ends; the next entry joins it there.
  double lastEnd_ = -std::numeric_limits<double>::infinity();
  // The program's own time: the clock as it would read had no wait of the host ended late. It
  // runs with the clock between sound calls and moves on to the end of whatever a call waits for.
  double programTime_ = 0;  // as it stood when the last call returned ...
  double returnedAt_ = 0;   // ... at this time on the clock, with the program ...
  double waitingAt_ = 0;    // ... having waited this long to run
  // The program's time when it last went on.
  double wentOnAt_ = -std::numeric_limits<double>::infinity();
  bool timed_ = false;

  // Brings the program's time up to now, at the start of a call that queues: the clock's time
  // since the last call, but for the time the machine did not run the program.
  void beginCall();
  // Notes when the call returns.
  void endCall();
  // Waits until t on the host's clock; the program's time is at least t after it.
  void waitUntil(double t);
  // Waits until everything queued so far has finished.
  void waitForQueue() { waitUntil(lastEnd_); }
  // Puts one entry of units 1/400 s on the timeline, first waiting while the queue is full.
  void queueEntry(int freq, long units);
  // One note (freq 0: a rest) of length n with dots, split by the articulation.
  void queueNote(int freq, int n, int dots);
};

}  // namespace tb

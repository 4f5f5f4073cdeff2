// The PC speaker as a real-time host plays it: a timeline of tones on the host's clock, shared
// between the program's thread and the audio thread, and a synthesis that turns it into samples.
// No device here, so the sound can be checked without one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace tb {

// The PC timer's input clock: the speaker's frequency is this over a whole divisor.
constexpr double kPitHz = 1193182.0;

// One scheduled tone: freq hertz (0 silence) from start to end, in host seconds.
struct SpeakerEntry {
  double start = 0;
  double end = 0;
  int freq = 0;
};

// The frequency the speaker really sounds for a requested one: the timer divides its clock
// by round(kPitHz / freq), at most 65536.
double pitFrequency(int freq);

// Whether freq sounds at all: 0, frequencies of 20 kHz and above (the programs' pauses are
// 30000 Hz) and those above half the sample rate are silence.
bool audible(int freq, int sampleRate);

// The tones waiting to sound, shared between the program's thread and the audio callback.
class SpeakerTimeline {
 public:
  // Adds a tone, however far ahead it starts; it stays until the audio has been taken past it.
  void play(double start, double end, int freq);
  // Cuts every tone from t on: later ones vanish, a sounding one ends at t.
  void stop(double t);
  // Copies the entries that overlap [from, to) into out and drops those that ended before from.
  void take(double from, double to, std::vector<SpeakerEntry>& out);
  // The entries held.
  std::size_t size();

 private:
  std::mutex mutex_;
  std::vector<SpeakerEntry> entries_;
};

// Turns entries into samples: a square wave at the timer's frequency, phase-continuous from tone
// to tone, at a quarter of full scale, through the speaker's gentle filter (a one-pole low-pass
// near 4.5 kHz, then a one-pole high-pass near 120 Hz).
class SpeakerSynth {
 public:
  static constexpr float kLevel = 0.25f;

  explicit SpeakerSynth(int sampleRate);
  int sampleRate() const { return rate_; }

  // Renders count samples, the first at host time t0, one every 1 / sample rate (or every
  // `seconds` of host time). Where entries overlap, the one that started last sounds.
  void render(const std::vector<SpeakerEntry>& entries, double t0, float* out, int count);
  void render(const std::vector<SpeakerEntry>& entries, double t0, double seconds, float* out, int count);

 private:
  // The square wave at the current phase, its edges softened by a polynomial band-limited step
  // so that high tones do not alias into audible whistles.
  double square(double step) const;

  int rate_;
  double lowGain_ = 0;
  double highGain_ = 0;
  double phase_ = 0;
  double low_ = 0;
  double lastLow_ = 0;
  double high_ = 0;
};

// The speaker as an audio device pulls it, buffer by buffer: each buffer's samples belong to the
// host's clock `latency` seconds ago, so that tones queued a little late still sound in full at
// their places. Buffer follows buffer without a seam; where the device's pace and the clock part
// (a device clock a little off, a late callback) the samples step a little faster or slower
// through the clock's time, at most 2 % (the pitch stays), until they are back: no tone is moved
// or lost. It starts afresh only after a long stall.
class SpeakerStream {
 public:
  SpeakerStream(int sampleRate, double latency);
  int sampleRate() const { return synth_.sampleRate(); }
  // A buffer as rendered: the clock time of its first sample, and the clock seconds per sample.
  struct Buffer {
    double start = 0;
    double step = 0;
  };
  // Renders the next count samples from timeline, now being the host's clock as the device asks.
  Buffer render(SpeakerTimeline& timeline, double now, float* out, int count);

 private:
  SpeakerSynth synth_;
  double latency_;
  std::vector<SpeakerEntry> scratch_;  // the entries of one buffer
  double next_ = 0;                    // the clock time of the next sample
  bool started_ = false;
};

}  // namespace tb

// The PC speaker as the window host plays it: a timeline of tones on the host's clock and a
// renderer that turns it into samples. No SDL here, so the sound can be checked without a device.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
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
inline double pitFrequency(int freq) {
  double divisor = std::min(65536.0, std::nearbyint(kPitHz / freq));
  return kPitHz / divisor;
}

// Whether freq sounds at all: 0, frequencies of 20 kHz and above (the programs' pauses are
// 30000 Hz) and those above half the sample rate are silence.
inline bool audible(int freq, int sampleRate) {
  return freq > 0 && freq < 20000 && pitFrequency(freq) <= sampleRate / 2.0;
}

// The tones waiting to sound, shared between the program's thread and the audio callback.
class SpeakerTimeline {
 public:
  // Adds a tone; entries that ended more than a second before start are dropped.
  void play(double start, double end, int freq) {
    if (!(end > start)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const SpeakerEntry& e) { return e.end < start - 1.0; });
    entries_.push_back({start, end, freq});
  }
  // Cuts every tone from t on: later ones vanish, a sounding one ends at t.
  void stop(double t) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const SpeakerEntry& e) { return e.start >= t; });
    for (auto& e : entries_) e.end = std::min(e.end, t);
  }
  // Copies the entries that overlap [from, to) into out and drops those that ended before from.
  void take(double from, double to, std::vector<SpeakerEntry>& out) {
    out.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [&](const SpeakerEntry& e) { return e.end <= from; });
    for (const auto& e : entries_)
      if (e.start < to) out.push_back(e);
  }
  std::size_t size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
  }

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

  explicit SpeakerSynth(int sampleRate) : rate_(sampleRate) {
    const double dt = 1.0 / sampleRate;
    const double pi = 3.14159265358979323846;
    double rcLow = 1.0 / (2 * pi * 4500.0);
    double rcHigh = 1.0 / (2 * pi * 120.0);
    lowGain_ = dt / (rcLow + dt);
    highGain_ = rcHigh / (rcHigh + dt);
  }

  int sampleRate() const { return rate_; }

  // Renders count samples, the first at host time t0, one every 1 / sample rate. Where entries
  // overlap, the one that started last sounds.
  void render(const std::vector<SpeakerEntry>& entries, double t0, float* out, int count) {
    for (int i = 0; i < count; ++i) {
      double t = t0 + static_cast<double>(i) / rate_;
      const SpeakerEntry* active = nullptr;
      for (const auto& e : entries)
        if (e.start <= t && t < e.end && (!active || e.start >= active->start)) active = &e;
      double x = 0;
      if (active && audible(active->freq, rate_)) {
        double step = pitFrequency(active->freq) / rate_;
        x = square(step);
        phase_ += step;
        phase_ -= std::floor(phase_);
      }
      low_ += lowGain_ * (x - low_);
      high_ = highGain_ * (high_ + low_ - lastLow_);
      lastLow_ = low_;
      out[i] = static_cast<float>(high_);
    }
  }

 private:
  // The square wave at the current phase, its edges softened by a polynomial band-limited step
  // so that high tones do not alias into audible whistles.
  double square(double step) const {
    double value = phase_ < 0.5 ? kLevel : -kLevel;
    value += kLevel * blep(phase_, step);
    double shifted = phase_ + 0.5;
    shifted -= std::floor(shifted);
    value -= kLevel * blep(shifted, step);
    return value;
  }
  static double blep(double t, double dt) {
    if (t < dt) {
      t /= dt;
      return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
      t = (t - 1.0) / dt;
      return t * t + t + t + 1.0;
    }
    return 0;
  }

  int rate_;
  double lowGain_ = 0;
  double highGain_ = 0;
  double phase_ = 0;
  double low_ = 0;
  double lastLow_ = 0;
  double high_ = 0;
};

}  // namespace tb

/*
 * Turns tones queued on one thread into samples pulled by another. SpeakerStream::render chooses
 * the stretch of host time a buffer covers, copies the tones overlapping it out of the timeline,
 * then synthesises from that copy, so the mutex is not held while samples are worked out. Phase,
 * filter and clock state carry over between buffers without a lock, so one stream's buffers must
 * be rendered one at a time, in order.
 */
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

namespace tb {

double pitFrequency(int freq) {
  // For 440 Hz, 1193182 / 440 = 2711.8 rounds to 2712, which sounds at about 439.96 Hz. Requests
  // of 18 Hz or less reach the cap and give about 18.2 Hz.
  double divisor = std::min(65536.0, std::nearbyint(kPitHz / freq));
  return kPitHz / divisor;
}

bool audible(int freq, int sampleRate) { return freq > 0 && freq < 20000 && pitFrequency(freq) <= sampleRate / 2.0; }

void SpeakerTimeline::play(double start, double end, int freq) {
  // The negated test also turns away NaN times.
  if (!(end > start)) return;
  std::lock_guard<std::mutex> lock(mutex_);
  entries_.push_back({start, end, freq});
}

void SpeakerTimeline::stop(double t) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Erasing first leaves only tones that start before t, so the trim below cannot put an end at or
  // before its start.
  std::erase_if(entries_, [&](const SpeakerEntry& e) { return e.start >= t; });
  for (auto& e : entries_) e.end = std::min(e.end, t);
}

void SpeakerTimeline::take(double from, double to, std::vector<SpeakerEntry>& out) {
  out.clear();
  std::lock_guard<std::mutex> lock(mutex_);
  // Judged by from, not to: a tone running past this buffer stays for the next take.
  std::erase_if(entries_, [&](const SpeakerEntry& e) { return e.end <= from; });
  for (const auto& e : entries_)
    if (e.start < to) out.push_back(e);
}

std::size_t SpeakerTimeline::size() {
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

SpeakerSynth::SpeakerSynth(int sampleRate) : rate_(sampleRate) {
  const double dt = 1.0 / sampleRate;
  const double pi = 3.14159265358979323846;
  double rcLow = 1.0 / (2 * pi * 4500.0);
  double rcHigh = 1.0 / (2 * pi * 120.0);
  lowGain_ = dt / (rcLow + dt);
  highGain_ = rcHigh / (rcHigh + dt);
}

void SpeakerSynth::render(const std::vector<SpeakerEntry>& entries, double t0, float* out, int count) {
  render(entries, t0, 1.0 / rate_, out, count);
}

void SpeakerSynth::render(const std::vector<SpeakerEntry>& entries, double t0, double seconds, float* out, int count) {
  // Silence once the filter has rung out: nothing to work out.
  if (entries.empty() && std::abs(low_) < 1e-12 && std::abs(high_) < 1e-12) {
    std::fill(out, out + count, 0.0f);
    low_ = lastLow_ = high_ = 0;
    return;
  }
  // The tone under way changes a few times a buffer at most: its pitch is worked out once.
  const SpeakerEntry* last = nullptr;
  bool sounds = false;
  double step = 0;
  for (int i = 0; i < count; ++i) {
    double t = t0 + static_cast<double>(i) * seconds;
    const SpeakerEntry* active = nullptr;
    for (const auto& e : entries)
      if (e.start <= t && t < e.end && (!active || e.start >= active->start)) active = &e;
    if (active != last) {
      last = active;
      sounds = active && audible(active->freq, rate_);
      // Uses rate_, not seconds, so stretching the clock time per sample leaves the pitch alone.
      if (sounds) step = pitFrequency(active->freq) / rate_;
    }
    double x = 0;
    if (sounds) {
      x = square(step);
      phase_ += step;
      // square and blep need the phase in [0, 1). During silence it stands still, and the next
      // tone goes on from there.
      phase_ -= std::floor(phase_);
    }
    low_ += lowGain_ * (x - low_);
    high_ = highGain_ * (high_ + low_ - lastLow_);
    lastLow_ = low_;
    out[i] = static_cast<float>(high_);
  }
}

namespace {

// The polynomial band-limited step's correction at phase t for a step of dt.
double blep(double t, double dt) {
  // Goes from -1 at the edge to 0 one step later; the branch below rises from 0 to 1 just before
  // it.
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

}  // namespace

double SpeakerSynth::square(double step) const {
  double value = phase_ < 0.5 ? kLevel : -kLevel;
  value += kLevel * blep(phase_, step);
  // The falling edge lies half a cycle on, hence the shifted phase and the subtraction.
  double shifted = phase_ + 0.5;
  shifted -= std::floor(shifted);
  value -= kLevel * blep(shifted, step);
  return value;
}

SpeakerStream::SpeakerStream(int sampleRate, double latency) : synth_(sampleRate), latency_(latency) {
  scratch_.reserve(64);
}

SpeakerStream::Buffer SpeakerStream::render(SpeakerTimeline& timeline, double now, float* out, int count) {
  const double nominal = 1.0 / synth_.sampleRate();
  const double behind = now - latency_ - next_;
  // Ahead of the clock (a device pulling early) the buffer would hold tones not yet queued.
  if (!started_ || behind > 0.25 || behind < -0.03) {
    next_ = now - latency_;
    started_ = true;
  }
  // Back to the clock within about a second: 1 % faster for every 10 ms behind, at most 2 %.
  const double step = nominal * (1.0 + std::clamp(now - latency_ - next_, -0.02, 0.02));
  const Buffer buffer{next_, step};
  timeline.take(next_, next_ + count * step, scratch_);
  synth_.render(scratch_, next_, step, out, count);
  // Must advance by the same span that take was given, or tones would be skipped or repeated
  // between buffers.
  next_ += count * step;
  return buffer;
}

}  // namespace tb

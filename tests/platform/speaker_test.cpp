// The speaker as the real-time hosts play it: the timeline of tones and its synthesis, checked
// sample by sample without a sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/headless_host.h"
#include "platform/sound.h"
#include "platform/speaker.h"

namespace {

constexpr int kRate = 48000;

std::vector<float> renderSpan(tb::SpeakerSynth& synth, const std::vector<tb::SpeakerEntry>& entries, double from,
                              double seconds) {
  std::vector<float> out(static_cast<std::size_t>(seconds * kRate));
  synth.render(entries, from, out.data(), static_cast<int>(out.size()));
  return out;
}

int signChanges(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

float peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
  float m = 0;
  for (std::size_t i = from; i < to; ++i) m = std::max(m, std::abs(s[i]));
  return m;
}

TEST(SpeakerSynth, SoundsTheTimersFrequency) {
  struct Case {
    int freq;
    double sounds;
  };
  for (const Case& c : {Case{1000, 1193182.0 / 1193}, Case{37, 1193182.0 / 32248}, Case{440, 1193182.0 / 2712},
                        Case{18, 1193182.0 / 65536}})
    EXPECT_DOUBLE_EQ(tb::pitFrequency(c.freq), c.sounds) << c.freq;
}

TEST(SpeakerSynth, PausesAndTonesBeyondTheRateAreSilence) {
  struct Case {
    int freq;
    int rate;
    bool audible;
  };
  for (const Case& c :
       {Case{0, 48000, false}, Case{37, 48000, true}, Case{19999, 48000, true}, Case{20000, 48000, false},
        Case{30000, 48000, false}, Case{10000, 22050, true}, Case{11000, 22050, false}})
    EXPECT_EQ(tb::audible(c.freq, c.rate), c.audible) << c.freq << " at " << c.rate;

  tb::SpeakerSynth synth(kRate);
  auto pause = renderSpan(synth, {{0, 1, 30000}}, 0, 1);
  EXPECT_EQ(peak(pause, 0, pause.size()), 0.0f);
}

TEST(SpeakerSynth, ASquareWaveAtAQuarterOfFullScale) {
  tb::SpeakerSynth synth(kRate);
  auto s = renderSpan(synth, {{0, 1, 1000}}, 0, 1);
  // Two sign changes a period, once the high-pass has settled.
  EXPECT_NEAR(signChanges(s, kRate / 2, s.size()), 1000, 3);
  float top = peak(s, kRate / 2, s.size());
  EXPECT_GT(top, 0.2f);
  EXPECT_LT(top, 0.3f);
}

// A tone sounds from the sample at its start up to, not including, the sample at its end: samples
// 1/1024 s apart, a tone from sample 8 to sample 16, against one a sample longer or later.
TEST(SpeakerSynth, AToneSoundsFromItsStartSampleToBeforeItsEndSample) {
  constexpr double kStep = 1.0 / 1024;
  auto render = [](double start, double end) {
    tb::SpeakerSynth synth(48000);
    std::vector<float> out(32);
    synth.render({{start, end, 300}}, 0, kStep, out.data(), static_cast<int>(out.size()));
    return out;
  };
  const auto tone = render(8 * kStep, 16 * kStep);
  const auto longer = render(8 * kStep, 17 * kStep);
  const auto later = render(9 * kStep, 16 * kStep);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(tone[static_cast<std::size_t>(i)], 0.0f) << i;
  // The start's own sample sounds (its band-limited edge is half way, 0, so the next sample shows
  // the tone a sample ahead of one started a sample later).
  EXPECT_NE(tone[9], later[9]);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(tone[static_cast<std::size_t>(i)], longer[static_cast<std::size_t>(i)]) << i;
  EXPECT_NE(tone[16], longer[16]);  // the end's own sample is silent
}

// The speaker's voice: its cone follows the square wave through a low-pass of 4.5 kHz and a
// high-pass of 120 Hz. A step of the wave through that pair of filters is, in continuous time,
// level * th / (th - tl) * (exp(-t / th) - exp(-t / tl)); at 4 MHz the samples follow it closely,
// so a filter at another frequency (4 kHz, 150 Hz) shows at its rise or in its decay.
TEST(SpeakerSynth, AStepRisesAndDecaysAsTheSpeakersTwoFiltersDo) {
  constexpr int kFine = 4000000;
  const double pi = std::acos(-1.0);
  const double tl = 1 / (2 * pi * 4500), th = 1 / (2 * pi * 120);
  auto model = [&](double t) {
    return tb::SpeakerSynth::kLevel * th / (th - tl) * (std::exp(-t / th) - std::exp(-t / tl));
  };
  tb::SpeakerSynth synth(kFine);
  // 37 Hz: its first half period, 13.5 ms, is one level, a step.
  std::vector<float> out(kFine / 200);
  synth.render({{0, 1, 37}}, 0, out.data(), static_cast<int>(out.size()));
  for (double t : {tl / 2, tl, 3 * tl, th / 2, th, 3 * th}) {
    const auto i = static_cast<std::size_t>(std::nearbyint(t * kFine));
    EXPECT_NEAR(out[i], model(t), 0.005 * tb::SpeakerSynth::kLevel) << "at " << t * 1e6 << " us";
  }
}

TEST(SpeakerSynth, BuffersJoinWithoutASeam) {
  // One buffer or many, tone changes inside a buffer or at its edge: the same samples.
  std::vector<tb::SpeakerEntry> tune{{0, 0.10001, 523}, {0.10001, 0.13001, 30000}, {0.13001, 0.3, 1047}};
  tb::SpeakerSynth whole(kRate);
  auto once = renderSpan(whole, tune, 0, 0.3);
  tb::SpeakerSynth pieces(kRate);
  std::vector<float> joined;
  const int frames = 1000;
  for (int i = 0; i * frames < static_cast<int>(once.size()); ++i) {
    auto part = renderSpan(pieces, tune, static_cast<double>(i * frames) / kRate, frames / double(kRate));
    joined.insert(joined.end(), part.begin(), part.end());
  }
  joined.resize(once.size());
  for (std::size_t i = 0; i < once.size(); ++i) ASSERT_NEAR(joined[i], once[i], 1e-6) << i;
}

// The headless clock with the speaker played as a window plays it: what Sound queues goes on a
// timeline, and the audio is taken from it and rendered in device-sized buffers as time passes.
class AudibleHost : public tb::HeadlessHost {
 public:
  void speakerPlay(double start, double end, int freq) override {
    HeadlessHost::speakerPlay(start, end, freq);
    timeline.play(start, end, freq);
  }
  void sleepUntil(double t) override {
    HeadlessHost::sleepUntil(t);
    const int frames = 1024;
    while (static_cast<double>(audio.size() + frames) / kRate <= now()) {
      const double t0 = static_cast<double>(audio.size()) / kRate;
      timeline.take(t0, t0 + frames / double(kRate), scratch);
      audio.resize(audio.size() + frames);
      synth.render(scratch, t0, audio.data() + audio.size() - frames, frames);
    }
  }
  tb::SpeakerTimeline timeline;
  tb::SpeakerSynth synth{kRate};
  std::vector<tb::SpeakerEntry> scratch;
  std::vector<float> audio;
};

TEST(SpeakerTimeline, AWholeTuneQueuedAtOnceSoundsEveryNote) {
  // The title jingle: all its entries are on the timeline before the first one sounds, the
  // last rest more than a second ahead.
  AudibleHost host;
  tb::Sound sound(host);
  sound.playMusic("<<<C8D8E16F16P16>C4<>>>");
  sound.tone(30000, 1);  // a pause after it, so the tune's end is rendered too
  struct Note {
    double start, length;
    int freq;
  };
  const Note notes[] = {
      {0, 0.21875, 131}, {0.25, 0.21875, 147}, {0.5, 0.109375, 165}, {0.625, 0.109375, 175}, {0.875, 0.4375, 262}};
  for (const Note& n : notes) {
    // Two sign changes a period over the note's steady middle.
    const auto from = static_cast<std::size_t>((n.start + 0.01) * kRate);
    const auto to = static_cast<std::size_t>((n.start + n.length - 0.01) * kRate);
    ASSERT_LE(to, host.audio.size());
    const double heard = signChanges(host.audio, from, to) / 2.0 / (static_cast<double>(to - from) / kRate);
    EXPECT_NEAR(heard, tb::pitFrequency(n.freq), 0.03 * n.freq) << n.freq << " Hz at " << n.start;
    // The silent eighth after each note is silent once the filter has rung out.
    const auto quiet = static_cast<std::size_t>((n.start + n.length + 0.008) * kRate);
    EXPECT_LT(peak(host.audio, quiet, quiet + kRate / 200), 0.01f) << "after " << n.freq << " Hz";
  }
}

TEST(SpeakerStream, BuffersPlayTheClockALatencyAgoSoLateTonesStillSoundInFull) {
  tb::SpeakerStream stream(kRate, 0.05);
  tb::SpeakerTimeline timeline;
  timeline.play(0.10, 0.20, 1000);
  std::vector<float> audio;
  std::vector<tb::SpeakerStream::Buffer> buffers;
  const int frames = 1024;
  double now = 0.05;
  for (int k = 0; audio.size() < static_cast<std::size_t>(0.5 * kRate); ++k) {
    now = 0.05 + static_cast<double>(k * frames) / kRate;
    // Queued when the clock is already 25 ms past the tone's start.
    if (now >= 0.325 && now < 0.325 + frames / double(kRate)) timeline.play(0.30, 0.40, 2000);
    audio.resize(audio.size() + frames);
    buffers.push_back(stream.render(timeline, now, audio.data() + audio.size() - frames, frames));
  }
  EXPECT_NEAR(buffers[0].start, 0.0, 1e-9);
  for (std::size_t k = 1; k < buffers.size(); ++k) {
    EXPECT_NEAR(buffers[k].start, buffers[k - 1].start + frames * buffers[k - 1].step, 1e-12);
    EXPECT_NEAR(buffers[k].step, 1.0 / kRate, 1e-12);
  }
  auto heard = [&](double from, double to) {
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    return signChanges(audio, a, b) / 2.0 / (to - from);
  };
  EXPECT_NEAR(heard(0.105, 0.195), 1000, 25);
  EXPECT_NEAR(heard(0.305, 0.395), 2000, 25);
  EXPECT_LT(peak(audio, static_cast<std::size_t>(0.21 * kRate), static_cast<std::size_t>(0.29 * kRate)), 0.01f);

  // A callback a tenth of a second late goes on where the sound was, without a seam and with
  // nothing lost, stepping 2 % faster through the clock until it is back; a stall of half a
  // second starts afresh.
  float out[frames];
  const double gap = frames / double(kRate);
  now += gap + 0.1;
  tb::SpeakerStream::Buffer b = stream.render(timeline, now, out, frames);
  EXPECT_NEAR(b.start, buffers.back().start + frames * buffers.back().step, 1e-12);
  EXPECT_NEAR(b.step, 1.02 / kRate, 1e-12);
  int back = 0;
  for (; back < 400; ++back) {
    now += gap;
    const tb::SpeakerStream::Buffer next = stream.render(timeline, now, out, frames);
    EXPECT_NEAR(next.start, b.start + frames * b.step, 1e-12);
    b = next;
    if (std::abs(now - 0.05 - b.start) < 0.001) break;
  }
  EXPECT_GT(back, 100);  // 2 % of 21 ms a buffer: some five seconds for 0.1 s
  EXPECT_LT(back, 400);
  now += 0.5;
  EXPECT_NEAR(stream.render(timeline, now, out, frames).start, now - 0.05, 1e-9);
}

TEST(SpeakerTimeline, StopCutsTheSoundingToneAndDropsLaterOnes) {
  tb::SpeakerTimeline timeline;
  timeline.play(0.0, 1.0, 1000);
  timeline.play(1.0, 2.0, 2000);
  timeline.play(0.5, 0.5, 3000);  // empty: never kept
  timeline.stop(0.25);
  std::vector<tb::SpeakerEntry> got;
  timeline.take(0, 10, got);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].freq, 1000);
  EXPECT_DOUBLE_EQ(got[0].end, 0.25);

  tb::SpeakerSynth synth(kRate);
  auto s = renderSpan(synth, got, 0, 0.5);
  EXPECT_GT(peak(s, 0, kRate / 4), 0.2f);
  EXPECT_LT(peak(s, kRate / 4 + kRate / 50, s.size()), 0.001f);  // rings out within 20 ms

  timeline.take(0.3, 0.4, got);  // taking past an entry's end forgets it
  EXPECT_TRUE(got.empty());
  EXPECT_EQ(timeline.size(), 0u);
}

}  // namespace

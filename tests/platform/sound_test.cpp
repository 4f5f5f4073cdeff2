#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/fatal.h"
#include "platform/headless_host.h"
#include "platform/pacing.h"
#include "platform/sound.h"

namespace {

using tb::HeadlessHost;
using tb::Sound;

// The recorded entries as (frequency, units of 1/400 s), checking that they follow on
// without gaps.
std::vector<std::pair<int, long>> entries(const HeadlessHost& host) {
  std::vector<std::pair<int, long>> out;
  double end = 0;
  for (const auto& t : host.sounds()) {
    EXPECT_NEAR(t.start, end, 1e-9);
    end = t.start + t.duration;
    out.emplace_back(t.freq, std::lround(t.duration * 400));
  }
  return out;
}

std::vector<std::pair<int, long>> play(std::string_view music) {
  HeadlessHost host;
  Sound sound(host);
  sound.playMusic(music);
  return entries(host);
}

using E = std::vector<std::pair<int, long>>;

TEST(Music, LengthsDotsTempoArticulation) {
  struct Case {
    const char* music;
    E expected;
  };
  // clang-format off
  const Case cases[] = {
      {"C", {{1047, 175}, {0, 25}}},  // quarter at 120: 0.5 s, 7/8 sounding
      {"A", {{1760, 175}, {0, 25}}},
      {"ML C", {{1047, 200}}},
      {"MS C", {{1047, 150}, {0, 50}}},
      {"C.", {{1047, 262}, {0, 38}}},   // 300 units
      {"C..", {{1047, 306}, {0, 44}}},  // 350 units
      {"L8 C", {{1047, 87}, {0, 13}}},
      {"C64", {{1047, 10}, {0, 2}}},    // 12.5 units truncated
      {"C16.", {{1047, 65}, {0, 10}}},  // 75 units
      {"T255 C", {{1047, 82}, {0, 12}}},
      {"T32 C1", {{1047, 2625}, {0, 375}}},
      {"P16", {{0, 50}}},
      {"L2 N0", {{0, 400}}},
      {"ML N1 N84 N58", {{65, 200}, {7902, 200}, {1760, 200}}},
      {"ML O0C O6B O6A O3A", {{65, 200}, {7902, 200}, {7040, 200}, {880, 200}}},
      {"ML C# C+ D- E- G#", {{1109, 200}, {1109, 200}, {1109, 200}, {1245, 200}, {1661, 200}}},
      {"ML O6 >C O0 <C", {{4186, 200}, {65, 200}}},  // < and > stop at the ends
      {"ml c\td  e8", {{1047, 200}, {1175, 200}, {1319, 100}}},
      {"MB MF MN", {}},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(play(c.music), c.expected) << c.music;
}

TEST(Music, StatePersistsBetweenCalls) {
  HeadlessHost host;
  Sound sound(host);
  sound.playMusic("T240 ML O2 L8");
  sound.playMusic("C");
  EXPECT_EQ(entries(host), (E{{262, 50}}));
  EXPECT_EQ(sound.octave(), 2);
}

TEST(Music, TitleJingleLastsAndKeepsTheOctave) {
  HeadlessHost host;
  Sound sound(host);
  sound.playMusic("<<<C8D8E16F16P16>C4<>>>");
  EXPECT_NEAR(host.now(), 1.375, 1e-9);
  EXPECT_EQ(sound.octave(), 4);
  EXPECT_EQ(
      entries(host),
      (E{{131, 87}, {0, 13}, {147, 87}, {0, 13}, {165, 43}, {0, 7}, {175, 43}, {0, 7}, {0, 50}, {262, 175}, {0, 25}}));
}

TEST(Music, BadStringsAreIllegalFunctionCalls) {
  const char* bad[] = {
      "B#", "E#", "C-", "F-", "B+",  "H",   "C0",   "C65", "P",  "P0", "P65", "P4.", "N85",
      "N",  "O7", "O",  "L0", "L65", "T31", "T256", "M",   "MX", "X",  "C,D", "=",   "C99999999999999999999"};
  for (const char* music : bad) {
    HeadlessHost host;
    Sound sound(host);
    try {
      sound.playMusic(music);
      ADD_FAILURE() << music << " played";
    } catch (const tb::FatalError& e) {
      EXPECT_EQ(e.text, "Illegal function call") << music;
      EXPECT_EQ(e.location.offset, tb::where::playMusic.offset) << music;
    }
  }
}

TEST(Tone, RangesOfFrequencyAndDuration) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float freq, duration;
    bool legal;
  };
  // clang-format off
  const Case cases[] = {
      {0, 1, true},      {37, 1, true},      {32767, 1, true}, {36.6f, 1, true},
      {1, 1, false},     {36, 1, false},     {-1, 1, false},   {32768, 1, false},
      {nan, 1, false},   {inf, 1, false},    {440, -1, false}, {440, 65536, false},
      {440, nan, false}, {440, inf, false},  {440, 65535, true}, {30000, 0.04f, true},
  };
  // clang-format on
  for (const auto& c : cases) {
    HeadlessHost host;
    Sound sound(host);
    sound.playMusic("MB");
    try {
      sound.tone(c.freq, c.duration);
      EXPECT_TRUE(c.legal) << c.freq << " " << c.duration;
    } catch (const tb::FatalError& e) {
      EXPECT_FALSE(c.legal) << c.freq << " " << c.duration;
      EXPECT_EQ(e.text, "Illegal function call");
      EXPECT_EQ(e.location.offset, tb::where::tone.offset);
    }
  }
}

TEST(Tone, DurationUnits) {
  struct Case {
    float ticks;
    long units;  // 0: nothing plays
  };
  const Case cases[] = {{0.02f, 0}, {0.03f, 1}, {0.04f, 1}, {0.05f, 1}, {0.1f, 2},
                        {0.5f, 11}, {1, 22},    {18, 396},  {20, 440},  {65535, 65535}};
  for (const auto& c : cases) {
    HeadlessHost host;
    Sound sound(host);
    sound.tone(440, c.ticks);
    EXPECT_EQ(entries(host), (c.units ? E{{440, c.units}} : E{})) << c.ticks;
  }
}

TEST(Tone, ForegroundWaitsOnlyForWhatCameBefore) {
  HeadlessHost host;
  Sound sound(host);
  sound.tone(1000, 18);
  EXPECT_EQ(host.now(), 0);  // returns while the tone sounds
  sound.tone(2000, 18);
  EXPECT_NEAR(host.now(), 0.99, 1e-9);
  EXPECT_EQ(entries(host), (E{{1000, 396}, {2000, 396}}));
}

TEST(Tone, BackgroundWaitsWhenThe38EntriesAreUnfinished) {
  HeadlessHost host;
  Sound sound(host);
  sound.playMusic("MB");
  for (int i = 0; i < 38; ++i) sound.tone(1000, 1);
  EXPECT_EQ(host.now(), 0);
  sound.tone(1000, 1);  // the 39th waits for the oldest
  EXPECT_NEAR(host.now(), 0.055, 1e-9);
  sound.playMusic("C");  // a background note waits for room too, then returns
  EXPECT_NEAR(host.now(), 0.165, 1e-9);
  EXPECT_EQ(entries(host).size(), 41u);
}

TEST(Tone, ZeroDurationStopsAndEmptiesTheQueue) {
  HeadlessHost host;
  Sound sound(host);
  sound.playMusic("MB");
  for (int i = 0; i < 38; ++i) sound.tone(1000, 1);
  host.sleepUntil(0.1);
  sound.tone(1000, 0);
  sound.tone(500, 1);  // starts now, not behind the cut queue
  const auto tones = host.sounds();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_NEAR(tones[1].duration, 0.045, 1e-9);
  EXPECT_EQ(tones[2].freq, 500);
  EXPECT_NEAR(tones[2].start, 0.1, 1e-9);
  EXPECT_EQ(host.now(), 0.1);
}

TEST(Tone, ShortForegroundTonesDoNotDrift) {
  // 1,480 tones of one unit each, with a pass between calls and now and then a caller that
  // comes back a millisecond late: the timeline stays contiguous at 3.70 s.
  HeadlessHost host;
  Sound sound(host);
  for (int i = 0; i < 1480; ++i) {
    sound.tone(i % 2 ? 1000 : 30000, 0.05f);
    host.pass();
    if (i % 100 == 99) host.sleepUntil(host.now() + 0.003);
  }
  const auto tones = host.sounds();
  ASSERT_EQ(tones.size(), 1480u);
  EXPECT_NEAR(tones.back().start + tones.back().duration, 3.70, 1e-9);
  entries(host);  // no gaps
}

// The headless clock, but every wait ends `late` seconds after the time asked for, as on a
// loaded machine.
class OversleepingHost : public HeadlessHost {
 public:
  explicit OversleepingHost(double lateBy) : late(lateBy) {}
  void sleepUntil(double t) override { HeadlessHost::sleepUntil(t + late); }
  double late;
};

TEST(Tone, AWaitThatEndsLateCatchesUpInsteadOfSlipping) {
  // The siren's run of one-unit tones with every wait 10 ms late: the tones keep their places,
  // one after the other from 0 on, and the run ends on time (but for the last wake).
  OversleepingHost host(0.010);
  Sound sound(host);
  for (int i = 0; i < 400; ++i) sound.tone(static_cast<float>(1000 + i), 0.05f);
  const auto tones = host.sounds();
  ASSERT_EQ(tones.size(), 400u);
  entries(host);  // no gaps
  EXPECT_NEAR(tones.back().start, 399 * 0.0025, 1e-9);
  EXPECT_LT(host.now(), 1.0 + 0.011);
  // A wait a quarter of a second late is a stall, not a delay to make up for: the next tone
  // starts when called.
  OversleepingHost stalled(0.25);
  Sound slow(stalled);
  slow.tone(1000, 0.05f);
  slow.tone(1000, 0.05f);
  EXPECT_NEAR(stalled.sounds().back().start, 0.2525, 1e-9);
}

// The headless clock, with the pauses a picture standing still lets off early as the window
// host lets them off: the program's time (now) moves on to the pause's end while the clock
// stays, and the clock is slept forward only when the lead grows past RunAhead::kWaitLead.
class LeadingHost : public HeadlessHost {
 public:
  double now() override { return std::max(HeadlessHost::now(), ahead); }
  void sleepUntil(double t) override {
    if (tb::RunAhead::skipsWait(HeadlessHost::now(), t, true, 1e9)) {
      ahead = std::max(ahead, t);
      return;
    }
    ++wakes;
    HeadlessHost::sleepUntil(t);
  }
  double ahead = 0;
  int wakes = 0;
};

TEST(Tone, PausesLetOffEarlyKeepEveryToneInItsPlace) {
  // The siren's run of 2.5 ms tones, then a foreground jingle and a tone after it: every entry
  // as a host that sleeps each pause out has it, for a wake-up every 50 ms instead of each tone.
  auto play = [](HeadlessHost& host) {
    Sound sound(host);
    for (int i = 0; i < 400; ++i) sound.tone(static_cast<float>(1000 + i), 0.05f);
    sound.playMusic("C8D8");
    sound.playMusic("MB");
    sound.tone(2000, 1);
    return host.sounds();
  };
  HeadlessHost exact;
  LeadingHost leading;
  const auto want = play(exact);
  const auto got = play(leading);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].start, want[i].start, 1e-9) << i;
    EXPECT_NEAR(got[i].duration, want[i].duration, 1e-9) << i;
    EXPECT_EQ(got[i].freq, want[i].freq) << i;
  }
  // One a lead through the siren, and one for the jingle's longer pause.
  EXPECT_LE(leading.wakes, 1.0 / tb::RunAhead::kWaitLead + 3);
  EXPECT_GE(leading.wakes, 1.0 / (tb::RunAhead::kWaitLead + 0.0025));
  EXPECT_NEAR(leading.now(), exact.now(), 1e-9);
}

TEST(Tone, TimeTheMachineRanOthersIsNotTheProgramsOwn) {
  // Between two tones the program draws for 20 ms of the clock. Spent drawing, that is a gap of
  // 17.5 ms after a 2.5 ms tone; spent waiting for a busy machine to run it, the tone still
  // follows on.
  struct BusyHost : HeadlessHost {
    double waiting = 0;
    double waitingToRun() override { return waiting; }
  };
  for (bool preempted : {false, true}) {
    BusyHost host;
    Sound sound(host);
    sound.tone(1000, 0.05f);
    host.sleepUntil(0.02);
    if (preempted) host.waiting += 0.0195;
    sound.tone(2000, 0.05f);
    EXPECT_NEAR(host.sounds().back().start, preempted ? 0.0025 : 0.02, 1e-9) << preempted;
  }
}

TEST(Tone, APauseOverBeforeTheProgramCameToItStillGoesToTheHost) {
  // The intro's 55 ms pauses on a loaded machine, the program held up so that it comes to the
  // wait for a pause's end after it: once by the machine running others for 80 ms just after
  // the pause began, once by the wait for the pause before ending 60 ms late. The host still
  // hears of that wait (to show the picture drawn before it), and the pauses still follow on.
  struct HeldHost : HeadlessHost {
    double waiting = 0, oversleep = 0;
    std::vector<double> waits;
    double waitingToRun() override { return waiting; }
    void sleepUntil(double t) override {
      waits.push_back(t);
      HeadlessHost::sleepUntil(t + oversleep);
    }
  };
  {
    HeldHost host;
    Sound sound(host);
    sound.tone(30000, 1);  // 0 to 0.055 s
    for (int i = 0; i < 160; ++i) host.pass();
    host.waiting += 0.08;
    sound.tone(30000, 1);
    EXPECT_EQ(host.waits, std::vector<double>{0.055});
    EXPECT_NEAR(host.sounds().back().start, 0.055, 1e-9);
  }
  {
    HeldHost host;
    host.oversleep = 0.06;
    Sound sound(host);
    for (int i = 0; i < 3; ++i) sound.tone(30000, 1);  // the second returns at 0.115 s
    ASSERT_EQ(host.waits.size(), 2u);
    EXPECT_NEAR(host.waits[1], 0.11, 1e-9);
    EXPECT_NEAR(host.sounds().back().start, 0.11, 1e-9);
  }
}

TEST(Tone, LateCallerLeavesAGap) {
  HeadlessHost host;
  Sound sound(host);
  sound.tone(440, 1);
  host.sleepUntil(0.5);
  sound.tone(440, 1);
  EXPECT_EQ(host.sounds().back().start, 0.5);
}

}  // namespace

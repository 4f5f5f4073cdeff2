// The real-time hosts' pacing without a window: polling passes, and which pictures reach the
// display, played out on a simulated clock where showing a frame takes a set time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/host.h"
#include "platform/pacing.h"
#include "platform/sdl/frame_composer.h"

namespace {

using tb::FramePlanner;

constexpr double kRefresh = 1.0 / 60;

// A host's wait loop on a simulated clock: frames cost `cost` seconds each (costOf, if set,
// gives the cost of frame n); the versions shown are recorded.
struct Simulation {
  FramePlanner planner{kRefresh};
  double clock = 0;
  double cost = 0.002;
  std::vector<std::uint64_t> shown;
  std::vector<double> shownAt;
  int sleeps = 0;

  void wait(double until, bool precise, std::uint64_t version) {
    for (int guard = 0; guard < 100000; ++guard) {
      const FramePlanner::Step step = planner.next(clock, until, precise, version);
      switch (step.action) {
        case FramePlanner::Action::Present: {
          const double began = clock;
          clock += cost;
          planner.presented(version, began, clock);
          shown.push_back(version);
          shownAt.push_back(began);
          break;
        }
        case FramePlanner::Action::Sleep:
          EXPECT_GT(step.until, clock);
          EXPECT_LE(step.until - clock, FramePlanner::kSlice + 1e-12);
          clock = step.until;
          ++sleeps;
          break;
        case FramePlanner::Action::Return: return;
      }
    }
    FAIL() << "the wait never ended";
  }
};

TEST(FramePlanner, EveryPictureHeldForARefreshIsShownEvenWhenFramesAreDear) {
  // Pauses of 0.4 ticks (22 ms, the intro's rings) and 0.5 ticks (27.5 ms, the iris), with
  // frames that cost 2 ms and 12 ms: one frame for every picture, none of them dropped.
  for (double pause : {0.022, 0.0275})
    for (double cost : {0.002, 0.012}) {
      Simulation s;
      s.cost = cost;
      s.wait(0.1, true, 0);  // the picture before
      for (std::uint64_t v = 1; v <= 50; ++v) s.wait(s.clock + pause, true, v);
      std::vector<std::uint64_t> expected;
      for (std::uint64_t v = 0; v <= 50; ++v) expected.push_back(v);
      EXPECT_EQ(s.shown, expected) << "pause " << pause << ", cost " << cost;
    }
}

TEST(FramePlanner, APictureLongerThanARefreshIsShownEvenPastThePausesEnd) {
  // A 20 ms pause while frames cost 25 ms: shown late rather than not at all.
  Simulation s;
  s.cost = 0.025;
  for (std::uint64_t v = 1; v <= 5; ++v) {
    const double until = s.clock + 0.020;
    s.wait(until, true, v);
    ASSERT_EQ(s.shown.size(), v);
    EXPECT_EQ(s.shown.back(), v);
  }
}

TEST(FramePlanner, APauseComeToLateStillShowsThePictureItFollows) {
  // The intro's lens: each picture drawn as a pause begins and held to its end. A loaded
  // machine holds the program up, so that it comes to the wait late or after the pause is
  // over; a picture held for a refresh is shown all the same (once), one held for less need not.
  struct Case {
    double pause, late;  // the pause, and how late the program comes to its wait
    bool shown;
  };
  for (const Case c :
       {Case{0.055, 0.080, true}, Case{0.055, 0.054, true}, Case{0.055, 0.0545, true}, Case{0.022, 0.030, true},
        Case{0.0275, 0.0275, true}, Case{0.005, 0.004, false}, Case{0.005, 0.008, false}}) {
    Simulation s;
    s.wait(0.1, true, 0);
    const double resumed = s.clock;
    s.clock += c.late;
    s.wait(resumed + c.pause, true, 1);
    const bool shown = std::count(s.shown.begin(), s.shown.end(), 1u) == 1;
    EXPECT_EQ(shown, c.shown) << "pause " << c.pause << ", late " << c.late;
    // The next picture keeps its own time: drawn at the late return, held for a whole pause.
    s.wait(s.clock + 0.055, true, 2);
    EXPECT_EQ(s.shown.back(), 2u) << "pause " << c.pause << ", late " << c.late;
  }
  // Held up so long that the next pause (the iris's 27.5 ms) is nearly over too when the program
  // draws its picture: held from the late pause's end, so both pictures are shown, one each.
  Simulation s;
  s.wait(0.1, true, 0);
  s.clock = 0.2;
  s.wait(0.1275, true, 1);
  s.wait(0.155, true, 2);
  s.wait(0.1825, true, 3);
  EXPECT_EQ(s.shown, (std::vector<std::uint64_t>{0, 1, 2, 3}));
  // Held up less, the picture after the late one is shown before its own pause ends, a little
  // off the refresh (the next refresh would leave no room for a frame within the pause).
  Simulation t;
  t.wait(0.1, true, 0);
  t.clock = 0.14;
  t.wait(0.1275, true, 1);
  t.wait(0.155, true, 2);
  ASSERT_EQ(t.shown, (std::vector<std::uint64_t>{0, 1, 2}));
  EXPECT_LT(t.shownAt.back(), 0.155);
}

TEST(FramePlanner, ShortLivedPicturesAtTheDisplaysPaceAndNotAllAlike) {
  // The bar flash: 50 puts 5 ms apart, two pictures in turn. Frames come about once a refresh,
  // and both pictures reach the screen, not the same one every time.
  Simulation s;
  s.wait(0.1, true, 0);
  s.shown.clear();
  s.shownAt.clear();
  for (std::uint64_t v = 1; v <= 50; ++v) s.wait(s.clock + 0.005, true, v);
  ASSERT_GE(s.shown.size(), 12u);
  EXPECT_LE(s.shown.size(), 17u);
  for (std::size_t i = 1; i < s.shownAt.size(); ++i) EXPECT_GE(s.shownAt[i] - s.shownAt[i - 1], 0.95 * kRefresh - 1e-9);
  int odd = 0;
  for (auto v : s.shown) odd += static_cast<int>(v % 2);
  EXPECT_GT(odd, 0);
  EXPECT_LT(odd, static_cast<int>(s.shown.size()));
}

TEST(FramePlanner, ARunOfShortPicturesWhileFramesAreDearStillReachesTheScreen) {
  // The bar flash (50 puts 5 ms apart, two pictures in turn) after slow frames have taught the
  // planner that a frame costs 8 ms, more than a put lasts: a frame at least every two
  // refreshes all the same, both pictures among them, and the estimate learns from them.
  Simulation s;
  s.cost = 0.008;
  for (std::uint64_t v = 0; v < 10; ++v) s.wait(s.clock + 0.03, true, v);
  ASSERT_GT(s.planner.cost(), 0.007);
  s.cost = 0.002;
  const std::size_t before = s.shown.size();
  const double from = s.clock;
  for (std::uint64_t v = 10; v < 60; ++v) s.wait(s.clock + 0.005, true, v);
  std::vector<std::uint64_t> flash(s.shown.begin() + static_cast<std::ptrdiff_t>(before), s.shown.end());
  EXPECT_GE(flash.size(), static_cast<std::size_t>((s.clock - from) / (2 * kRefresh)));
  int odd = 0;
  for (auto v : flash) odd += static_cast<int>(v % 2);
  EXPECT_GT(odd, 0);
  EXPECT_LT(odd, static_cast<int>(flash.size()));
  EXPECT_LT(s.planner.cost(), 0.005);
}

TEST(FramePlanner, AFlashTheProgramIsHeldUpInStillShowsBothPictures) {
  // The bar flash (50 puts 5 ms apart, the bar off and on in turn) on a loaded machine, frames
  // dear: the program is held up 95 ms twice (its sound lets it catch up within 100 ms) and goes
  // through the pictures of the waits it comes to late at once. The window host tells the
  // planner of the picture as its composer sees it, so that a bar put back as the screen shows
  // it asks for no frame. Within its 250 ms the flash shows both pictures, several times, each
  // frame a change.
  for (int second : {25, 26}) {
    tb::Display display;
    display.mode = tb::ScreenMode::Graphics;
    tb::FrameComposer composer;
    tb::Image image;
    FramePlanner planner{kRefresh};
    double clock = 0, cost = 0.008;
    std::vector<bool> barOn;  // the bar in each frame shown
    auto wait = [&](double until) {
      for (int guard = 0; guard < 100000; ++guard) {
        const FramePlanner::Step step = planner.next(clock, until, true, composer.version(display));
        if (step.action == FramePlanner::Action::Return) return;
        if (step.action == FramePlanner::Action::Sleep) {
          clock = step.until;
          continue;
        }
        tb::Region changed;
        composer.compose(display, image, &changed);
        planner.presented(display.version, clock, clock + cost);
        clock += cost;
        barOn.push_back(display.pixel(100, 100) != 0);
      }
      FAIL() << "the wait never ended";
    };
    auto putBar = [&] {
      for (int y = 96; y < 104; ++y)
        for (int x = 20; x < 300; ++x) display.pixel(x, y) ^= 0x0f;
      display.touch();
    };
    putBar();
    for (int i = 0; i < 10; ++i) {  // slow frames teach the planner that a frame costs 8 ms
      display.touch();
      display.pixel(0, 0) ^= 1;
      wait(clock + 0.03);
    }
    ASSERT_GT(planner.cost(), 0.007);
    cost = 0.001;
    barOn.clear();
    const double start = clock;
    for (int k = 1; k <= 50; ++k) {
      putBar();
      if (k == 1 || k == second) clock += 0.095;
      wait(start + 0.005 * k);
    }
    ASSERT_GE(barOn.size(), 4u) << "second hold at put " << second;
    for (std::size_t i = 0; i < barOn.size(); ++i)
      EXPECT_EQ(barOn[i], i % 2 == 1) << "frame " << i << ", second hold at put " << second;
  }
}

TEST(FramePlanner, TheCostEstimateFallsAgainAfterASlowFrame) {
  Simulation s;
  s.cost = 0.001;
  std::uint64_t v = 0;
  for (int i = 0; i < 10; ++i) s.wait(s.clock + 0.03, true, ++v);
  const double settled = s.planner.cost();
  EXPECT_LT(settled, 0.0015);
  s.cost = 0.040;
  s.wait(s.clock + 0.03, true, ++v);
  EXPECT_GT(s.planner.cost(), 0.008);
  s.cost = 0.001;
  for (int i = 0; i < 12; ++i) s.wait(s.clock + 0.03, true, ++v);
  EXPECT_LT(s.planner.cost(), 0.0015);
}

TEST(FramePlanner, AnUnchangedPictureCostsNoFramesAndLooseWaitsShowWhenDue) {
  Simulation s;
  s.wait(0.05, false, 0);
  ASSERT_EQ(s.shown.size(), 1u);
  s.wait(1.0, false, 0);
  EXPECT_EQ(s.shown.size(), 1u);
  EXPECT_GE(s.sleeps, static_cast<int>(0.95 / FramePlanner::kSlice));  // still looking at the window
  // A polling loop's picture changes every 8 ms: frames at the refresh, never faster.
  for (std::uint64_t v = 1; v <= 100; ++v) s.wait(s.clock + 0.008, false, v);
  EXPECT_GE(s.shown.size(), 1u + 40u);
  EXPECT_LE(s.shown.size(), 1u + 51u);
  // A redraw asked for by the window shows the same picture again.
  s.planner.redraw();
  const std::size_t before = s.shown.size();
  s.wait(s.clock + 0.05, false, 100);
  EXPECT_EQ(s.shown.size(), before + 1);
}

TEST(FramePlanner, AWaitForATimeThatIsNotANumberEnds) {
  Simulation s;
  s.wait(0.05, true, 0);
  s.wait(std::numeric_limits<double>::quiet_NaN(), true, 0);
  s.wait(std::numeric_limits<double>::quiet_NaN(), true, 1);
  SUCCEED();
}

TEST(PassPacer, BatchesAtTwoThousandPassesASecondAndAFreshStartWhenFarBehind) {
  tb::PassPacer pacer;
  pacer.restart(1.0);
  int waits = 0;
  for (int i = 1; i <= 2000; ++i) {
    const bool batch = pacer.pass();
    EXPECT_DOUBLE_EQ(pacer.at(), 1.0 + i / 2000.0);  // every pass knows its own time
    if (batch) {
      ++waits;
      EXPECT_DOUBLE_EQ(pacer.due(1.0), 1.0 + i / 2000.0);
    }
  }
  EXPECT_EQ(waits, 2000 / tb::PassPacer::kBatch);
  // A loop 0.2 s behind owes nothing: its next batch is due at once, not in a burst.
  while (!pacer.pass()) {}
  EXPECT_DOUBLE_EQ(pacer.due(2.2), 2.2);
  while (!pacer.pass()) {}
  EXPECT_DOUBLE_EQ(pacer.due(2.2), 2.2 + tb::PassPacer::kBatch / 2000.0);
}

TEST(RunAhead, APassSleepsOnlyWhenItsLeadOrWhatItShowsSaysSo) {
  using tb::RunAhead;
  struct Case {
    const char* what;
    double now, passDue;
    bool changed;
    double soundEnd, clockChange;
    double sleepUntil;  // the time slept until; `now` for none
    bool held = false;  // a mouse button is down
  };
  // clang-format off
  const Case cases[] = {
      {"behind its time: on at once", 1.0, 0.99, true, 0, 9, 1.0},
      {"on time", 1.0, 1.0, false, 0, 9, 1.0},
      {"a new picture waits for its pass's time", 1.0, 1.001, true, 0, 9, 1.001},
      {"in silence a lead under a second runs on", 1.0, 1.999, false, 0, 9, 1.0},
      {"in silence a lead of a second is slept off", 1.0, 2.0, false, 0, 9, 2.0},
      {"a mouse button held: a lead under 0.1 s runs on", 1.0, 1.099, false, 0, 9, 1.0, true},
      {"a mouse button held: a lead of 0.1 s is slept off", 1.0, 1.1, false, 0, 9, 1.1, true},
      {"a tone outweighs a held button", 1.0, 1.017, false, 2.0, 9, 1.017, true},
      {"while a tone sounds the lead stays within a frame", 1.0, 1.017, false, 2.0, 9, 1.017},
      {"and below a frame runs on", 1.0, 1.016, false, 2.0, 9, 1.0},
      {"a pass at or past the clock's change waits for it", 1.0, 1.02, false, 0, 1.02, 1.02},
      {"a change already past asks for nothing", 1.0, 1.02, false, 0, 0.9, 1.0},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(RunAhead::sleepUntil(c.now, c.passDue, c.changed, c.soundEnd, c.clockChange, c.held), c.sleepUntil)
        << c.what;
}

TEST(RunAhead, APauseIsLetOffOnlyWhileThePictureStandsStillAndShort) {
  using tb::RunAhead;
  struct Case {
    const char* what;
    double now, until;
    bool still;
    double clockChange;
    bool skips;
  };
  // clang-format off
  const Case cases[] = {
      {"a short pause, the picture still", 1.0, 1.0025, true, 9, true},
      {"a pause of exactly the lead", 0.0, RunAhead::kWaitLead, true, 9, true},
      {"a longer pause is slept", 0.0, RunAhead::kWaitLead + 0.001, true, 9, false},
      {"a picture to show keeps its time", 1.0, 1.0025, false, 9, false},
      {"a pause already over asks for nothing", 1.0, 1.0, true, 9, false},
      {"a pause reaching the clock's change waits for it", 1.0, 1.01, true, 1.01, false},
      {"and one ending just before it does not", 1.0, 1.009, true, 1.01, true},
      {"a change already past asks for nothing", 1.0, 1.01, true, 0.9, true},
      {"a time that is not a number is slept as asked", 1.0, std::nan(""), true, 9, false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(RunAhead::skipsWait(c.now, c.until, c.still, c.clockChange), c.skips) << c.what;
}

// A polling loop on a simulated clock whose passes take a microsecond, paced as the window host
// paces it: with the cursor's picture changing every 200 passes it wakes about once a change, each
// picture shows at its pass's time, and the pass that reads the time of day just after its text
// changes at the half second runs right then.
TEST(RunAhead, AnAnimatedLoopWakesOncePerPictureAndKeepsEveryTime) {
  tb::PassPacer pacer;
  double clock = 0, clockChange = 0.5;
  pacer.restart(clock);
  int wakes = 0;
  double latestPicture = 0, latestClockPass = 0;
  for (int n = 1; n <= 4 * tb::kPassesPerSecond; ++n) {
    clock += 1e-6;
    const bool batch = pacer.pass();
    const bool changed = n % 200 == 0;
    if (!batch && !changed && pacer.at() < clockChange) continue;
    const double due = batch ? pacer.due(clock) : pacer.at();
    const double until = tb::RunAhead::sleepUntil(clock, due, changed, 0, clockChange);
    if (until > clock) {
      clock = until;
      ++wakes;
    }
    if (changed) latestPicture = std::max(latestPicture, std::fabs(clock - n / 2000.0));
    if (clock >= clockChange) {
      latestClockPass = std::max(latestClockPass, clock - clockChange);
      clockChange += 1;
    }
  }
  EXPECT_LE(latestPicture, 0.0005);
  EXPECT_LE(latestClockPass, 1.0 / tb::kPassesPerSecond + 1e-6);
  EXPECT_GE(wakes, 40);      // ten pictures a second for 4 s
  EXPECT_LE(wakes, 40 + 8);  // and the clock's changes besides
}

TEST(FramePlanner, AFirstFrameSaysNothingOfTheCostAndAnUnknownRefreshIsSixtyHertz) {
  // The first frame also maps the window: a slow one leaves the estimate where it was.
  Simulation s;
  s.cost = 0.05;
  s.wait(0.2, true, 0);
  EXPECT_DOUBLE_EQ(s.planner.cost(), 0.002);
  for (const double refresh : {0.0, -1.0, 1.0, std::numeric_limits<double>::quiet_NaN()})
    EXPECT_DOUBLE_EQ(FramePlanner(refresh).interval(), 1.0 / 60) << refresh;
  EXPECT_DOUBLE_EQ(FramePlanner(1.0 / 144).interval(), 1.0 / 144);
}

TEST(FramePlanner, AWaitThatEventsEndSleepsItsWholeLength) {
  FramePlanner planner(kRefresh);
  planner.presented(1, 0.0, 0.001);
  const FramePlanner::Step step = planner.next(0.1, 0.6, false, 1, 1.0);
  EXPECT_EQ(step.action, FramePlanner::Action::Sleep);
  EXPECT_DOUBLE_EQ(step.until, 0.6);
  EXPECT_DOUBLE_EQ(planner.next(0.1, 0.6, false, 1).until, 0.1 + FramePlanner::kSlice);
}

// A loop whose picture stands still and silent wakes about once a second, for each change of the
// time of day's text (its lead of a second reaches no further); while a mouse button is held,
// whose repeats the program times on the clock, about ten times a second (a lead of 0.1 s).
TEST(RunAhead, AStillLoopWakesForTheClocksTextAloneUnlessAButtonIsHeld) {
  struct Case {
    bool held;
    int fewest, most;  // wake-ups in 4 s
  };
  for (const Case c : {Case{false, 4, 4 + 1}, Case{true, 4 * 8, 4 * 11 + 1}}) {
    tb::PassPacer pacer;
    double clock = 0, clockChange = 0.5, latestClockPass = 0;
    pacer.restart(clock);
    int wakes = 0;
    for (int n = 1; n <= 4 * tb::kPassesPerSecond; ++n) {
      clock += 1e-6;
      const bool batch = pacer.pass();
      if (!batch && pacer.at() < clockChange) continue;
      const double due = batch ? pacer.due(clock) : pacer.at();
      const double until = tb::RunAhead::sleepUntil(clock, due, false, 0, clockChange, c.held);
      if (until > clock) {
        clock = until;
        ++wakes;
      }
      if (clock >= clockChange) {
        latestClockPass = std::max(latestClockPass, clock - clockChange);
        clockChange += 1;
      }
    }
    EXPECT_GE(wakes, c.fewest) << c.held;
    EXPECT_LE(wakes, c.most) << c.held;
    EXPECT_LE(latestClockPass, 1.0 / tb::kPassesPerSecond + 1e-6) << c.held;
    EXPECT_NEAR(clock, 4.0, c.held ? tb::RunAhead::kLeadStill : tb::RunAhead::kLeadRest) << c.held;  // the pace kept
  }
}

}  // namespace

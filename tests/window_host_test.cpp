// The window host's pieces that need no window: the speaker's sound, the picture's place in the
// window, the terminal copy of the text screen and the screenshot names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/png.h"
#include "platform/sdl/display_check.h"
#include "platform/sdl/screen_copy.h"
#include "platform/sdl/shots.h"
#include "platform/sdl/speaker_synth.h"
#include "platform/sdl/view_geometry.h"
#include "tests/support.h"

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
  for (const Case& c : {Case{0, 48000, false}, Case{37, 48000, true}, Case{19999, 48000, true},
                        Case{20000, 48000, false}, Case{30000, 48000, false}, Case{10000, 22050, true},
                        Case{11000, 22050, false}})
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

TEST(ViewGeometry, FourThreeAreaAndWholeNumberEnlargement) {
  struct Case {
    int windowW, windowH, sourceW, sourceH, maxSide;
    tb::ViewRect area;
    tb::Prescale scale;
  };
  const Case cases[] = {
      {960, 720, 320, 200, 4096, {0, 0, 960, 720}, {3, 4}},
      {960, 720, 640, 400, 4096, {0, 0, 960, 720}, {2, 2}},
      {1920, 1080, 320, 200, 4096, {240, 0, 1440, 1080}, {5, 6}},
      {800, 1000, 320, 200, 4096, {0, 200, 800, 600}, {3, 3}},
      {4000, 3000, 320, 200, 4096, {0, 0, 4000, 3000}, {12, 15}},  // kept within the largest texture
      {100, 75, 320, 200, 4096, {0, 0, 100, 75}, {1, 1}},          // smaller than the frame: shrunk
      {0, 0, 320, 200, 0, {0, 0, 1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    const tb::ViewRect area = tb::fitFourThree(c.windowW, c.windowH);
    EXPECT_EQ(area, c.area) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(tb::prescaleFor(c.sourceW, c.sourceH, area, c.maxSide), c.scale) << c.windowW << "x" << c.windowH;
  }
}

TEST(ScreenCopy, RowsUpToTheLastWrittenOneWithoutTrailingBlanks) {
  tb::Display display;
  EXPECT_EQ(tb::textScreenCopy(display), "");
  auto put = [&](int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      display.cell(row, column + static_cast<int>(i)).ch = static_cast<std::uint8_t>(text[i]);
  };
  put(1, 3, "Bye  ");
  put(3, 80, "x");
  put(4, 1, "\xC4\xC4\x82");
  EXPECT_EQ(tb::textScreenCopy(display), "  Bye\n\n" + std::string(79, ' ') + "x\n──é\n");
}

// Sets environment variables for a test and puts them back afterwards.
class Environment {
 public:
  void set(const char* name, const char* value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name);
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~Environment() {
    for (const auto& [name, value] : saved_) set(name.c_str(), value ? value->c_str() : nullptr);
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(NoDisplay, TheEnvironmentAndTheDriverTell) {
  struct Case {
    const char* display;
    const char* wayland;
    const char* videoDriver;
    const char* driverInUse;
    const char* why;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {"", "", nullptr, "offscreen", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
      {":0", nullptr, nullptr, nullptr, ""},
      {":0", nullptr, nullptr, "x11", ""},
      {nullptr, "wayland-0", nullptr, "wayland", ""},
      {":97", nullptr, nullptr, "offscreen", "DISPLAY=:97 cannot be reached"},
      {nullptr, "wayland-9", nullptr, "offscreen", "WAYLAND_DISPLAY=wayland-9 cannot be reached"},
      {nullptr, nullptr, "dummy", "dummy", ""},  // asked for
      {nullptr, nullptr, "offscreen", nullptr, ""},
  };
  for (const Case& c : cases) {
    Environment env;
    env.set("DISPLAY", c.display);
    env.set("WAYLAND_DISPLAY", c.wayland);
    env.set("SDL_VIDEODRIVER", c.videoDriver);
    EXPECT_EQ(tb::missingDisplay(c.driverInUse), c.why)
        << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
        << (c.videoDriver ? c.videoDriver : "-") << " " << (c.driverInUse ? c.driverInUse : "-");
  }
}

// Over ssh, say: one line and status 1, instead of a program running unseen for ever.
TEST(NoDisplay, TheWindowedProgramsSaySoAndEnd) {
  tbtest::TempDir dir;
  for (const char* program : {"game/tblast", "editor/pixsmith"}) {
    const std::string name = std::filesystem::path(program).filename().string();
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 " +
                                std::string(TB_BUILD_DIR) + "/" + program + " > OUT 2> ERR";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << name;
    EXPECT_EQ(dir.read("ERR"), name + ": no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    EXPECT_EQ(dir.read("OUT"), "");
  }
}

TEST(Shots, TheFirstFreeNumber) {
  tbtest::TempDir dir;
  tb::Image picture;
  picture.width = 2;
  picture.height = 1;
  picture.rgb = {0xFF0000, 0x0000FF};
  EXPECT_EQ(tb::saveNextShot(picture), "SHOT0001.PNG");
  dir.write("shot0002.png", "x");
  EXPECT_EQ(tb::saveNextShot(picture), "SHOT0003.PNG");
  EXPECT_EQ(tb::loadPng("SHOT0003.PNG").rgb, picture.rgb);
  std::filesystem::remove(dir.path() / "SHOT0001.PNG");
  EXPECT_EQ(tb::saveNextShot(picture), "SHOT0001.PNG");
  EXPECT_EQ(dir.read("shot0002.png"), "x");
}

// A link under a shot's name, leading anywhere or nowhere, is passed over and never followed.
TEST(Shots, LinksUnderTheNamesAreNeverFollowed) {
  tbtest::TempDir dir;
  std::filesystem::create_directory("elsewhere");
  dir.write("elsewhere/KEEP.PNG", "kept");
  std::filesystem::create_symlink(dir.path() / "elsewhere/NEW.PNG", "SHOT0001.PNG");
  std::filesystem::create_symlink(dir.path() / "elsewhere/KEEP.PNG", "SHOT0002.PNG");
  tb::Image picture;
  picture.width = picture.height = 1;
  picture.rgb = {0};
  EXPECT_EQ(tb::saveNextShot(picture), "SHOT0003.PNG");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "elsewhere/NEW.PNG"));
  EXPECT_EQ(dir.read("elsewhere/KEEP.PNG"), "kept");
  EXPECT_TRUE(std::filesystem::is_symlink("SHOT0001.PNG"));
}

}  // namespace

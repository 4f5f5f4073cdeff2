// The window host's pieces that need no window: the picture's place in the window, the terminal
// copy of the text screen and the screenshot names.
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
#include "platform/sdl/frame_composer.h"
#include "platform/sdl/key_backlog.h"
#include "platform/sdl/screen_copy.h"
#include "platform/sdl/shots.h"
#include "platform/view_geometry.h"
#include "tests/support/support.h"

namespace {

// Each look of the program takes what the backlog gives; the looks' results in order.
std::vector<std::vector<std::string>> looks(tb::KeyBacklog& backlog, int n) {
  std::vector<std::vector<std::string>> out;
  for (int i = 0; i < n; ++i) {
    out.emplace_back();
    backlog.take(out.back());
  }
  return out;
}

using Looks = std::vector<std::vector<std::string>>;

TEST(KeyBacklog, KeysOfAHeldUpReadGoOneALookTheOthersAllAtOnce) {
  tb::KeyBacklog backlog;
  // Read in good time: typed ahead, all at once (the keyboard's buffer keeps what it holds).
  backlog.reading(1.0, 0.9);
  for (const char* k : {"a", "b", "c"}) backlog.add(k);
  EXPECT_EQ(looks(backlog, 2), (Looks{{"a", "b", "c"}, {}}));
  // A key read in good time, then a read held up for a second with a burst: the key before
  // the burst goes first, every key in its order, one a look.
  backlog.reading(2.0, 1.99);
  backlog.add("x");
  backlog.reading(3.0, 2.0);
  for (const char* k : {"d", "e", "f"}) backlog.add(k);
  EXPECT_EQ(backlog.size(), 4u);
  EXPECT_EQ(looks(backlog, 5), (Looks{{"x"}, {"d"}, {"e"}, {"f"}, {}}));
  EXPECT_TRUE(backlog.empty());
  // Once the burst has gone, keys read in good time go all at once again, also after a held-up
  // read whose keys are still waiting.
  backlog.reading(4.0, 3.9);
  backlog.add("g");
  backlog.add("h");
  EXPECT_EQ(looks(backlog, 1), (Looks{{"g", "h"}}));
  backlog.reading(5.0, 4.0);
  backlog.add("i");
  backlog.add("j");
  backlog.reading(5.01, 5.0);
  backlog.add("k");
  EXPECT_EQ(looks(backlog, 3), (Looks{{"i"}, {"j"}, {"k"}}));
}

TEST(KeyBacklog, AReadIsHeldUpFromTheGapOnThatReachesTheLimit) {
  for (const double gap : {tb::KeyBacklog::kHeldUp - 0.001, tb::KeyBacklog::kHeldUp}) {
    tb::KeyBacklog backlog;
    backlog.reading(gap, 0.0);
    backlog.add("a");
    backlog.add("b");
    EXPECT_EQ(looks(backlog, 1)[0].size(), gap >= tb::KeyBacklog::kHeldUp ? 1u : 2u) << gap;
  }
  // The host reads its window at least every 0.1 s: that is never held up.
  EXPECT_GT(tb::KeyBacklog::kHeldUp, 0.1);
}

TEST(FrameComposer, OnlyTheChangedPartIsComposedAndTheWholeIsAsComposedAnew) {
  tb::Display display;
  display.mode = tb::ScreenMode::Graphics;
  for (std::size_t i = 0; i < display.frame.size(); ++i) display.frame[i] = static_cast<std::uint8_t>(i * 7);
  tb::FrameComposer composer;
  tb::Image image;
  tb::Region changed{1, 2, 3, 4};
  EXPECT_FALSE(composer.compose(display, image, &changed));  // the first picture whole
  EXPECT_EQ(image.rgb, tb::composeImage(display).rgb);
  // Pixels (10, 20), (200, 20) and (50, 120) change: rows 20 to 120, columns 10 to 200.
  display.pixel(10, 20) ^= 0x55;
  display.pixel(200, 20) ^= 0x55;
  display.pixel(50, 120) ^= 0x55;
  ASSERT_TRUE(composer.compose(display, image, &changed));
  EXPECT_EQ(changed.top, 20);
  EXPECT_EQ(changed.bottom, 121);
  EXPECT_EQ(changed.left, 10);
  EXPECT_EQ(changed.right, 201);
  EXPECT_EQ(image.rgb, tb::composeImage(display).rgb);
  // Nothing changed: an empty part; a changed last column reaches the right edge.
  ASSERT_TRUE(composer.compose(display, image, &changed));
  EXPECT_EQ(changed.top, changed.bottom);
  display.pixel(319, 199) ^= 1;
  ASSERT_TRUE(composer.compose(display, image, &changed));
  EXPECT_EQ(changed.left, 319);
  EXPECT_EQ(changed.right, 320);
  EXPECT_EQ(changed.top, 199);
  EXPECT_EQ(image.rgb, tb::composeImage(display).rgb);
  // The input line's cursor and the text screen are composed whole, and after them the next
  // graphics picture too (a notice drawn over a picture is forgotten the same way).
  display.cursorShown = true;
  EXPECT_FALSE(composer.compose(display, image, &changed));
  EXPECT_EQ(image.rgb, tb::composeImage(display).rgb);
  display.cursorShown = false;
  EXPECT_FALSE(composer.compose(display, image, &changed));
  composer.forget();
  EXPECT_FALSE(composer.compose(display, image, &changed));
  display.mode = tb::ScreenMode::Text;
  EXPECT_FALSE(composer.compose(display, image, &changed));
  EXPECT_EQ(image.width, 640);
}

TEST(FrameComposer, APicturePutBackAsTheScreenShowsItKeepsTheVersionShown) {
  tb::Display display;
  display.mode = tb::ScreenMode::Graphics;
  tb::FrameComposer composer;
  tb::Image image;
  tb::Region changed;
  auto draw = [&](auto change) {
    change();
    display.touch();
    return composer.version(display);
  };
  EXPECT_EQ(composer.version(display), display.version);  // nothing composed yet
  composer.compose(display, image, &changed);
  const std::uint64_t shown = display.version;
  auto flip = [&] { display.pixel(5, 5) ^= 1; };
  EXPECT_EQ(draw(flip), display.version);  // differs from the screen
  EXPECT_EQ(draw(flip), shown);            // put back
  // The input line's cursor over the same pixels, and the text screen, are pictures of their own.
  EXPECT_EQ(draw([&] { display.cursorShown = true; }), display.version);
  EXPECT_EQ(draw([&] { display.cursorShown = false; }), shown);
  EXPECT_EQ(draw([&] { display.mode = tb::ScreenMode::Text; }), display.version);
  EXPECT_EQ(draw([&] { display.mode = tb::ScreenMode::Graphics; }), shown);
  // Once the changed picture is composed, it is the one compared with.
  draw(flip);
  composer.compose(display, image, &changed);
  const std::uint64_t flipped = display.version;
  EXPECT_EQ(draw(flip), display.version);
  EXPECT_EQ(draw(flip), flipped);
  // After a text screen was composed, nothing is compared with.
  draw([&] { display.mode = tb::ScreenMode::Text; });
  composer.compose(display, image, &changed);
  EXPECT_EQ(draw([&] { display.mode = tb::ScreenMode::Graphics; }), display.version);
}

TEST(ViewGeometry, FourThreeAreaAndWholeNumberEnlargement) {
  struct Case {
    int windowW, windowH, sourceW, sourceH, maxSide;
    tb::ViewRect area;
    tb::Prescale scale;
  };
  // clang-format off
  const Case cases[] = {
      {960, 720, 320, 200, 4096, {0, 0, 960, 720}, {3, 4}},
      {960, 720, 640, 400, 4096, {0, 0, 960, 720}, {2, 2}},
      {1920, 1080, 320, 200, 4096, {240, 0, 1440, 1080}, {5, 6}},
      {800, 1000, 320, 200, 4096, {0, 200, 800, 600}, {3, 3}},
      {4000, 3000, 320, 200, 4096, {0, 0, 4000, 3000}, {12, 15}},  // kept within the largest texture
      {100, 75, 320, 200, 4096, {0, 0, 100, 75}, {1, 1}},          // smaller than the frame: shrunk
      {0, 0, 320, 200, 0, {0, 0, 1, 1}, {1, 1}},
  };
  // clang-format on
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
  // clang-format off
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
  // clang-format on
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

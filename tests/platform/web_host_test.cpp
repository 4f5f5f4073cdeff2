// What the browser's host takes from the page, checked without a browser: keydown events as
// key strings and host keys, the files a program writes, the rows of a picture put on the
// canvas again and how a polling loop sleeps and shows its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless_host.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/web/web_keys.h"
#include "platform/web/web_pacing.h"
#include "reset/tbclear.h"
#include "tests/support/support.h"

namespace {

using tb::WebKey;

struct KeyCase {
  const char* key;
  const char* code;
  bool ctrl, alt, shift, meta;
  WebKey::Kind kind;
  std::string text;
};

TEST(WebKeys, KeydownsAsKeyStringsHostKeysOrTheBrowsers) {
  // clang-format off
  const KeyCase cases[] = {
      {"a", "KeyA", false, false, false, false, WebKey::Program, "a"},
      {"A", "KeyA", false, false, true, false, WebKey::Program, "A"},
      {" ", "Space", false, false, false, false, WebKey::Program, " "},
      {"~", "Backquote", false, false, true, false, WebKey::Program, "~"},
      {"@", "KeyQ", true, true, false, false, WebKey::Program, "@"},  // AltGr on some systems
      {"Enter", "Enter", false, false, false, false, WebKey::Program, tb::key::enter},
      {"Enter", "NumpadEnter", false, false, false, false, WebKey::Program, tb::key::enter},
      {"Escape", "Escape", false, false, false, false, WebKey::Program, tb::key::esc},
      {"Backspace", "Backspace", false, false, false, false, WebKey::Program, tb::key::backspace},
      {"Tab", "Tab", false, false, false, false, WebKey::Program, tb::key::tab},
      {"Tab", "Tab", false, false, true, false, WebKey::Program, tb::key::extended(15)},
      {"ArrowUp", "ArrowUp", false, false, false, false, WebKey::Program, tb::key::up},
      {"ArrowUp", "Numpad8", false, false, false, false, WebKey::Program, tb::key::up},  // no Num Lock
      {"8", "Numpad8", false, false, false, false, WebKey::Program, "8"},
      {"ArrowLeft", "ArrowLeft", false, false, false, false, WebKey::Program, tb::key::left},
      {"PageDown", "PageDown", false, false, false, false, WebKey::Program, tb::key::pageDown},
      {"Delete", "Delete", false, false, false, false, WebKey::Program, tb::key::del},
      {"Insert", "Insert", false, false, false, false, WebKey::Program, tb::key::ins},
      {"F1", "F1", false, false, false, false, WebKey::Program, tb::key::function(1)},
      {"F5", "F5", false, false, false, false, WebKey::Program, tb::key::function(5)},
      {"F10", "F10", false, false, false, false, WebKey::Program, tb::key::function(10)},
      {"Unidentified", "ArrowDown", false, false, false, false, WebKey::Program, tb::key::down},
      {"F11", "F11", false, false, false, false, WebKey::FullScreen, ""},
      {"Enter", "Enter", false, true, false, false, WebKey::FullScreen, ""},
      {"F5", "F5", true, false, false, false, WebKey::Shot, ""},
      {"F8", "F8", true, false, false, false, WebKey::Mute, ""},
      {"r", "KeyR", true, false, false, false, WebKey::Program, tb::key::control('r')},  // the editor's rectangle
      {"e", "KeyE", true, false, false, false, WebKey::Program, tb::key::control('e')},
      {"z", "KeyZ", true, false, false, false, WebKey::Program, std::string(1, '\x1a')},
      {"[", "BracketLeft", true, false, false, false, WebKey::Program, tb::key::esc},
      {"I", "KeyI", true, false, true, false, WebKey::Browser, ""},
      {"5", "Digit5", true, false, false, false, WebKey::Browser, ""},
      {"ArrowLeft", "ArrowLeft", false, true, false, false, WebKey::Browser, ""},
      {"ArrowRight", "ArrowRight", true, false, false, false, WebKey::Program, tb::key::extended('t')},
      {"ArrowUp", "ArrowUp", true, false, true, false, WebKey::Browser, ""},
      {"c", "KeyC", false, false, false, true, WebKey::Browser, ""},
      {"F12", "F12", false, false, false, false, WebKey::Browser, ""},
      {"Shift", "ShiftLeft", false, false, true, false, WebKey::Browser, ""},
      {"Dead", "BracketLeft", false, false, false, false, WebKey::Browser, ""},
      {"é", "Digit2", false, false, false, false, WebKey::Browser, ""},
  };
  // clang-format on
  for (const KeyCase& c : cases) {
    const WebKey k = tb::readWebKey(c.key, c.code, c.ctrl, c.alt, c.shift, c.meta);
    EXPECT_EQ(k.kind, c.kind) << c.key << " " << c.code;
    EXPECT_EQ(k.text, c.text) << c.key << " " << c.code;
  }
}

TEST(WebKeys, CtrlRAndF5ReloadOnlyWhereThePageSaysSo) {
  EXPECT_EQ(tb::readWebKey("F5", "F5", false, false, false, false, true).kind, WebKey::Browser);
  EXPECT_EQ(tb::readWebKey("r", "KeyR", true, false, false, false, true).kind, WebKey::Browser);
  EXPECT_EQ(tb::readWebKey("R", "KeyR", true, false, false, false, true).kind, WebKey::Browser);  // Caps Lock
  EXPECT_EQ(tb::readWebKey("r", "KeyR", false, false, false, false, true).text, "r");
  EXPECT_EQ(tb::readWebKey("F5", "F5", true, false, false, false, true).kind, WebKey::Shot);
  EXPECT_EQ(tb::readWebKey("F6", "F6", false, false, false, false, true).text, tb::key::function(6));
}

TEST(WebKeys, OnScreenKeysByName) {
  // clang-format off
  const std::pair<const char*, std::string> cases[] = {
      {"Y", "Y"}, {"n", "n"}, {" ", " "}, {"enter", tb::key::enter}, {"esc", tb::key::esc},
      {"backspace", tb::key::backspace}, {"up", tb::key::up}, {"down", tb::key::down}, {"left", tb::key::left},
      {"right", tb::key::right}, {"pgup", tb::key::pageUp}, {"pgdn", tb::key::pageDown},
      {"f1", tb::key::function(1)}, {"f10", tb::key::function(10)}, {"ctrl-z", std::string(1, '\x1a')},
      {"ctrl-Y", std::string(1, '\x19')}, {"f11", ""}, {"f0", ""}, {"fx", ""}, {"ctrl-1", ""}, {"", ""},
      {"\x7f", ""}, {"enterx", ""}, {"PGDN", tb::key::pageDown},
  };
  // clang-format on
  for (const auto& [name, text] : cases) EXPECT_EQ(tb::keyByName(name), text) << name;
}

// A host that notes the files the program put in place, as the browser's stores them.
class NotingHost : public tb::HeadlessHost {
 public:
  void fileWritten(const std::string& name) override { written.push_back(name); }
  std::vector<std::string> written;
};

TEST(WebHost, EveryFileWrittenReachesTheHostOnceItIsInPlace) {
  tbtest::TempDir dir;
  NotingHost host;
  host.console = false;
  tb::Platform p(host);
  EXPECT_EQ(tb::runTbclear(p), 0);
  EXPECT_EQ(host.written, (std::vector<std::string>{"TBLAST.HIS", "TBLAST.DAT"}));

  // A file given up half written, and one only read, never reach it.
  host.written.clear();
  p.files.openOutput("half.gfx");
  p.files.writeRecord(1.0f);
  p.files.abandon();
  p.files.openInput("TBLAST.DAT");
  p.files.closeFile();
  EXPECT_TRUE(host.written.empty());
}

// A picture of width × height in one colour, with the rows given painted another.
tb::Image picture(int width, int height, std::vector<int> rows = {}) {
  tb::Image image;
  image.width = width;
  image.height = height;
  image.rgb.assign(static_cast<std::size_t>(width * height), 0x000080);
  for (int y : rows) image.rgb[static_cast<std::size_t>(y * width + width - 1)] = 0xFFFF55;
  return image;
}

TEST(WebPictures, BytesAreComparedToTheLastOne) {
  const std::string a = "abcdefghijklmnopq";  // 17 bytes: two blocks of eight and one more
  for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 16u, 17u}) {
    for (std::size_t at = 0; at < count; ++at) {
      std::string b = a;
      b[at] = '!';
      EXPECT_FALSE(tb::sameBytes(a.data(), b.data(), count)) << count << " bytes, byte " << at << " differs";
    }
    std::string c = a;
    if (count < c.size()) c[count] = '!';
    EXPECT_TRUE(tb::sameBytes(a.data(), c.data(), count)) << count << " bytes, the one after them differs";
  }
}

TEST(WebPictures, OnlyTheRowsThatDifferGoToTheCanvas) {
  struct Case {
    const char* what;
    tb::Image before, after;
    int top, bottom;
  };
  // clang-format off
  const Case cases[] = {
      {"the same picture", picture(320, 200), picture(320, 200), 200, 200},
      {"one row in the middle", picture(320, 200), picture(320, 200, {57}), 57, 58},
      {"a cursor square", picture(320, 200, {}), picture(320, 200, {10, 13, 19}), 10, 20},
      {"the first row and the last", picture(320, 200), picture(320, 200, {0, 199}), 0, 200},
      {"a row put back as it was", picture(320, 200, {5}), picture(320, 200), 5, 6},
      {"the text screen after the graphics", picture(320, 200), picture(640, 400), 0, 400},
      {"as wide, less high", picture(320, 200), picture(320, 100), 0, 100},
      {"nothing on the canvas yet", tb::Image{}, picture(320, 200), 0, 200},
      {"an odd width, its last pixel", picture(3, 4), picture(3, 4, {2}), 2, 3},
      {"one pixel wide", picture(1, 4), picture(1, 4, {1, 2}), 1, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    const tb::RowSpan rows = tb::changedRows(c.before, c.after);
    EXPECT_EQ(rows.top, c.top) << c.what;
    EXPECT_EQ(rows.bottom, c.bottom) << c.what;
  }
}

// A picture of 320 × 200 in one colour, with the pixels (x, y) given painted another.
tb::Image dotted(std::vector<std::pair<int, int>> dots) {
  tb::Image image = picture(320, 200);
  for (auto [x, y] : dots) image.rgb[static_cast<std::size_t>(y * 320 + x)] = 0xFFFF55;
  return image;
}

TEST(WebPictures, OnlyTheRectangleThatDiffersGoesToTheCanvas) {
  struct Case {
    const char* what;
    tb::Image before, after;
    int left, top, right, bottom;
  };
  // clang-format off
  const Case cases[] = {
      {"the cursor's square", picture(320, 200), dotted({{100, 50}, {107, 57}, {103, 54}}), 100, 50, 108, 58},
      {"one pixel", picture(320, 200), dotted({{319, 0}}), 319, 0, 320, 1},
      {"a pixel put back, beside one unchanged", dotted({{5, 9}, {6, 9}}), dotted({{6, 9}}), 5, 9, 6, 10},
      {"opposite corners", picture(320, 200), dotted({{0, 199}, {319, 0}}), 0, 0, 320, 200},
      {"the text screen after the graphics", picture(320, 200), picture(640, 400), 0, 0, 640, 400},
      {"nothing on the canvas yet", tb::Image{}, picture(320, 200), 0, 0, 320, 200},
  };
  // clang-format on
  for (const Case& c : cases) {
    const tb::PictureArea area = tb::changedArea(c.before, c.after);
    EXPECT_EQ(area.left, c.left) << c.what;
    EXPECT_EQ(area.top, c.top) << c.what;
    EXPECT_EQ(area.right, c.right) << c.what;
    EXPECT_EQ(area.bottom, c.bottom) << c.what;
  }
  const tb::PictureArea none = tb::changedArea(picture(320, 200), picture(320, 200));
  EXPECT_EQ(none.top, none.bottom) << "the same picture";
  EXPECT_EQ(none.left, none.right) << "the same picture";
}

TEST(WebPictures, AChangedRectangleReachesTheCanvasPixelsItCovers) {
  struct Case {
    const char* what;
    int width, height;  // the canvas
    tb::PictureArea changed;
    int left, top, right, bottom;
  };
  // At 960 x 600 each picture pixel is a 3 x 3 block, no seam blended. At 750 x 563 a picture
  // pixel spans 2.34 x 2.815 canvas pixels: every canvas pixel it covers, even in part, mixes it.
  // clang-format off
  const Case cases[] = {
      {"one pixel, three times", 960, 600, {10, 20, 11, 21}, 30, 60, 33, 63},
      {"the cursor's square, three times", 960, 600, {100, 50, 108, 58}, 300, 150, 324, 174},
      {"the first pixel, to the size shown", 750, 563, {0, 0, 1, 1}, 0, 0, 3, 3},
      {"a pixel between seams", 750, 563, {100, 50, 101, 51}, 234, 140, 237, 144},
      {"the last pixel", 750, 563, {319, 199, 320, 200}, 747, 560, 750, 563},
      {"all of it", 750, 563, {0, 0, 320, 200}, 0, 0, 750, 563},
      {"nothing changed", 750, 563, {0, 7, 0, 7}, 0, 0, 0, 0},
      {"no rows, at a seam", 750, 563, {100, 57, 101, 57}, 0, 0, 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    tb::SharpScaler scaler;
    scaler.plan(320, 200, c.width, c.height, tb::ScaledCanvas::kMaxPrescaledSide);
    const tb::PictureArea area = tb::canvasArea(scaler, c.changed);
    EXPECT_EQ(area.left, c.left) << c.what;
    EXPECT_EQ(area.top, c.top) << c.what;
    EXPECT_EQ(area.right, c.right) << c.what;
    EXPECT_EQ(area.bottom, c.bottom) << c.what;
  }
}

TEST(WebPictures, TheCanvasChangedInARectangleIsTheWholePictureScaledAfresh) {
  const tb::Image before = dotted({{5, 9}});
  tb::Image after = dotted({{100, 50}, {107, 57}, {6, 9}});
  after.rgb[50 * 320 + 100] = 0x123456;
  const tb::PictureArea changed = tb::changedArea(before, after);
  tb::ScaledCanvas canvas, fresh;
  const tb::PictureArea first = canvas.put(before, {}, 750, 563, false);
  EXPECT_EQ(first.right * first.bottom, 750 * 563) << "a new canvas takes all of it";
  const tb::PictureArea at = canvas.put(after, changed, 750, 563, false);
  EXPECT_LT(at.right - at.left, 750);
  EXPECT_LT(at.bottom - at.top, 563);
  fresh.put(after, {}, 750, 563, true);
  const std::size_t bytes = std::size_t{750} * 563 * 4;
  EXPECT_TRUE(std::equal(canvas.bytes(), canvas.bytes() + bytes, fresh.bytes()));
  // A canvas pixel in the middle of picture pixel (100, 50): its colour, opaque.
  const std::uint8_t* p = canvas.bytes() + (std::size_t{141} * 750 + 235) * 4;
  EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{0x12, 0x34, 0x56, 255}));
  // Another size, or whole: all of it again.
  const tb::PictureArea resized = canvas.put(after, changed, 640, 480, false);
  EXPECT_EQ(resized.right * resized.bottom, 640 * 480);
  EXPECT_EQ(canvas.width(), 640);
  const tb::PictureArea whole = canvas.put(after, {}, 640, 480, true);
  EXPECT_EQ(whole.right * whole.bottom, 640 * 480);
  EXPECT_EQ(canvas.put(after, {}, 640, 480, false).bottom, 0) << "no change, nothing put";
  const tb::PictureArea text = canvas.put(picture(640, 400), {0, 0, 1, 1}, 640, 480, false);
  EXPECT_EQ(text.right * text.bottom, 640 * 480) << "a picture of another size on the same canvas";
  const tb::PictureArea lower = canvas.put(picture(640, 400), {0, 0, 1, 1}, 640, 400, false);
  EXPECT_EQ(lower.right * lower.bottom, 640 * 400) << "as wide, less high";
  EXPECT_EQ(canvas.height(), 400);
}

// The picture on the canvas, compared with the display by its palette indices, says what
// differs exactly as composing both pictures and comparing their colours would.
TEST(WebPictures, TheShownPictureSaysWhatDiffersAsTheComposedPicturesWould) {
  tb::Display display;
  display.mode = tb::ScreenMode::Graphics;
  int same = 1;  // an index that looks like index 0
  while (tb::paletteRgb(same) != tb::paletteRgb(0)) ++same;
  ASSERT_LT(same, 256);
  auto set = [&](int x, int y, int index) { display.pixel(x, y) = static_cast<std::uint8_t>(index); };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool take;  // else only looked at, and the next step's take covers both changes
  };
  const std::vector<Step> steps = {
      {"the first picture", [] {}, true},
      {"the cursor's square",
       [&] {
         for (int y = 50; y < 60; ++y)
           for (int x = 100; x < 110; ++x) set(x, y, 4);
       },
       true},
      {"an index drawn that looks the same", [&] { set(5, 5, same); }, true},
      {"the last pixel, and the look-alike put back",
       [&] {
         set(319, 199, 9);
         set(5, 5, 0);
       },
       true},
      {"the first pixel, only looked at", [&] { set(0, 0, 2); }, false},
      {"then one in the middle", [&] { set(200, 100, 3); }, true},
      {"a change put back before it was shown", [&] { set(7, 7, 1); }, false},
      {"...", [&] { set(7, 7, 0); }, true},
      {"the input line's cursor",
       [&] {
         display.cursorShown = true;
         display.cursorRow = 3;
       },
       true},
      {"the cursor gone", [&] { display.cursorShown = false; }, true},
      {"a pixel under the cursor's place", [&] { set(9, 40, 5); }, true},
      {"the text screen",
       [&] {
         display.mode = tb::ScreenMode::Text;
         display.cell(1, 1).ch = 'A';
       },
       true},
      {"the graphics again", [&] { display.mode = tb::ScreenMode::Graphics; }, true},
      {"a change after it", [&] { set(150, 150, 12); }, true},
      {"the same again", [] {}, true},
  };
  tb::ShownPicture shown;
  tb::Image before;  // the picture shown, composed whole
  for (const Step& step : steps) {
    step.change();
    display.touch();
    const tb::Image now = tb::composeImage(display);
    tb::PictureArea expected =
        before.rgb.empty() ? tb::PictureArea{0, 0, now.width, now.height} : tb::changedArea(before, now);
    const tb::PictureArea looked = shown.differs(display);
    const bool none = expected.top == expected.bottom;
    EXPECT_EQ(looked.top == looked.bottom, none) << step.what;
    if (!none) {
      EXPECT_EQ(std::vector<int>({looked.left, looked.top, looked.right, looked.bottom}),
                std::vector<int>({expected.left, expected.top, expected.right, expected.bottom}))
          << step.what;
    }
    if (!step.take) continue;
    const tb::PictureArea taken = shown.take(display);
    EXPECT_EQ(taken.top == taken.bottom, none) << step.what;
    if (!none) {
      EXPECT_EQ(std::vector<int>({taken.left, taken.top, taken.right, taken.bottom}),
                std::vector<int>({expected.left, expected.top, expected.right, expected.bottom}))
          << step.what;
    }
    EXPECT_TRUE(shown.image().rgb == now.rgb && shown.image().width == now.width) << step.what;
    const tb::PictureArea after = shown.differs(display);
    EXPECT_EQ(after.top, after.bottom) << step.what << ": taken, nothing differs";
    before = now;
  }
  shown.forget();
  const tb::PictureArea anew = shown.take(display);
  EXPECT_EQ(std::vector<int>({anew.left, anew.top, anew.right, anew.bottom}), std::vector<int>({0, 0, 320, 200}))
      << "another display: the whole picture";
}

// A polling loop of the page on a simulated clock: passes take no time, a sleep moves the
// clock to its end. Pictures shown at once are noted with their times; those left to an
// animation frame are counted.
struct PageLoop {
  tb::PagePasses passes{16};
  double clock = 0;
  long count = 0;  // passes so far
  std::uint64_t version = 0;
  std::vector<double> shownAt;
  int sleeps = 0;
  int animationFrames = 0;
  double clockEvery = 0;           // the time of day's text changes this often (0: never)
  std::vector<double> clockAfter;  // the clock after each pass

  explicit PageLoop(double clockChange = 1e9, double every = 0) : clockEvery(every) {
    passes.restart(0);
    passes.clockChangesAt(clockChange);
  }

  // n passes; changes(i) when pass i (counted from 0) changes the picture.
  void run(
      long n, const std::function<bool(long)>& changes = [](long) { return false; }) {
    for (long end = count + n; count < end; ++count) {
      if (changes(count)) ++version;
      if (passes.pass(version)) {
        const tb::PagePasses::Step step = passes.next(clock);
        if (step.sleepUntil > clock) {
          clock = step.sleepUntil;
          ++sleeps;
        }
        if (step.show && passes.showNow(clock)) {
          shownAt.push_back(clock);
          passes.shown(clock);
        } else if (step.show) {
          ++animationFrames;
        }
        if (clock >= passes.clockChange() && clockEvery > 0) passes.clockChangesAt(passes.clockChange() + clockEvery);
      }
      clockAfter.push_back(clock);
    }
  }
};

constexpr double kPass = 1.0 / tb::kPassesPerSecond;

TEST(PagePasses, ACursorAnimatingWakesThePageOnceAFrameAndShowsEachAtItsPasssTime) {
  // The cursor's next tile every 200 passes (a tenth of a second), the time of day's text
  // changing at every half second, for ten seconds.
  PageLoop loop(0.5, 1.0);
  loop.run(20000, [](long i) { return i % 200 == 199; });
  ASSERT_EQ(loop.shownAt.size(), 100u);
  for (std::size_t k = 0; k < loop.shownAt.size(); ++k)
    EXPECT_NEAR(loop.shownAt[k], 200 * static_cast<double>(k + 1) * kPass, 1e-9) << "picture " << k;
  EXPECT_EQ(loop.animationFrames, 0);
  // One wake-up a picture, and one where the time of day's text changes.
  EXPECT_LE(loop.sleeps, 100 + 10);
  EXPECT_NEAR(loop.clock, 10.0, 0.1);
}

TEST(PagePasses, AtRestTheLoopKeepsItsPaceAtAWakeUpASecondOrTenWhileAButtonIsHeld) {
  struct Case {
    bool held;
    int fewest, most;  // sleeps in 10 s
  };
  for (const Case c : {Case{false, 9, 11}, Case{true, 10 * 5, 10 * 11}}) {
    PageLoop loop;
    loop.passes.mouseHeld(true);
    if (!c.held) loop.passes.mouseHeld(false);  // pressed, then let go
    loop.run(20000);
    EXPECT_TRUE(loop.shownAt.empty());
    EXPECT_EQ(loop.animationFrames, 0);
    EXPECT_LE(loop.sleeps, c.most) << c.held;
    EXPECT_GE(loop.sleeps, c.fewest) << c.held;
    EXPECT_NEAR(loop.clock, 10.0, 0.1) << c.held;
  }
}

TEST(PagePasses, TheTimeOfDaysPassRunsOnlyOnceItsTextHasChanged) {
  // The text changes between two passes' times, within a batch of them.
  const double change = 24.6 * kPass;
  PageLoop loop(change);
  loop.run(40);
  EXPECT_LT(loop.clockAfter[23], change);  // passes before it run ahead
  EXPECT_GE(loop.clockAfter[24], change);  // the pass due after it waits for it
  EXPECT_NEAR(loop.clockAfter[24], 25 * kPass, 1e-9);
}

TEST(PagePasses, AKeysPictureIsShownAtOnceInThePassOrTwoAfterIt) {
  // The loop has run ahead of its passes' times (less than its lead, so it has not slept);
  // a key taken, and the picture changes n passes later.
  for (int n = 1; n <= 3; ++n) {
    PageLoop loop;
    loop.run(100);
    ASSERT_EQ(loop.clock, 0.0);
    loop.passes.answer();
    loop.run(n, [n](long i) { return i == 100 + n - 1; });
    ASSERT_EQ(loop.shownAt.size(), 1u) << n;
    if (n <= 2)
      EXPECT_EQ(loop.shownAt[0], 0.0) << "an answer, " << n << " passes after the key";
    else
      EXPECT_NEAR(loop.shownAt[0], (100 + n) * kPass, 1e-9) << "no answer: at its pass's time";
  }
}

TEST(PagePasses, APictureChangingEveryPassGoesToTheCanvasAtMostOnceARefresh) {
  PageLoop loop;
  loop.run(4000, [](long) { return true; });
  ASSERT_GT(loop.shownAt.size(), 10u);
  for (std::size_t k = 1; k < loop.shownAt.size(); ++k)
    EXPECT_GE(loop.shownAt[k] - loop.shownAt[k - 1], 0.95 / 60 - 1e-9) << k;
  EXPECT_LE(static_cast<double>(loop.shownAt.size()), 2.0 / (0.95 / 60) + 1);
  EXPECT_GT(loop.animationFrames, 0);  // the pictures between are left to the browser's frames
  EXPECT_NEAR(loop.clock, 2.0, 0.01);
}

TEST(PagePasses, WhileAToneSoundsTheLoopRunsAtMostAFrameAhead) {
  PageLoop loop;
  loop.passes.toneUntil(1.0);
  loop.run(6000);
  for (long i = 0; i < 1900; ++i)
    EXPECT_LT(static_cast<double>(i + 1) * kPass - loop.clockAfter[static_cast<std::size_t>(i)], 1.0 / 60 + 16 * kPass)
        << i;
  EXPECT_GE(loop.sleeps, 40);      // a frame's lead while it sounds, slept off in 3 batches
  EXPECT_LE(loop.sleeps, 45 + 3);  // and then a second's lead in silence
  EXPECT_NEAR(loop.clock, 3.0, 1.0);
}

TEST(PagePasses, AfterAWaitThePassesCountFromItsEnd) {
  PageLoop loop;
  loop.run(100);
  loop.clock = 1.0;  // a wait of the program's, a second long
  loop.passes.restart(1.0);
  loop.run(200, [](long i) { return i == 299; });
  ASSERT_EQ(loop.shownAt.size(), 1u);
  EXPECT_NEAR(loop.shownAt[0], 1.0 + 200 * kPass, 1e-9);
}

TEST(PagePasses, ALoopFarBehindStartsAfreshRatherThanInABurst) {
  // The cursor animating; then the page stalls for a second (a tab in the background).
  PageLoop loop;
  loop.run(1000, [](long i) { return i % 200 == 199; });
  loop.clock += 1.0;
  const std::size_t before = loop.shownAt.size();
  loop.run(2000, [](long i) { return i % 200 == 199; });
  EXPECT_EQ(loop.animationFrames, 0);
  ASSERT_EQ(loop.shownAt.size(), before + 10);
  for (std::size_t k = before + 1; k < loop.shownAt.size(); ++k)
    EXPECT_NEAR(loop.shownAt[k] - loop.shownAt[k - 1], 0.1, 0.01) << k;
}

}  // namespace

// The window host's pieces that need no window: the picture's place in the window, the terminal
// copy of the text screen and the screenshot names.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/screen_copy.h"
#include "platform/sdl/shots.h"
#include "platform/view_geometry.h"
#include "tests/support.h"

namespace {

TEST(ViewGeometry, FourThreeAreaAndWholeNumberEnlargement) {
  struct Case {
    int windowW, windowH, sourceW, sourceH, maxSide;
    tb::ViewRect area;
    tb::Prescale scale;
  };
  // Each scale is the area's side over the source's, rounded up: 1080 high allows 1440 wide,
  // leaving 240 on either side, and 1440 / 320 = 4.5 gives 5, 1080 / 200 = 5.4 gives 6. At 4000
  // wide, 12.5 would give 13, but 13 × 320 = 4160 exceeds 4096, so 12. An empty window still
  // yields a 1 × 1 area.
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
  // Rows and columns count from 1, so column 3 leaves two blanks in front.
  auto put = [&](int row, int column, const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      display.cell(row, column + static_cast<int>(i)).ch = static_cast<std::uint8_t>(text[i]);
  };
  put(1, 3, "Bye  ");
  // The untouched row 2 stays as an empty line, because row 3 below it is written.
  put(3, 80, "x");
  // Code page 437 bytes, expected back as UTF-8.
  put(4, 1, "\xC4\xC4\x82");
  EXPECT_EQ(tb::textScreenCopy(display), "  Bye\n\n" + std::string(79, ' ') + "x\n──é\n");
}

TEST(Shots, TheFirstFreeNumber) {
  tbtest::TempDir dir;
  EXPECT_EQ(tb::nextShotName(), "SHOT0001.PNG");
  dir.write("SHOT0001.PNG", "x");
  // A lower-case name takes its number too.
  dir.write("shot0002.png", "x");
  EXPECT_EQ(tb::nextShotName(), "SHOT0003.PNG");
  // The lowest gap is used again, though 0002 is still taken.
  std::filesystem::remove(dir.path() / "SHOT0001.PNG");
  EXPECT_EQ(tb::nextShotName(), "SHOT0001.PNG");
}

}  // namespace

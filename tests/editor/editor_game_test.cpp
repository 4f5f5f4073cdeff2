// A tile set painted and saved in the editor is the one the game draws: on the title screen
// (the mines on the side bars, the mosaic) and in the help legend.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "datafiles/gfx_file.h"
#include "datafiles/settings.h"
#include "editor/pixsmith.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/run_script.h"
#include "tests/support/support.h"

namespace {

using tb::Display;

// The colours painted, by tile 1 to 16 and cell (x, y); every other cell stays 0.
using Painted = std::array<std::array<std::array<int, 11>, 11>, 17>;

// Editor keys that paint four cells of every tile in colours of its own, save the set as
// MYSET and quit.
std::string paintingScript(Painted& painted) {
  std::string script = "{gap 0.01}";
  int cx = 1, cy = 1;
  auto moveTo = [&](int x, int y) {
    for (; cx < x; ++cx) script += "{Right}";
    for (; cx > x; --cx) script += "{Left}";
    for (; cy < y; ++cy) script += "{Down}";
    for (; cy > y; --cy) script += "{Up}";
  };
  for (int tile = 1; tile <= 16; ++tile) {
    script += "U" + std::to_string(tile) + "{Enter}";
    // clang-format off
    const std::array<std::array<int, 3>, 4> cells = {{
        {2, 1, 31 + tile}, {1, 3, 63 + tile}, {10, 10, 127 + tile}, {5, 6, 200 + 3 * tile}}};
    for (const auto& [x, y, colour] : cells) {
      moveTo(x, y);
      script += "C" + std::to_string(colour) + "{Enter}{Enter}";
      painted[tile][x][y] = colour;
    }
    // clang-format on
  }
  return script + "SMYSET{Enter}Q{wait 0.1}x";
}

// Whether the 10 × 10 block at (left, top) shows tile exactly.
bool showsTile(const Display& d, int left, int top, const Painted& painted, int tile) {
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x)
      if (d.pixel(left + x - 1, top + y - 1) != painted[tile][x][y]) return false;
  return true;
}

TEST(EditorAndGame, ATileSetSavedInTheEditorShowsInTheGame) {
  tbtest::TempDir dir;
  Painted painted{};
  {
    tb::HeadlessHost host;
    tb::Platform p(host);
    tb::loadScript(host, paintingScript(painted), ".");
    ASSERT_EQ(tb::runPixsmith(p), 0);
  }
  ASSERT_FALSE(dir.read("MYSET.GFX").empty());
  {
    tb::TextFiles files;
    tb::Settings settings;
    settings.customGraphics = 1;
    settings.graphicsName = "MYSET";
    tb::saveSettings(files, settings);
  }

  tb::HeadlessHost host;
  tb::Platform p(host);
  Display title, legend;
  host.typeAt(15, "x");  // ends the intro; the title jingle follows
  host.actAt(20, [&] { title = p.display; });
  for (double t : {21.0, 21.1, 21.2}) host.typeAt(t, tb::key::down);  // to Misc
  host.typeAt(21.3, tb::key::enter);
  host.typeAt(22, tb::key::enter);                                // Help and Control
  for (double t : {23.0, 24.0, 25.0, 26.0}) host.typeAt(t, "x");  // four pages of text
  host.actAt(27, [&] { legend = p.display; });
  host.endAt(27.1);
  EXPECT_EQ(tb::runTblast(p), 3);

  for (int y = 0; y <= 180; y += 20) {
    EXPECT_TRUE(showsTile(title, 0, y, painted, tb::MINE)) << "left bar, y " << y;
    EXPECT_TRUE(showsTile(title, 310, y, painted, tb::MINE)) << "right bar, y " << y;
  }
  // Each tile of the mosaic shows at one place of its grid at least.
  for (int tile : {tb::MARKER, tb::MINE, tb::CURSOR2, tb::HIDDEN, tb::REVEALED}) {
    bool found = false;
    for (int row = 1; row <= 5; ++row)
      for (int column = 1; column <= 20; ++column)
        found = found || showsTile(title, 60 + 10 * column, 15 + 10 * row, painted, tile);
    EXPECT_TRUE(found) << "mosaic tile " << tile;
  }

  struct Place {
    int tile, x, y;
  };
  for (const Place& place : {Place{tb::CURSOR1, 40, 48},
                             {tb::HIDDEN, 40, 64},
                             {tb::MARKER, 40, 80},
                             {tb::MINE, 40, 94},
                             {tb::REVEALED, 40, 112},
                             {tb::NUMBER4, 40, 128},
                             {tb::NUMBER3, 29, 128},
                             {tb::NUMBER2, 18, 128},
                             {tb::NUMBER1, 7, 128},
                             {tb::NUMBER8, 40, 139},
                             {tb::NUMBER7, 29, 139},
                             {tb::NUMBER6, 18, 139},
                             {tb::NUMBER5, 7, 139}})
    EXPECT_TRUE(showsTile(legend, place.x, place.y, painted, place.tile)) << "legend tile " << place.tile;
}

}  // namespace

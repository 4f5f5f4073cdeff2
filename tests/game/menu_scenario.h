// A Game on the headless host as start-up leaves it (built-in tiles, menuBar, title artwork),
// for driving the menus with keys typed at virtual times.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/menus.h"
#include "game/title.h"
#include "platform/headless_host.h"
#include "platform/text_reader.h"
#include "tests/game/game_fixture.h"

namespace tbtest {

// What the screen and the Settings were at one moment of a run.
struct Shot {
  tb::Display display;
  tb::Settings settings;
};

// A game as start-up leaves it: built-in tiles, menuBar and the title artwork, the clock at
// midnight, keys 0.05 s apart.
class MenuScenario : public GameFixture {
 public:
  MenuScenario() : GameFixture(0) {
    keyGap = 0.05;
    tb::Screen& screen = platform.screen;
    screen.fillBox(1, 1, 280, 10, 20);
    game.menuBar = screen.captureBlock(1, 1, 280, 9);
    tb::drawTitleArtwork(game);
  }

  // Keeps the picture and the Settings as they are at time t.
  void shotAt(double t, Shot& into) {
    host.actAt(t, [this, &into] { into = Shot{platform.display, game.settings}; });
  }
  // A script that never lets the screen under test finish ends the test instead of hanging it.
  void stopAfter(double t) { host.endAt(t); }
};

// The odd menu position on whose row the bar stands, 0 when none (the menu area is black).
inline int barPosition(const tb::Display& d) {
  int found = 0;
  for (int p = 1; p <= 11; p += 2)
    if (d.pixel(20, 8 * p + 87) == 20) found = found ? -1 : p;
  return found;
}

// The picture with the bar taken away (text under the bar reads as '?' and shows colour 27).
inline tb::Display withoutBar(tb::Display d) {
  const int p = barPosition(d);
  if (p > 0)
    for (int y = 8 * p + 87; y <= 8 * p + 95; ++y)
      for (int x = 20; x <= 299; ++x) d.pixel(x, y) ^= 20;
  return d;
}

// The text on the screen with the bar taken away.
inline std::vector<std::string> menuText(const tb::Display& d) { return tb::readGraphicsText(withoutBar(d)); }

// The text of length cells from (row, column), or to the end of the row, blanks at both ends
// dropped.
inline std::string textAt(const std::vector<std::string>& text, int row, int column, int length = 40) {
  std::string s = text[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1),
                                                                 static_cast<std::size_t>(length));
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The colours other than black in the cells of a row from column on, length cells long,
// with the bar taken away.
inline std::set<int> cellColours(const tb::Display& shown, int row, int column, int length) {
  return inkColours(withoutBar(shown), row, column, length);
}

// True when every pixel of the menu area (20, 86)-(299, 189) is black.
inline bool menuAreaEmpty(const tb::Display& d) {
  for (int y = 86; y <= 189; ++y)
    for (int x = 20; x <= 299; ++x)
      if (d.pixel(x, y) != 0) return false;
  return true;
}

// Names a parameterised case by its name field.
struct CaseName {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& p) const {
    return p.param.name;
  }
};

}  // namespace tbtest

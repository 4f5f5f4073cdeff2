// The mouse in the game: clicks on the squares in play, clicks and the wheel in the menus, and
// a click as the key that ends a wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/game.h"
#include "tests/game/game_fixture.h"
#include "tests/game/menu_scenario.h"

namespace {

using tb::MouseButton;
using tb::MouseEvent;
using tb::Outcome;
using tb::ScreenId;
using tbtest::GameFixture;
namespace square = tb::square;
namespace key = tb::key;

MouseEvent press(int x, int y, MouseButton button = MouseButton::Left) {
  MouseEvent e;
  e.x = x;
  e.y = y;
  e.button = button;
  return e;
}

MouseEvent other(MouseEvent::Kind kind, int x, int y) {
  MouseEvent e = press(x, y);
  e.kind = kind;
  e.wheel = kind == MouseEvent::Kind::Wheel ? 1 : 0;
  return e;
}

MouseEvent released(MouseEvent e) {
  e.kind = MouseEvent::Kind::Release;
  return e;
}

// A whole click where e is (acted on its release); any other event alone.
Outcome click(tb::Game& game, const MouseEvent& e) {
  if (e.kind != MouseEvent::Kind::Press) return tb::handleClick(game, e);
  EXPECT_EQ(tb::handleClick(game, e), Outcome::Continue);
  return tb::handleClick(game, released(e));
}

// Queues a whole click on the host at t.
void clickAt(tb::HeadlessHost& host, double t, const MouseEvent& e) {
  host.mouseAt(t, e);
  host.mouseAt(t + 0.01, released(e));
}

// The middle pixel of square (x, y).
MouseEvent onSquare(int x, int y, MouseButton button = MouseButton::Left) {
  return press(10 * x + 5, 10 * y + 5, button);
}

// A 10 × 10 game with known mines, the cursor on (1, 1), sound on.
struct Board {
  explicit Board(bool continuous) {
    f.game.settings.soundOn = 1;
    tb::newGame(f.game);
    f.setMines({{5, 5}, {1, 2}, {2, 1}, {2, 2}, {10, 10}, {9, 9}, {9, 10}, {10, 9}, {6, 6}, {6, 5}});
    f.placeCursor(1, 1);
    f.game.play.continuousMode = continuous ? 1 : 0;
  }
  tb::SquareState& state(int x, int y) { return f.game.board.state(x, y); }
  int hiddenCount() {
    int n = 0;
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x) n += state(x, y) == square::Hidden;
    return n;
  }
  GameFixture f;
};

TEST(PlayMouse, ClicksOnTheSquares) {
  struct Case {
    const char* name;
    bool continuous;
    std::function<void(Board&)> before;
    MouseEvent click;
    Outcome outcome;
    int cursorX, cursorY;
    int stateThere;  // of the square under the cursor afterwards (a SquareState code)
    int hidden;      // Hidden squares after it (100 at the start, 90 of them mine-free)
    std::vector<int> tones;
  };
  auto tag = [](int x, int y) { return [x, y](Board& b) { b.state(x, y) = square::Tagged; }; };
  auto nothing = [](Board&) {};
  // clang-format off
  const std::vector<Case> cases = {
      // No mine next to (4, 3); two next to (3, 2), three next to (1, 1).
      {"left uncovers where it lands", false, nothing, onSquare(4, 3), Outcome::Continue, 4, 3, square::Empty, 99, {37}},
      {"left in continuous mode is one move", true, nothing, onSquare(4, 3), Outcome::Continue, 4, 3, square::Empty, 99, {37}},
      {"left next to mines shows the count", false, nothing, onSquare(3, 2), Outcome::Continue, 3, 2, 5, 99, {2000, 37}},
      {"left on the cursor's own square", false, nothing, onSquare(1, 1), Outcome::Continue, 1, 1, 6, 99, {3000, 37}},
      {"left on a tagged square moves only", false, tag(4, 3), onSquare(4, 3), Outcome::Continue, 4, 3, square::Tagged, 99, {}},
      {"left on a mine", false, nothing, onSquare(5, 5), Outcome::Lost, 5, 5, square::Hidden, 100, {}},
      {"right tags", false, nothing, onSquare(4, 3, MouseButton::Right), Outcome::Continue, 4, 3, square::Tagged, 99, {1000, 2000}},
      {"right untags", false, tag(4, 3), onSquare(4, 3, MouseButton::Right), Outcome::Continue, 4, 3, square::Hidden, 100, {1000, 2000}},
      {"right in continuous mode tags a mine safely", true, nothing, onSquare(5, 5, MouseButton::Right), Outcome::Continue, 5, 5, square::Tagged, 99, {1000, 2000}},
      {"on the border", false, nothing, press(5, 50), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
      {"below the last row", false, nothing, press(50, 115), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
      {"right of the last column", false, nothing, press(110, 35), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
      // Square (10, 3) covers x 100 to 109 and y 30 to 39.
      {"the last pixel of a square in the last column", false, nothing, press(109, 39), Outcome::Continue, 10, 3, square::Empty, 99, {37}},
      {"on the panel", false, nothing, press(265, 185), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
      {"a release", false, nothing, other(MouseEvent::Kind::Release, 45, 35), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
      {"a drag", false, nothing, other(MouseEvent::Kind::Motion, 45, 35), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
      {"the wheel", false, nothing, other(MouseEvent::Kind::Wheel, 45, 35), Outcome::Continue, 1, 1, square::Hidden, 100, {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board b(c.continuous);
    c.before(b);
    const float spaces = b.f.game.play.spacesLeft;
    const double t = b.f.host.now();
    EXPECT_EQ(click(b.f.game, c.click), c.outcome);
    EXPECT_EQ(b.f.game.play.cursorX, static_cast<float>(c.cursorX));
    EXPECT_EQ(b.f.game.play.cursorY, static_cast<float>(c.cursorY));
    EXPECT_EQ(b.state(c.cursorX, c.cursorY), c.stateThere);
    EXPECT_EQ(b.hiddenCount(), c.hidden);
    std::vector<int> tones;
    for (const tb::ToneRecord& r : b.f.soundsFrom(t)) tones.push_back(r.freq);
    EXPECT_EQ(tones, c.tones);
    if (c.outcome != Outcome::Continue) continue;
    // A move shows the square left as its tile and the next cursor frame where the cursor is.
    if (c.cursorX != 1 || c.cursorY != 1) {
      EXPECT_TRUE(b.f.squareShows(1, 1, tb::HIDDEN));
      EXPECT_TRUE(b.f.squareShows(c.cursorX, c.cursorY, tb::CURSOR1 + static_cast<int>(b.f.game.play.cursorFrame) - 1));
    }
    if (c.stateThere != square::Hidden && c.stateThere != square::Tagged) {
      EXPECT_EQ(b.f.game.play.spacesLeft, spaces - 1);
    }
  }
}

TEST(PlayMouse, TheIndicatorSwitchesContinuousMode) {
  Board b(false);
  EXPECT_EQ(click(b.f.game, press(230, 183)), Outcome::Continue);
  EXPECT_EQ(b.f.game.play.continuousMode, 1);
  EXPECT_EQ(b.f.platform.display.pixel(230, 180), 40);
  click(b.f.game, press(223, 191));  // its frame counts too
  EXPECT_EQ(b.f.game.play.continuousMode, 0);
  EXPECT_EQ(b.f.platform.display.pixel(230, 180), 184);
  click(b.f.game, press(230, 183, MouseButton::Right));
  EXPECT_EQ(b.f.game.play.continuousMode, 0);
  EXPECT_EQ(b.hiddenCount(), 100);  // switching uncovers nothing
}

// Through the play loop: a click in the black bar beside the picture is nothing, a click on
// the board plays, a tagging right click and a winning left click end the game.
TEST(PlayMouse, ThePlayLoopTakesClicksAndIgnoresTheBlackBars) {
  Board b(false);
  b.f.host.mouseAt(0.1, press(-3, 35));
  b.f.host.mouseAt(0.1, other(MouseEvent::Kind::Release, -3, 35));
  b.f.host.mouseAt(0.2, press(325, 35));
  b.f.host.actAt(0.3, [&] {
    EXPECT_EQ(b.f.game.play.cursorX, 1);
    EXPECT_EQ(b.hiddenCount(), 100);
  });
  double t = 0.4;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      if (b.f.game.board.mine(x, y) == 1) {
        clickAt(b.f.host, t, onSquare(x, y, MouseButton::Right));
      } else {
        clickAt(b.f.host, t, onSquare(x, y));
      }
      t += 0.02;
    }
  b.f.host.endAt(t + 1);
  EXPECT_EQ(tb::playLoop(b.f.game), ScreenId::Win);
  EXPECT_EQ(b.f.game.play.spacesLeft, 0);
}

TEST(PlayMouse, HoverOverTheSquaresMovesAndUncoversNothing) {
  // In continuous mode, where a move onto a square uncovers it.
  Board b(true);
  double t = 0.1;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) b.f.host.mouseAt(t += 0.005, other(MouseEvent::Kind::Motion, 10 * x + 5, 10 * y + 5));
  b.f.host.actAt(t + 0.1, [&] {
    EXPECT_EQ(b.f.game.play.cursorX, 1);
    EXPECT_EQ(b.f.game.play.cursorY, 1);
    EXPECT_EQ(b.hiddenCount(), 100);
  });
  b.f.host.endAt(t + 0.2);
  EXPECT_THROW(tb::playLoop(b.f.game), tb::HostStop);  // the run ends with the game still on
  EXPECT_EQ(b.hiddenCount(), 100);
}

TEST(MenuMouse, ClicksAndTheWheelInTheMainMenu) {
  struct Case {
    const char* name;
    std::vector<MouseEvent> mouse;
    std::vector<std::string> keys;  // after the mouse
    ScreenId target;
    float position;
  };
  auto wheel = [](int notches) {
    MouseEvent e = other(MouseEvent::Kind::Wheel, 0, 0);
    e.wheel = notches;
    return e;
  };
  // Item p's bar covers y 8p + 87 to 8p + 95 and x 20 to 299.
  // clang-format off
  const std::vector<Case> cases = {
      {"a click on Misc", {press(150, 8 * 7 + 87)}, {}, ScreenId::Misc, 7},
      {"a click on the last row of Quit", {press(299, 8 * 11 + 95)}, {}, ScreenId::Quit, 11},
      {"a click on the bar's own item", {press(20, 100)}, {}, ScreenId::NewGame, 1},
      {"in the gap below Options", {press(150, 8 * 3 + 87 + 15)}, {}, ScreenId::Options, 3},
      {"below the last item's gap", {press(150, 8 * 13 + 87)}, {key::enter}, ScreenId::NewGame, 1},
      // The rows just outside a bar belong to an item's band: the one under Options' bar is
      // Options' own gap, the one above Misc's bar the end of More Options' band.
      {"the row just under Options' bar", {press(150, 8 * 3 + 96)}, {}, ScreenId::Options, 3},
      {"the row just above Misc's bar", {press(150, 8 * 7 + 86)}, {}, ScreenId::MoreOptions, 5},
      {"right of the items", {press(300, 8 * 3 + 90)}, {key::enter}, ScreenId::NewGame, 1},
      {"the row just above the first bar", {press(150, 8 * 1 + 86)}, {key::down, key::enter}, ScreenId::Options, 3},
      {"left of the items", {press(19, 8 * 3 + 90)}, {key::enter}, ScreenId::NewGame, 1},
      {"a right click", {press(150, 8 * 3 + 90, MouseButton::Right)}, {key::enter}, ScreenId::NewGame, 1},
      {"a release", {other(MouseEvent::Kind::Release, 150, 8 * 3 + 90)}, {key::enter}, ScreenId::NewGame, 1},
      {"the wheel down two", {wheel(-2)}, {key::enter}, ScreenId::MoreOptions, 5},
      {"the wheel down and up", {wheel(-1), wheel(-1), wheel(-1), wheel(1)}, {key::enter}, ScreenId::MoreOptions, 5},
      {"the wheel stops at the ends", {wheel(-20), wheel(-1)}, {key::enter}, ScreenId::Quit, 11},
      {"the wheel up at the top", {wheel(4)}, {key::enter}, ScreenId::NewGame, 1},
      {"the wheel back up to the top", {wheel(-2), wheel(3)}, {key::enter}, ScreenId::NewGame, 1},
      // The pointer passing over the items with no button held chooses nothing.
      {"hovering over Misc and Quit", {other(MouseEvent::Kind::Motion, 150, 8 * 7 + 90), other(MouseEvent::Kind::Motion, 150, 8 * 11 + 90)},
       {key::enter}, ScreenId::NewGame, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::MenuScenario s;
    double t = 0.1;
    for (const MouseEvent& e : c.mouse) {
      if (e.kind == MouseEvent::Kind::Press)
        clickAt(s.host, t += 0.05, e);
      else
        s.host.mouseAt(t += 0.05, e);
    }
    s.type(t + 0.05, c.keys);
    s.stopAfter(t + 1);
    EXPECT_EQ(tb::mainMenu(s.game), c.target);
    EXPECT_EQ(s.game.menuPosition, c.position);
    EXPECT_EQ(tbtest::barPosition(s.platform.display), static_cast<int>(c.position));
  }
}

TEST(MenuMouse, AClickOnASubMenuItemActsAsEnterThere) {
  {
    // Sound Toggle, twice, then Quit to Main Menu.
    tbtest::MenuScenario s;
    tbtest::Shot off;
    clickAt(s.host, 0.1, press(100, 8 * 9 + 90));
    s.shotAt(0.2, off);
    clickAt(s.host, 0.3, press(100, 8 * 9 + 90));
    clickAt(s.host, 0.4, press(100, 8 * 11 + 90));
    s.stopAfter(1);
    EXPECT_EQ(tb::optionsMenu(s.game), ScreenId::MainMenu);
    EXPECT_EQ(off.settings.soundOn, 0);
    EXPECT_EQ(tbtest::textAt(tbtest::menuText(off.display), 22, 32, 6), "OFF");
    EXPECT_EQ(s.game.settings.soundOn, 1);
  }
  // The HARD preset in the more options menu.
  tbtest::MenuScenario s;
  clickAt(s.host, 0.1, press(100, 8 * 5 + 90));
  clickAt(s.host, 2, press(100, 8 * 11 + 90));
  s.stopAfter(3);
  EXPECT_EQ(tb::moreOptionsMenu(s.game), ScreenId::MainMenu);
  EXPECT_EQ(s.game.settings.columns, 30);
  EXPECT_EQ(s.game.settings.rows, 15);
  EXPECT_EQ(s.game.settings.mineCount, 80);
}

// A click is a key wherever a screen waits for one; a flush throws clicks away like keys; a
// screen that asks for particular keys ignores clicks.
TEST(MouseWaits, AClickIsAKey) {
  struct Case {
    const char* name;
    std::function<void(GameFixture&)> run;
    std::vector<double> clicks;
    std::vector<std::pair<double, std::string>> keys;
    double endsAt;
  };
  // clang-format off
  const std::vector<Case> cases = {
      // The name is typed by 3.4 s: a click before it is thrown away, one after it ends the intro.
      {"the intro", [](GameFixture& f) { EXPECT_EQ(tb::runIntro(f.game), ScreenId::Title); }, {1, 8}, {}, 8},
      {"giving up", [](GameFixture& f) {
         tb::newGame(f.game);
         EXPECT_EQ(tb::abandonGame(f.game), ScreenId::MainMenu);
       }, {3}, {}, 3},
      {"the help pages", [](GameFixture& f) { tb::helpPages(f.game); }, {1, 2, 3, 4, 5}, {}, 5},
      // The question wants Y or N: the first click is nothing there; the farewell takes one.
      {"the quit screen", [](GameFixture& f) { EXPECT_EQ(tb::quitScreen(f.game), ScreenId::Exit); }, {1, 3}, {{2, "n"}}, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::TempDir dir;
    GameFixture f;
    f.game.settings.soundOn = 0;
    for (double t : c.clicks) f.host.mouseAt(t, press(160, 100, MouseButton::Right));
    for (const auto& [t, k] : c.keys) f.host.typeAt(t, k);
    f.host.endAt(c.endsAt + 5);
    c.run(f);
    EXPECT_NEAR(f.host.now(), c.endsAt, 0.01);
  }
}

}  // namespace

// The mouse as players of mine games use it: chords, clicks that act on release and can be
// taken back by leaving, squares shown pressed, numbers in the options menus by click and
// wheel, the F1 panel, and clicks that belong to the screen where they were pressed.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/game.h"
#include "game/menus.h"
#include "platform/run_script.h"
#include "tests/game/game_fixture.h"
#include "tests/game/menu_scenario.h"
#include "tests/support/support.h"

namespace {

using tb::MouseButton;
using tb::MouseEvent;
using tb::Outcome;
using tb::ScreenId;
using Kind = tb::MouseEvent::Kind;
namespace square = tb::square;
namespace key = tb::key;

using tbtest::pointerEvent;
// The middle pixel of square (x, y).
MouseEvent onSquare(Kind kind, int x, int y, MouseButton button = MouseButton::Left) {
  return pointerEvent(kind, 10 * x + 5, 10 * y + 5, button);
}

using Squares = std::vector<std::pair<int, int>>;

// A 10 × 10 game with these ten mines, continuous mode off, sound on, the cursor on (5, 8):
//   row 1: (2, 1) (10, 1); row 3: (1, 3); row 4: (4, 4) (5, 4); (7, 7) (8, 8); row 10: (1, 10)
//   (9, 10) (10, 10).
struct Field {
  Field() {
    f.game.settings.soundOn = 1;
    tb::newGame(f.game);
    f.setMines({{2, 1}, {10, 1}, {1, 3}, {4, 4}, {5, 4}, {7, 7}, {8, 8}, {1, 10}, {9, 10}, {10, 10}});
    f.placeCursor(5, 8);
    f.game.play.continuousMode = 0;
  }
  tb::SquareState& state(int x, int y) { return f.game.board.state(x, y); }
  // Uncovers (x, y) as the game would, tones and all, without moving the cursor.
  void uncover(int x, int y) {
    const float cx = f.game.play.cursorX, cy = f.game.play.cursorY;
    f.placeCursor(x, y);
    tb::uncoverSquare(f.game);
    f.game.play.cursorX = cx;
    f.game.play.cursorY = cy;
  }
  Outcome send(const std::vector<MouseEvent>& events) {
    Outcome o = Outcome::Continue;
    for (const MouseEvent& e : events) {
      o = tb::handleClick(f.game, e);
      if (o != Outcome::Continue) break;
    }
    return o;
  }
  Squares uncoveredSince(const std::vector<std::vector<int>>& before) {
    Squares out;
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x)
        if (before[y - 1][x - 1] == square::Hidden && state(x, y) != square::Hidden && state(x, y) != square::Tagged)
          out.emplace_back(x, y);
    return out;
  }
  std::vector<std::vector<int>> states() {
    std::vector<std::vector<int>> s(10, std::vector<int>(10));
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x) s[y - 1][x - 1] = state(x, y);
    return s;
  }
  // The tones begun after the first `first` of the run.
  std::vector<int> tonesAfter(std::size_t first) {
    std::vector<int> out;
    const auto all = f.host.sounds();
    for (std::size_t i = first; i < all.size(); ++i) out.push_back(all[i].freq);
    return out;
  }
  tbtest::GameFixture f;
};

std::vector<MouseEvent> middleClick(int x, int y) {
  return {onSquare(Kind::Press, x, y, MouseButton::Middle), onSquare(Kind::Release, x, y, MouseButton::Middle)};
}
std::vector<MouseEvent> leftClick(int x, int y) { return {onSquare(Kind::Press, x, y), onSquare(Kind::Release, x, y)}; }
// Left down, right down, then the first of them up (the chord), then the other.
std::vector<MouseEvent> bothButtons(int x, int y, MouseButton first) {
  const MouseButton second = first == MouseButton::Left ? MouseButton::Right : MouseButton::Left;
  return {onSquare(Kind::Press, x, y), onSquare(Kind::Press, x, y, MouseButton::Right),
          onSquare(Kind::Release, x, y, first), onSquare(Kind::Release, x, y, second)};
}

TEST(Chord, UncoversTheRestOfASatisfiedNumber) {
  struct Case {
    const char* name;
    Squares uncovered;  // before the chord
    Squares tags;
    std::vector<MouseEvent> mouse;
    Outcome outcome;
    Squares expected;  // newly uncovered, in reading order
    std::vector<int> tones;
    std::pair<int, int> cursor;
  };
  // (1, 1) is a 1 (the mine at (2, 1)); (1, 2) and (2, 2) are 2s; (3, 1) is a 1 on the top edge,
  // with (4, 1) and (4, 2) empty and (3, 2) a 1.
  // clang-format off
  const std::vector<Case> cases = {
      {"middle click in the corner", {{1, 1}}, {{2, 1}}, middleClick(1, 1), Outcome::Continue, {{1, 2}, {2, 2}},
       {2000, 37, 2000, 37}, {1, 1}},
      {"both buttons, the left let go first", {{1, 1}}, {{2, 1}}, bothButtons(1, 1, MouseButton::Left),
       Outcome::Continue, {{1, 2}, {2, 2}}, {2000, 37, 2000, 37}, {1, 1}},
      {"both buttons, the right let go first", {{1, 1}}, {{2, 1}}, bothButtons(1, 1, MouseButton::Right),
       Outcome::Continue, {{1, 2}, {2, 2}}, {2000, 37, 2000, 37}, {1, 1}},
      {"a left click on the number", {{1, 1}}, {{2, 1}}, leftClick(1, 1), Outcome::Continue, {{1, 2}, {2, 2}},
       {2000, 37, 2000, 37}, {1, 1}},
      {"on the edge, in reading order", {{3, 1}}, {{2, 1}}, middleClick(3, 1), Outcome::Continue,
       {{4, 1}, {2, 2}, {3, 2}, {4, 2}}, {37, 2000, 37, 1000, 37, 37}, {3, 1}},
      {"too few tags", {{1, 1}}, {}, middleClick(1, 1), Outcome::Continue, {}, {}, {1, 1}},
      {"too many tags", {{1, 1}}, {{2, 1}, {1, 2}}, middleClick(1, 1), Outcome::Continue, {}, {}, {1, 1}},
      {"a wrong tag loses where the mine is", {{1, 1}}, {{2, 2}}, middleClick(1, 1), Outcome::Lost, {}, {}, {2, 1}},
      {"a hidden square is no number", {}, {{2, 1}}, middleClick(1, 1), Outcome::Continue, {}, {}, {1, 1}},
      {"an empty square is no number", {{4, 1}}, {}, middleClick(4, 1), Outcome::Continue, {}, {}, {4, 1}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field b;
    for (auto [x, y] : c.uncovered) b.uncover(x, y);
    for (auto [x, y] : c.tags) b.state(x, y) = square::Tagged;
    const auto before = b.states();
    const std::size_t tones = b.f.host.sounds().size();
    EXPECT_EQ(b.send(c.mouse), c.outcome);
    EXPECT_EQ(b.uncoveredSince(before), c.expected);
    EXPECT_EQ(b.tonesAfter(tones), c.tones);
    EXPECT_EQ(b.f.game.play.cursorX, static_cast<float>(c.cursor.first));
    EXPECT_EQ(b.f.game.play.cursorY, static_cast<float>(c.cursor.second));
    if (c.outcome != Outcome::Continue) continue;
    for (auto [x, y] : c.expected) EXPECT_TRUE(b.f.squareShows(x, y, tb::tileFor(b.state(x, y)))) << x << "," << y;
    EXPECT_EQ(b.f.game.play.spacesLeft, 90 - static_cast<float>(c.uncovered.size() + c.expected.size()));
    // The panel shows the square under the cursor.
    EXPECT_TRUE(b.f.shows(265, 179, tb::tileFor(b.state(c.cursor.first, c.cursor.second))));
  }
}

// In continuous mode a chord's move onto its number uncovers nothing again: only the
// neighbours sound.
TEST(Chord, InContinuousModeOnlyTheNeighboursSound) {
  Field b;
  b.uncover(1, 1);
  b.state(2, 1) = square::Tagged;
  b.f.game.play.continuousMode = 1;
  const std::size_t tones = b.f.host.sounds().size();
  EXPECT_EQ(b.send(middleClick(1, 1)), Outcome::Continue);
  EXPECT_EQ(b.tonesAfter(tones), (std::vector<int>{2000, 37, 2000, 37}));
}

TEST(Chord, OnAGridTallerThanWideItReachesTheRowBelow) {
  tbtest::GameFixture f;
  f.game.settings.columns = 5;
  f.game.settings.rows = 10;
  f.game.settings.mineCount = 3;
  tb::newGame(f.game);
  f.setMines({{1, 5}, {5, 10}, {5, 1}});
  f.placeCursor(2, 5);
  tb::uncoverSquare(f.game);  // a 1, for the mine at (1, 5)
  f.game.board.state(1, 5) = square::Tagged;
  EXPECT_EQ(tb::chordAtCursor(f.game), Outcome::Continue);
  for (int y = 4; y <= 6; ++y)
    for (int x = 1; x <= 3; ++x)
      if (x != 1 || y != 5) {
        EXPECT_NE(f.game.board.state(x, y), square::Hidden) << x << "," << y;
      }
}

TEST(Chord, TheLastSquaresWinAndTheCursorIsWhereTheGameEnded) {
  Field b;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x)
      if (!b.f.game.board.mine(x, y) && !(y == 2 && x <= 2)) b.state(x, y) = square::uncovered(0);
  b.state(1, 1) = square::uncovered(1);
  b.state(2, 1) = square::Tagged;
  b.f.game.play.spacesLeft = 2;
  const std::size_t tones = b.f.host.sounds().size();
  EXPECT_EQ(b.send(middleClick(1, 1)), Outcome::Won);
  // (1, 2) shows its 2; (2, 2), the last, wins without a tone and stays Hidden.
  EXPECT_EQ(b.tonesAfter(tones), (std::vector<int>{2000, 37}));
  EXPECT_EQ(b.state(2, 2), square::Hidden);
  EXPECT_EQ(b.f.game.play.cursorX, 2);
  EXPECT_EQ(b.f.game.play.cursorY, 2);
  EXPECT_TRUE(b.f.squareShows(1, 1, tb::NUMBER1));  // no cursor left behind on the number
}

TEST(MouseRelease, AClickActsWhereItIsLetGoAndNotAtAllOnceItLeft) {
  struct Case {
    const char* name;
    std::vector<MouseEvent> mouse;
    std::pair<int, int> cursor;
    Squares uncovered;
    Squares tagged;
    float continuous;
  };
  const MouseEvent panel = pointerEvent(Kind::Motion, 150, 180);
  // clang-format off
  const std::vector<Case> cases = {
      {"pressed on one square, let go on another",
       {onSquare(Kind::Press, 2, 2), onSquare(Kind::Motion, 5, 6), onSquare(Kind::Motion, 8, 3),
        onSquare(Kind::Release, 8, 3)},
       {8, 3}, {{8, 3}}, {}, 0},
      {"a press alone does nothing yet", {onSquare(Kind::Press, 2, 2)}, {5, 8}, {}, {}, 0},
      {"off the board and back", {onSquare(Kind::Press, 2, 2), panel, onSquare(Kind::Motion, 2, 2), onSquare(Kind::Release, 2, 2)},
       {5, 8}, {}, {}, 0},
      {"let go on the border", {onSquare(Kind::Press, 2, 2), pointerEvent(Kind::Release, 5, 25)}, {5, 8}, {}, {}, 0},
      {"the right button tags where it is let go",
       {onSquare(Kind::Press, 3, 3, MouseButton::Right), onSquare(Kind::Motion, 6, 2, MouseButton::Right),
        onSquare(Kind::Release, 6, 2, MouseButton::Right)},
       {6, 2}, {}, {{6, 2}}, 0},
      {"the right button dragged off", {onSquare(Kind::Press, 3, 3, MouseButton::Right), panel,
                                        onSquare(Kind::Release, 3, 3, MouseButton::Right)},
       {5, 8}, {}, {}, 0},
      {"the indicator, let go on a square", {pointerEvent(Kind::Press, 230, 183), onSquare(Kind::Release, 3, 3)}, {5, 8}, {}, {}, 0},
      {"a square, let go on the indicator", {onSquare(Kind::Press, 3, 3), pointerEvent(Kind::Release, 230, 183)}, {5, 8}, {}, {}, 0},
      {"the indicator", {pointerEvent(Kind::Press, 230, 183), pointerEvent(Kind::Release, 231, 184)}, {5, 8}, {}, {}, 1},
      {"let go of a button pressed on another screen", {onSquare(Kind::Release, 3, 3)}, {5, 8}, {}, {}, 0},
      // Both buttons are a chord on (1, 1), a hidden square: only the cursor moves. The button
      // still held after it is let go elsewhere and does nothing.
      {"the rest of a chord",
       {onSquare(Kind::Press, 1, 1), onSquare(Kind::Press, 1, 1, MouseButton::Right),
        onSquare(Kind::Release, 1, 1, MouseButton::Right), onSquare(Kind::Motion, 4, 3), onSquare(Kind::Release, 4, 3)},
       {1, 1}, {}, {}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Field b;
    const auto before = b.states();
    EXPECT_EQ(b.send(c.mouse), Outcome::Continue);
    EXPECT_EQ(b.f.game.play.cursorX, static_cast<float>(c.cursor.first));
    EXPECT_EQ(b.f.game.play.cursorY, static_cast<float>(c.cursor.second));
    EXPECT_EQ(b.uncoveredSince(before), c.uncovered);
    Squares tagged;
    for (int y = 1; y <= 10; ++y)
      for (int x = 1; x <= 10; ++x)
        if (b.state(x, y) == square::Tagged) tagged.emplace_back(x, y);
    EXPECT_EQ(tagged, c.tagged);
    EXPECT_EQ(b.f.game.play.continuousMode, c.continuous);
  }
}

TEST(MouseRelease, AButtonHeldWhenAGameEndedIsNoPartOfTheNext) {
  Field b;
  tb::handleClick(b.f.game, onSquare(Kind::Press, 3, 3));  // held while the game is given up
  tb::newGame(b.f.game);
  b.f.setMines({{2, 1}, {10, 1}, {1, 3}, {4, 4}, {5, 4}, {7, 7}, {8, 8}, {1, 10}, {9, 10}, {10, 10}});
  // A new left click is one click, not the second button of a chord.
  EXPECT_EQ(b.send(leftClick(7, 3)), Outcome::Continue);
  EXPECT_EQ(b.state(7, 3), square::Empty);
  EXPECT_EQ(b.state(7, 2), square::Hidden);
}

TEST(MouseRelease, TheSquareUnderAHeldButtonShowsPressed) {
  Field b;
  tb::Game& g = b.f.game;
  auto shows = [&b](int x, int y, int tile) { return b.f.squareShows(x, y, tile); };
  tb::handleClick(g, onSquare(Kind::Press, 3, 3));
  EXPECT_TRUE(shows(3, 3, tb::REVEALED));
  tb::handleClick(g, onSquare(Kind::Motion, 5, 8));  // onto the cursor's square
  EXPECT_TRUE(shows(3, 3, tb::HIDDEN));
  EXPECT_TRUE(shows(5, 8, tb::REVEALED));
  tb::handleClick(g, pointerEvent(Kind::Motion, 150, 180));  // off the board: nothing pressed, for good
  EXPECT_TRUE(shows(5, 8, tb::CURSOR1 + static_cast<int>(g.play.cursorFrame) - 1));
  tb::handleClick(g, onSquare(Kind::Motion, 3, 3));
  EXPECT_TRUE(shows(3, 3, tb::HIDDEN));
  tb::handleClick(g, onSquare(Kind::Release, 3, 3));
  EXPECT_TRUE(shows(3, 3, tb::HIDDEN));

  // The right button alone tags, so it shows nothing pressed; nor does a tagged square.
  tb::handleClick(g, onSquare(Kind::Press, 6, 6, MouseButton::Right));
  EXPECT_TRUE(shows(6, 6, tb::HIDDEN));
  tb::handleClick(g, onSquare(Kind::Release, 6, 6, MouseButton::Right));
  ASSERT_EQ(b.state(6, 6), square::Tagged);
  tb::handleClick(g, onSquare(Kind::Press, 6, 6));
  EXPECT_FALSE(shows(6, 6, tb::REVEALED));
  tb::handleClick(g, onSquare(Kind::Release, 6, 6));

  // A chord held on a number shows the hidden neighbours it would uncover.
  b.uncover(1, 1);
  tb::handleClick(g, onSquare(Kind::Press, 1, 1, MouseButton::Middle));
  for (auto [x, y] : Squares{{2, 1}, {1, 2}, {2, 2}}) EXPECT_TRUE(shows(x, y, tb::REVEALED)) << x << "," << y;
  tb::handleClick(g, onSquare(Kind::Release, 1, 1, MouseButton::Middle));  // unsatisfied: nothing
  for (auto [x, y] : Squares{{2, 1}, {1, 2}, {2, 2}}) EXPECT_TRUE(shows(x, y, tb::HIDDEN)) << x << "," << y;
}

TEST(MouseRelease, ThePlayLoopKeepsThePressedLookUnderTheCursorsFrames) {
  Field b;
  b.f.game.settings.animationDelay = 10;  // a frame every 10 passes
  b.f.host.mouseAt(0.01, onSquare(Kind::Press, 5, 8));
  b.f.host.actAt(0.5, [&] { EXPECT_TRUE(b.f.squareShows(5, 8, tb::REVEALED)); });
  b.f.host.mouseAt(0.6, onSquare(Kind::Release, 5, 8));
  b.f.host.typeAt(0.7, key::esc);
  EXPECT_EQ(tb::playLoop(b.f.game), ScreenId::Abandon);
  EXPECT_NE(b.f.game.board.state(5, 8), square::Hidden);
}

// The options menus: 10 × 10, 10 mines, delay 200, as tbclear leaves them.
TEST(MenuValues, ClicksOnEitherHalfAndTheWheelStepTheNumbers) {
  struct Case {
    const char* name;
    std::vector<MouseEvent> mouse;  // one every 0.05 s
    float mines, delay, columns, rows;
    int bar;
  };
  auto band = [](int position, int down) { return 8 * position + 87 + down; };
  auto click = [](int x, int y) {
    return std::vector<MouseEvent>{pointerEvent(Kind::Press, x, y), pointerEvent(Kind::Release, x, y)};
  };
  auto wheel = [](int notches, int x, int y) {
    MouseEvent e = pointerEvent(Kind::Wheel, x, y);
    e.wheel = notches;
    return std::vector<MouseEvent>{e};
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"left half of the mines", click(100, band(1, 3)), 9, 200, 10, 10, 1},
      {"right half of the mines", click(160, band(1, 3)), 11, 200, 10, 10, 1},
      {"the last pixel of the left half", click(159, band(1, 3)), 9, 200, 10, 10, 1},
      {"the value's own row, in the gap", click(250, band(3, 15)), 10, 210, 10, 10, 3},
      {"the wheel over the columns", wheel(3, 40, band(5, 2)), 10, 200, 13, 10, 5},
      {"the wheel down over the rows", wheel(-5, 290, band(7, 12)), 10, 200, 10, 5, 7},
      {"the rows stop at 15", wheel(200, 100, band(7, 0)), 10, 200, 10, 15, 7},
      {"the mines stop at what the grid holds", wheel(200, 100, band(1, 0)), 97, 200, 10, 10, 1},
      {"fewer columns lower the mines", [&] {
         auto v = wheel(90, 100, band(1, 0));
         auto w = wheel(-3, 100, band(5, 0));
         v.insert(v.end(), w.begin(), w.end());
         return v;
       }(), 67, 200, 7, 10, 5},
      {"the wheel over a switch moves the bar", wheel(-1, 100, band(9, 0)), 10, 200, 10, 10, 3},
      {"the wheel beside the menu moves the bar", wheel(-2, 5, band(1, 0)), 10, 200, 10, 10, 5},
      {"pressed on one number, let go on another",
       {pointerEvent(Kind::Press, 200, band(1, 3)), pointerEvent(Kind::Motion, 200, band(3, 3)), pointerEvent(Kind::Release, 200, band(3, 3))}, 10,
       200, 10, 10, 1},
      {"let go beside the menu", {pointerEvent(Kind::Press, 200, band(1, 3)), pointerEvent(Kind::Release, 310, band(1, 3))}, 10, 200, 10,
       10, 1},
      {"the right button", {pointerEvent(Kind::Press, 200, band(1, 3), MouseButton::Right),
                            pointerEvent(Kind::Release, 200, band(1, 3), MouseButton::Right)}, 10, 200, 10, 10, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tbtest::MenuScenario s;
    s.game.settings = tb::Settings{};
    double t = 0.1;
    for (const MouseEvent& e : c.mouse) s.host.mouseAt(t += 0.05, e);
    s.stopAfter(t + 0.5);
    EXPECT_THROW(tb::optionsMenu(s.game), tb::HostStop);
    EXPECT_EQ(s.game.settings.mineCount, c.mines);
    EXPECT_EQ(s.game.settings.animationDelay, c.delay);
    EXPECT_EQ(s.game.settings.columns, c.columns);
    EXPECT_EQ(s.game.settings.rows, c.rows);
    EXPECT_EQ(tbtest::barPosition(s.platform.display), c.bar);
    // What is shown is the value.
    EXPECT_EQ(tbtest::textAt(tbtest::menuText(s.platform.display), 14, 32, 6),
              std::to_string(static_cast<int>(c.mines)));
  }
}

TEST(MenuValues, AHeldClickRepeatsAsAHeldKeyDoes) {
  tbtest::MenuScenario s;
  s.game.settings = tb::Settings{};
  // Held 0.95 s on the right half of the delay: steps after 0.5 s and then every 0.1 s.
  s.host.mouseAt(1, pointerEvent(Kind::Press, 200, 8 * 3 + 90));
  s.host.mouseAt(1.95, pointerEvent(Kind::Release, 200, 8 * 3 + 90));
  // Held on the left half of the mines, but moved off it before the first step.
  s.host.mouseAt(3, pointerEvent(Kind::Press, 30, 8 * 1 + 90));
  s.host.mouseAt(3.2, pointerEvent(Kind::Motion, 30, 8 * 9 + 90));
  s.host.mouseAt(4, pointerEvent(Kind::Release, 30, 8 * 9 + 90));
  s.stopAfter(5);
  EXPECT_THROW(tb::optionsMenu(s.game), tb::HostStop);
  EXPECT_EQ(s.game.settings.animationDelay, 250);
  EXPECT_EQ(s.game.settings.mineCount, 10);
}

TEST(MenuValues, AClickInTheGapBelowAPresetChoosesIt) {
  tbtest::MenuScenario s;
  s.host.mouseAt(0.1, pointerEvent(Kind::Press, 100, 8 * 5 + 87 + 14));
  s.host.mouseAt(0.15, pointerEvent(Kind::Release, 100, 8 * 5 + 87 + 14));
  s.stopAfter(3);
  EXPECT_THROW(tb::moreOptionsMenu(s.game), tb::HostStop);
  EXPECT_EQ(s.game.settings.columns, 30);
  EXPECT_EQ(s.game.settings.mineCount, 80);
}

TEST(KeysPanel, F1ShowsTheKeysAndTheMouseUntilAKeyOrAClick) {
  {
    // In the main menu: the key that closes the panel does nothing else.
    tbtest::MenuScenario s;
    tbtest::Shot before, shown;
    s.shotAt(0.05, before);
    s.host.typeAt(0.1, key::function(1));
    s.shotAt(0.2, shown);
    s.host.typeAt(0.3, key::down);
    s.host.typeAt(0.4, key::enter);
    s.stopAfter(1);
    EXPECT_EQ(tb::mainMenu(s.game), ScreenId::NewGame);
    EXPECT_EQ(tbtest::textAt(tb::readGraphicsText(shown.display), 2, 3, 36), "Keys and the mouse");
    EXPECT_EQ(tbtest::textAt(tb::readGraphicsText(shown.display), 15, 3, 36), "a middle click, both buttons or a");
    EXPECT_EQ(tb::readGraphicsText(s.platform.display), tb::readGraphicsText(before.display));
  }
  {
    // A double click that closes it chooses nothing with its second click.
    tbtest::MenuScenario s;
    s.host.typeAt(0.1, key::function(1));
    tb::loadScript(s.host, "{wait 0.3}{dclick 150 114}{wait 0.2}{Enter}", ".");
    EXPECT_EQ(tb::mainMenu(s.game), ScreenId::NewGame);
  }
  // In a game: a click closes it and does nothing else; the seconds go on meanwhile.
  Field b;
  tbtest::Shot before;
  b.f.host.actAt(0.05, [&] { before.display = b.f.platform.display; });
  b.f.host.typeAt(0.1, key::function(1));
  b.f.host.actAt(3, [&] { EXPECT_EQ(b.f.row(2).substr(8, 18), "Keys and the mouse"); });
  b.f.host.mouseAt(5.1, onSquare(Kind::Press, 3, 3));
  b.f.host.mouseAt(5.2, onSquare(Kind::Release, 3, 3));
  b.f.host.actAt(5.3, [&] {
    EXPECT_EQ(b.f.game.board.state(3, 3), square::Hidden);
    EXPECT_GE(b.f.game.play.timeUsed, 5);
    EXPECT_EQ(b.f.row(10), tb::readGraphicsText(before.display)[9]);
  });
  b.f.host.typeAt(5.4, key::esc);
  EXPECT_EQ(tb::playLoop(b.f.game), ScreenId::Abandon);
}

// The whole game from the main menu, as tbrun plays it.
struct Road : tbtest::MenuScenario {
  ScreenId run(const std::string& script) {
    tb::loadScript(host, script, ".");
    ScreenId screen = ScreenId::MainMenu;
    try {
      for (;;) {
        last = screen;
        screen = tb::runScreen(game, screen);
      }
    } catch (const tb::HostStop&) {}
    return last;
  }
  std::string row(int r) { return tbtest::textAt(tbtest::menuText(platform.display), r, 1); }
  ScreenId last = ScreenId::MainMenu;
};

TEST(ClickScreens, ADoubleClickActsOnTheScreenWhereItWasPressed) {
  struct Case {
    const char* name;
    std::string script;
    ScreenId screen;  // where the run ends
    int bar;
    float columns;
  };
  // More Options is on row 17 (y 127 to 142), Misc on row 19, and the sub-menus' fifth and
  // seventh items lie under them.
  // clang-format off
  const std::vector<Case> cases = {
      {"double click on More Options", "{dclick 150 130}{wait 1}", ScreenId::MoreOptions, 1, 10},
      {"double click on Misc", "{dclick 150 146}{wait 1}", ScreenId::Misc, 1, 10},
      {"two clicks, the second on the new screen", "{click 150 130}{click 150 130}{wait 3}", ScreenId::MoreOptions, 5, 30},
      {"a press that gave up a game, let go over Quit",
       "{Enter}{Esc}{wait 1}{press left 150 178}{wait 0.5}{release left 150 178}{wait 1}", ScreenId::MainMenu, 1, 10},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Road r;
    r.game.settings = tb::Settings{};
    r.game.settings.soundOn = 0;
    EXPECT_EQ(r.run(c.script), c.screen);
    EXPECT_EQ(tbtest::barPosition(r.platform.display), c.bar);
    EXPECT_EQ(r.game.settings.columns, c.columns);
  }
}

}  // namespace

// Setting up a game, the play loop and its keys, uncovering squares, giving up.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include <cmath>
#include <limits>

#include "tests/game/game_fixture.h"
#include "tests/support/support.h"

using namespace tb;
using tbtest::GameFixture;

namespace {

struct Grid {
  float columns, rows, mines;
};

GameFixture& withGrid(GameFixture& f, Grid g) {
  f.game.settings.columns = g.columns;
  f.game.settings.rows = g.rows;
  f.game.settings.mineCount = g.mines;
  return f;
}

// Frequencies of the tones recorded from time t on.
std::vector<int> freqsFrom(const GameFixture& f, double t) {
  std::vector<int> out;
  for (const ToneRecord& r : f.soundsFrom(t)) out.push_back(r.freq);
  return out;
}

// Runs the play loop until the script ends.
void playUntil(GameFixture& f, double t) {
  f.host.endAt(t);
  EXPECT_THROW(playLoop(f.game), HostStop);
}

}  // namespace

TEST(NewGame, GameModeNeedsAllThreeValues) {
  struct Case {
    Grid grid;
    float mode;
  };
  for (Case c : {Case{{10, 10, 10}, mode::Easy}, Case{{15, 15, 30}, mode::Moderate}, Case{{30, 15, 80}, mode::Hard},
                 Case{{30, 15, 79}, mode::Custom}, Case{{10, 10, 11}, mode::Custom}, Case{{10, 10, 9}, mode::Custom}}) {
    GameFixture f;
    withGrid(f, c.grid);
    EXPECT_EQ(newGame(f.game), ScreenId::Play);
    EXPECT_EQ(f.game.play.gameMode, c.mode) << c.grid.columns << "x" << c.grid.rows << " " << c.grid.mines;
    EXPECT_EQ(f.mineTotal(), static_cast<int>(c.grid.mines));
  }
}

TEST(NewGame, ContinuousOffStartsAllHidden) {
  GameFixture f;
  f.game.settings.soundOn = 1;
  ASSERT_EQ(newGame(f.game), ScreenId::Play);
  const PlayState& st = f.game.play;
  EXPECT_EQ(st.spacesLeft, 90);
  EXPECT_EQ(st.timeUsed, 0);
  EXPECT_EQ(st.cursorFrame, 1);
  EXPECT_EQ(st.animationCountdown, 200);
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x) {
      EXPECT_EQ(f.game.board.state(x, y), square::Hidden);
      EXPECT_TRUE(f.squareShows(x, y, HIDDEN));
    }
  EXPECT_TRUE(f.host.sounds().empty());
  EXPECT_FALSE(f.platform.sound.foreground());
  EXPECT_EQ(f.row(22).substr(3, 17), "Spaces Left: 90  ");
  EXPECT_EQ(f.row(23).substr(5, 14), "Time Used: 0  ");
  // The boxes of the panel cross the last column of these two labels.
  EXPECT_EQ(f.row(22).substr(21, 15), "Current Locatio");
  EXPECT_EQ(f.row(23).substr(21, 6), "CNMode");
  EXPECT_EQ(f.platform.display.pixel(230, 180), 184);  // indicator off
  EXPECT_TRUE(f.shows(265, 179, HIDDEN));
  // The border: grey ramps at the top and left, the right bar ends at x 310.
  EXPECT_EQ(f.platform.display.pixel(100, 0), 17);
  EXPECT_EQ(f.platform.display.pixel(100, 9), 26);
  EXPECT_EQ(f.platform.display.pixel(9, 100), 26);
  EXPECT_EQ(f.platform.display.pixel(310, 100), 26);
  EXPECT_EQ(f.platform.display.pixel(306, 180), 31);
  EXPECT_EQ(f.platform.display.pixel(14, 180), 31);
  EXPECT_EQ(f.platform.display.pixel(110, 110), 31);  // box corner (4, 4)-(110, 110)
}

TEST(NewGame, ContinuousOnUncoversAMineFreeStartTwice) {
  GameFixture f;
  f.game.settings.continuousAtStart = 1;
  ASSERT_EQ(newGame(f.game), ScreenId::Play);
  const PlayState& st = f.game.play;
  const int x = static_cast<int>(st.cursorX), y = static_cast<int>(st.cursorY);
  EXPECT_EQ(f.game.board.mine(x, y), 0);
  EXPECT_EQ(st.spacesLeft, 89);
  const tb::SquareState state = f.game.board.state(x, y);
  EXPECT_GE(state, square::Empty);
  EXPECT_LE(state, square::Empty + 8);
  // Its tones twice; the square still shows HIDDEN until the first cursor frame.
  std::vector<int> once = {37};
  if (state > square::Empty) once.insert(once.begin(), static_cast<int>(1000 * (state - 3)));
  std::vector<int> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(freqsFrom(f, 0), twice);
  EXPECT_TRUE(f.squareShows(x, y, HIDDEN));
  EXPECT_EQ(f.platform.display.pixel(230, 180), 40);
  EXPECT_EQ(f.row(22).substr(15, 4), " 89 ");

  playUntil(f, f.host.now() + 0.15);  // 200 passes make one frame
  EXPECT_EQ(st.cursorFrame, 2);
  EXPECT_TRUE(f.squareShows(x, y, CURSOR2));
}

// The border, the frame and the status panel of a 10 × 10 game, pixel by pixel where each
// drawing leaves its mark (later drawings cover earlier ones).
TEST(NewGame, BorderAndPanelAsLaidOut) {
  GameFixture f;
  newGame(f.game);
  struct Point {
    int x, y, colour;
  };
  for (const Point pt :
       std::vector<Point>{// The box round the grid, (4, 4) to (110, 110): its right and bottom edges show.
                          // clang-format off
           {110, 50, 31}, {50, 110, 31}, {111, 50, 0}, {50, 111, 0},
           // The line across at y 160, between the bars.
           {15, 160, 31}, {305, 160, 31}, {160, 160, 31},
           // The rows 0 to 9 across the top in 17 to 26.
           {150, 0, 17}, {150, 5, 22}, {150, 9, 26},
           // The columns 0 to 9 down the sides in 17 to 26, from the top row down.
           {0, 100, 17}, {9, 100, 26}, {319, 100, 17}, {310, 100, 26}, {9, 199, 26},
           // Beside the status area, x 10 to 14 and 310 down to 306 in 27 to 31, from y 160.
           {10, 160, 27}, {14, 160, 31}, {10, 199, 27}, {14, 180, 31}, {310, 180, 27}, {306, 180, 31},
           {306, 160, 31}, {15, 180, 0}, {305, 180, 0}, {311, 180, 25},
           // The two panel boxes.
           {22, 175, 32}, {160, 175, 32}, {100, 166, 32}, {100, 184, 32}, {100, 185, 0}, {161, 175, 0},
           {166, 180, 35}, {295, 180, 35}, {200, 166, 35}, {200, 193, 35}, {200, 194, 0},
           // The indicator's frame and its box, off (184).
           {223, 183, 40}, {239, 183, 40}, {230, 176, 40}, {230, 191, 40}, {224, 177, 184}, {238, 190, 184},
           // The sixteen frames of the current-location picture, 16 outside to 31 inside.
           {248, 183, 16}, {255, 183, 23}, {263, 183, 31}, {291, 183, 16}, {276, 183, 31}, {270, 177, 31},
                          // clang-format on
                          {264, 183, 0},
                          {275, 183, 0},
                          {247, 183, 0}})
    EXPECT_EQ(f.platform.display.pixel(pt.x, pt.y), pt.colour) << pt.x << "," << pt.y;
  // The labels and the numbers (a sign place, the digits, a blank), each in its colour. The
  // boxes cross the last pixel column of "Current Location" and "CNMode-": those are left out.
  struct Text {
    int row, column;
    const char* text;
    int colour;
  };
  for (const Text& t : std::vector<Text>{{22, 4, "Spaces Left:", 48},
                                         {23, 6, "Time Used:", 48},
                                         {22, 22, "Current Locatio", 50},
                                         {23, 22, "CNMode", 50},
                                         {22, 16, " 90 ", 40},
                                         {23, 16, " 0 ", 40}}) {
    const auto length = static_cast<int>(std::strlen(t.text));
    EXPECT_EQ(f.row(t.row).substr(static_cast<std::size_t>(t.column - 1), std::strlen(t.text)), t.text);
    std::set<int> colours;
    for (int cx = 8 * (t.column - 1); cx < 8 * (t.column - 1 + length); ++cx)
      for (int cy = 8 * (t.row - 1); cy < 8 * t.row; ++cy) colours.insert(f.platform.display.pixel(cx, cy));
    EXPECT_EQ(colours, (std::set<int>{0, t.colour})) << t.text;
  }
}

TEST(NewGame, SmallCrowdedGridFindsAFreeStart) {
  for (float continuous : {1.0f, 0.0f}) {
    GameFixture f;
    withGrid(f, {3, 3, 6}).game.settings.continuousAtStart = continuous;
    for (int game = 0; game < 20; ++game) {
      ASSERT_EQ(newGame(f.game), ScreenId::Play);
      EXPECT_EQ(f.game.play.spacesLeft, continuous == 1 ? 2 : 3);
      if (continuous == 1) {
        EXPECT_EQ(f.game.board.mine(static_cast<int>(f.game.play.cursorX), static_cast<int>(f.game.play.cursorY)), 0);
      }
    }
  }
}

TEST(NewGame, EdgeColumnsGetHalfTheMines) {
  GameFixture f;
  std::vector<int> perColumn(11, 0);
  for (int game = 0; game < 300; ++game) {
    newGame(f.game);
    for (int x = 1; x <= 10; ++x)
      for (int y = 1; y <= 10; ++y) perColumn[static_cast<std::size_t>(x)] += f.game.board.mine(x, y) == 1;
  }
  double inner = 0;
  for (int x = 2; x <= 9; ++x) inner += perColumn[static_cast<std::size_t>(x)] / 8.0;
  for (int x : {1, 10}) {
    const double ratio = perColumn[static_cast<std::size_t>(x)] / inner;
    EXPECT_GT(ratio, 0.35) << x;
    EXPECT_LT(ratio, 0.65) << x;
  }
}

TEST(NewGame, EditedOptionsFilePlaysTheNearestSoundGrid) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* file;  // TBLAST.DAT lines 1 to 3
    int columns, rows, mines;
  };
  for (Case c : {Case{"40\r\n20\r\n2000\r\n", 30, 15, 447}, Case{"10\r\n10\r\n0\r\n", 10, 10, 1},
                 Case{"2\r\n-5\r\n1E+30\r\n", 3, 3, 6}, Case{"10.5\r\n3.5\r\n2.5\r\n", 10, 4, 2}}) {
    tbtest::TempDir dir;
    dir.write("TBLAST.DAT", std::string(c.file) + "200\r\n1\r\n1\r\n1\r\n0\r\n\"\"\r\n");
    GameFixture f;
    f.game.settings = loadSettings(f.platform.files);
    const Settings before = f.game.settings;
    ASSERT_EQ(newGame(f.game), ScreenId::Play) << c.file;
    EXPECT_EQ(f.game.play.columns, c.columns) << c.file;
    EXPECT_EQ(f.game.play.rows, c.rows) << c.file;
    EXPECT_EQ(f.game.play.mineCount, c.mines) << c.file;
    EXPECT_EQ(f.mineTotal(), c.mines) << c.file;
    EXPECT_EQ(f.game.play.spacesLeft, c.columns * c.rows - c.mines - 1) << c.file;  // continuous mode
    EXPECT_EQ(f.game.play.gameMode, mode::Custom);
    EXPECT_EQ(f.game.settings.columns, before.columns);
    EXPECT_EQ(f.game.settings.mineCount, before.mineCount);
  }
  GameFixture f;
  withGrid(f, {nan, nan, nan});
  ASSERT_EQ(newGame(f.game), ScreenId::Play);
  EXPECT_EQ(f.game.play.columns * f.game.play.rows, 9);
  EXPECT_EQ(f.game.play.mineCount, 1);
}

class PlayKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    f.game.settings.soundOn = 1;
    newGame(f.game);
    f.setMines({{5, 5}, {1, 2}, {2, 1}, {2, 2}, {10, 10}, {9, 9}, {9, 10}, {10, 9}, {6, 6}, {6, 5}});
    f.placeCursor(1, 1);
  }
  Outcome press(const std::string& k) { return handleKey(f.game, k); }
  float stateAt(int x, int y) { return f.game.board.state(x, y); }
  GameFixture f;
};

TEST_F(PlayKeys, ArrowsStopAtTheEdges) {
  struct Case {
    int x, y;
    std::string key;
  };
  for (const Case& c : {Case{3, 1, key::up}, Case{3, 10, key::down}, Case{1, 4, key::left}, Case{10, 4, key::right}}) {
    f.placeCursor(c.x, c.y);
    const auto frame = f.platform.display.frame;
    EXPECT_EQ(press(c.key), Outcome::Continue);
    EXPECT_EQ(f.game.play.cursorX, c.x);
    EXPECT_EQ(f.game.play.cursorY, c.y);
    EXPECT_EQ(f.platform.display.frame, frame);
  }
  EXPECT_TRUE(f.host.sounds().empty());
}

TEST_F(PlayKeys, MoveRedrawsTheSquareLeftAndDrawsTheNextFrame) {
  f.placeCursor(3, 3);
  f.game.board.state(3, 3) = square::Tagged;
  press(key::down);
  EXPECT_EQ(f.game.play.cursorY, 4);
  EXPECT_TRUE(f.squareShows(3, 3, MARKER));
  EXPECT_TRUE(f.squareShows(3, 4, CURSOR2));
  EXPECT_EQ(f.game.play.animationCountdown, 200);
  press(key::right);
  EXPECT_TRUE(f.squareShows(4, 4, CURSOR3));
  EXPECT_TRUE(f.squareShows(3, 4, HIDDEN));
  EXPECT_EQ(stateAt(4, 4), square::Hidden);  // no uncovering with continuous mode off
}

TEST_F(PlayKeys, MAndTInEitherCase) {
  EXPECT_EQ(press("m"), Outcome::Continue);
  EXPECT_EQ(f.game.play.continuousMode, 1);
  EXPECT_EQ(f.platform.display.pixel(230, 180), 40);
  press("M");
  EXPECT_EQ(f.game.play.continuousMode, 0);
  EXPECT_EQ(f.platform.display.pixel(230, 180), 184);
  EXPECT_EQ(f.game.play.cursorX, 1);  // M alone never moves
  press(key::right);                  // the arrow's second character is "M": a move, no switch
  EXPECT_EQ(f.game.play.continuousMode, 0);
  EXPECT_EQ(f.game.play.cursorX, 2);

  press("t");
  EXPECT_EQ(stateAt(2, 1), square::Tagged);
  EXPECT_TRUE(f.shows(265, 179, MARKER));
  press("T");
  EXPECT_EQ(stateAt(2, 1), square::Hidden);
  EXPECT_EQ(freqsFrom(f, 0), (std::vector<int>{1000, 2000, 1000, 2000}));
  // Each half a clock tick: 11 units of 1/400 s.
  for (const ToneRecord& r : f.soundsFrom(0)) EXPECT_DOUBLE_EQ(r.duration, 11 / 400.0) << r.freq;
}

TEST_F(PlayKeys, TOnAnUncoveredSquareIsSilent) {
  f.placeCursor(4, 1);
  press(key::enter);
  const float uncovered = stateAt(4, 1);
  ASSERT_EQ(uncovered, square::Empty);
  const auto before = f.host.sounds().size();
  press("T");
  EXPECT_EQ(stateAt(4, 1), uncovered);
  EXPECT_EQ(f.host.sounds().size(), before);
}

TEST_F(PlayKeys, EnterUncoversOnlyHiddenSquares) {
  f.placeCursor(2, 1);  // a mine
  press("T");
  EXPECT_EQ(press(key::enter), Outcome::Continue);  // Tagged: nothing
  EXPECT_EQ(stateAt(2, 1), square::Tagged);
  f.placeCursor(1, 1);
  EXPECT_EQ(press(key::enter), Outcome::Continue);
  EXPECT_EQ(stateAt(1, 1), square::Adjoining1 + 2);
  const float spaces = f.game.play.spacesLeft;
  const auto tones = f.host.sounds().size();
  press(key::enter);  // uncovered already: nothing
  EXPECT_EQ(f.game.play.spacesLeft, spaces);
  EXPECT_EQ(f.host.sounds().size(), tones);

  press("M");  // continuous mode on: Enter still uncovers a Hidden square
  f.placeCursor(4, 1);
  press(key::enter);
  EXPECT_EQ(stateAt(4, 1), square::Empty);
  EXPECT_EQ(f.game.play.spacesLeft, spaces - 1);
}

TEST_F(PlayKeys, ContinuousModeUncoversEveryMoveAndPassesTaggedMines) {
  f.placeCursor(4, 5);
  press("T");
  f.placeCursor(5, 4);
  f.game.board.state(5, 5) = square::Tagged;
  press("M");
  EXPECT_EQ(stateAt(5, 4), square::Hidden);  // switching on uncovers nothing
  const float spaces = f.game.play.spacesLeft;
  EXPECT_EQ(press(key::down), Outcome::Continue);  // onto the tagged mine
  EXPECT_EQ(stateAt(5, 5), square::Tagged);
  EXPECT_EQ(f.game.play.spacesLeft, spaces);
  EXPECT_TRUE(f.shows(265, 179, MARKER));
  EXPECT_EQ(press(key::left), Outcome::Continue);  // onto the tagged mine-free square
  EXPECT_EQ(stateAt(4, 5), square::Tagged);
  press(key::up);  // (4, 4): Hidden, uncovered
  EXPECT_EQ(stateAt(4, 4), square::Adjoining1);
  EXPECT_EQ(f.game.play.spacesLeft, spaces - 1);
  const auto tones = f.host.sounds().size();
  press(key::right);
  press(key::left);  // back on (4, 4): same state, tones again, no count
  EXPECT_EQ(f.game.play.spacesLeft, spaces - 2);
  EXPECT_EQ(freqsFrom(f, 0).size(), tones + 4);
  f.placeCursor(6, 4);
  EXPECT_EQ(press(key::down), Outcome::Lost);  // (6, 5) holds a mine
}

// The neighbours inside the grid, up to its last column and row; a grid wider than high tells
// the two apart.
TEST(Uncover, CountsNeighboursInsideTheGrid) {
  struct Case {
    int columns, rows;
    std::vector<std::pair<int, int>> mines;
    int x, y;
    int state;
    std::vector<int> tones;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {10, 10, {{5, 5}}, 1, 1, square::Empty, {37}},
      {10, 10, {{4, 4}, {5, 4}, {6, 4}, {4, 5}, {6, 5}, {4, 6}, {5, 6}, {6, 6}}, 5, 5, square::Adjoining1 + 7, {8000, 37}},
      {10, 10, {{1, 2}, {2, 1}, {2, 2}, {10, 1}, {10, 2}}, 1, 1, square::Adjoining1 + 2, {3000, 37}},
      {10, 10, {{1, 4}, {2, 4}, {2, 5}, {1, 6}, {2, 6}, {10, 5}}, 1, 5, square::Adjoining1 + 4, {5000, 37}},
      {12, 7, {{12, 3}, {12, 4}, {12, 5}}, 11, 4, square::Adjoining1 + 2, {3000, 37}},  // the last column
      {12, 7, {{11, 3}, {11, 4}, {11, 5}, {12, 3}, {12, 5}}, 12, 4, square::Adjoining1 + 4, {5000, 37}},
      {12, 7, {{5, 7}, {6, 7}, {7, 7}}, 6, 6, square::Adjoining1 + 2, {3000, 37}},  // the last row
      {12, 7, {{11, 6}, {12, 6}, {11, 7}}, 12, 7, square::Adjoining1 + 2, {3000, 37}},  // the corner
      {12, 7, {{1, 7}, {12, 1}, {12, 7}}, 11, 6, square::Adjoining1, {1000, 37}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    GameFixture f;
    withGrid(f, {static_cast<float>(c.columns), static_cast<float>(c.rows), static_cast<float>(c.mines.size())});
    newGame(f.game);
    f.setMines(c.mines);
    f.placeCursor(c.x, c.y);
    EXPECT_EQ(uncoverSquare(f.game), Outcome::Continue);
    EXPECT_EQ(f.game.board.state(c.x, c.y), c.state);
    EXPECT_EQ(freqsFrom(f, 0), c.tones);
    for (int y = 1; y <= c.rows; ++y)
      for (int x = 1; x <= c.columns; ++x)
        if (x != c.x || y != c.y) {
          EXPECT_EQ(f.game.board.state(x, y), square::Hidden);
        }
  }
}

// The count tone and the click each last 0.1 clock tick: 2.2 units of 1/400 s, rounded to 2.
TEST(Uncover, TonesLastATenthOfATick) {
  GameFixture f;
  newGame(f.game);
  f.setMines({{1, 2}, {2, 2}});
  f.placeCursor(1, 1);
  uncoverSquare(f.game);
  const auto tones = f.soundsFrom(0);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_EQ(tones[0].freq, 2000);
  EXPECT_DOUBLE_EQ(tones[0].duration, 2 / 400.0);
  EXPECT_EQ(tones[1].freq, 37);
  EXPECT_DOUBLE_EQ(tones[1].duration, 2 / 400.0);
  EXPECT_DOUBLE_EQ(tones[1].start, tones[0].start + 2 / 400.0);  // queued one after the other
}

TEST(Uncover, TheLastFreeSquareWinsAtOnceAndAMineLoses) {
  GameFixture f;
  withGrid(f, {3, 3, 6});
  newGame(f.game);
  f.setMines({{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}});
  for (int x : {1, 2}) {
    f.placeCursor(x, 3);
    EXPECT_EQ(uncoverSquare(f.game), Outcome::Continue);
  }
  f.placeCursor(2, 2);
  EXPECT_EQ(uncoverSquare(f.game), Outcome::Lost);  // one free square left, a mine hit
  const auto tones = f.host.sounds().size();
  f.placeCursor(3, 3);
  EXPECT_EQ(uncoverSquare(f.game), Outcome::Won);
  EXPECT_EQ(f.game.board.state(3, 3), square::Hidden);
  EXPECT_EQ(f.game.play.spacesLeft, 0);
  EXPECT_EQ(f.host.sounds().size(), tones);
}

TEST(Uncover, SilentWithoutSound) {
  GameFixture f;
  f.game.settings.soundOn = 0;
  newGame(f.game);
  f.setMines({{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}});
  for (int x = 1; x <= 10; ++x) {
    f.placeCursor(x, 1);
    uncoverSquare(f.game);
  }
  EXPECT_TRUE(f.host.sounds().empty());
}

TEST(PlayLoop, ZeroDelayAnimatesOnlyOnMoves) {
  GameFixture f;
  f.game.settings.animationDelay = 0;
  newGame(f.game);
  f.placeCursor(5, 5);
  f.host.typeAt(0.1, key::right);
  playUntil(f, 0.3);
  EXPECT_EQ(f.game.play.cursorFrame, 2);
  EXPECT_TRUE(f.squareShows(6, 5, CURSOR2));
  EXPECT_LT(f.game.play.animationCountdown, -300);
}

// The default delay of 200 passes is a frame every 0.1 s: CURSOR 2, 3, 4, then 1 again.
TEST(PlayLoop, TheCursorShowsItsFourFramesInTurn) {
  GameFixture f;
  newGame(f.game);
  const int x = static_cast<int>(f.game.play.cursorX), y = static_cast<int>(f.game.play.cursorY);
  std::vector<int> shown;
  for (int i = 1; i <= 5; ++i)
    f.host.actAt(f.host.now() + 0.05 + 0.1 * i, [&] {
      int tile = 0;
      for (int t = CURSOR1; t <= CURSOR4; ++t)
        if (f.squareShows(x, y, t)) tile = t;
      shown.push_back(tile);
    });
  playUntil(f, f.host.now() + 0.6);
  EXPECT_EQ(shown, (std::vector<int>{CURSOR2, CURSOR3, CURSOR4, CURSOR1, CURSOR2}));
}

TEST(PlayLoop, TimeCountsChangesOfTheClockText) {
  struct Case {
    long start;  // hundredths since midnight
    float seconds;
  };
  // Just before midnight the text reads 24:00:00 for half a second, then 00:00:00: one extra change.
  for (Case c : {Case{tbtest::kNoon + 10, 4}, Case{24L * 360000 - 210, 5}}) {
    GameFixture f(c.start);
    newGame(f.game);
    playUntil(f, 4.0);
    EXPECT_EQ(f.game.play.timeUsed, c.seconds) << c.start;
    EXPECT_EQ(f.row(23).substr(15, 3), " " + std::to_string(static_cast<int>(c.seconds)) + " ");
  }
}

TEST(PlayLoop, TimeStopsAt999) {
  GameFixture f;
  f.game.settings.animationDelay = 0;
  newGame(f.game);
  playUntil(f, 1002.0);
  EXPECT_EQ(f.game.play.timeUsed, 999);
  EXPECT_EQ(f.row(23).substr(15, 5), " 999 ");
}

TEST(PlayLoop, EscGivesUpAfterTheSweepsAndAFreshKey) {
  GameFixture f;
  newGame(f.game);
  f.host.typeAt(0.5, key::esc);
  std::vector<std::string> status;
  f.host.actAt(5.0, [&] { status = {f.row(22), f.row(23)}; });
  f.type(0.6, std::vector<std::string>(15, "x"), 0.1);  // typed during the sweeps: thrown away
  f.host.typeAt(6.0, "y");
  f.host.endAt(6.1);
  EXPECT_EQ(playLoop(f.game), ScreenId::Abandon);
  EXPECT_EQ(abandonGame(f.game), ScreenId::MainMenu);
  EXPECT_GT(f.host.now(), 5.99);
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0].substr(3, 33), "Awwwwww.... Wimped outa the game.");
  EXPECT_EQ(status[1].substr(3, 32), "  You could have at least tried.");

  const auto sweep = f.soundsFrom(0.5);
  ASSERT_EQ(sweep.size(), 8u * 201u);
  EXPECT_EQ(sweep.front().freq, 1000);
  EXPECT_EQ(sweep[200].freq, 800);
  EXPECT_EQ(sweep[201].freq, 900);
  EXPECT_EQ(sweep.back().freq, 100);
  // Background tones of 1/400 s each, one after the other.
  EXPECT_NEAR(sweep.back().start + sweep.back().duration - sweep.front().start, 1608 / 400.0, 0.01);
}

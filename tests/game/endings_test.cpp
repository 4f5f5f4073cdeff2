// Losing and winning: the sequences, their tones and pauses, and the four win screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>

#include "datafiles/highscores.h"
#include "platform/text_reader.h"
#include "tests/game/game_fixture.h"

using namespace tb;
using tbtest::GameFixture;

namespace {

const std::vector<std::pair<int, int>> kMines = {{1, 1}, {5, 5}, {10, 10}, {3, 7}, {8, 2},
                                                 {2, 9}, {9, 4}, {6, 1},   {4, 4}, {7, 8}};

// A game on the default grid with known mines, cursor on (x, y), ready to lose there.
void setUpLoss(GameFixture& f, int x, int y) {
  newGame(f.game);
  f.setMines(kMines);
  f.placeCursor(x, y);
}

int count(const std::vector<ToneRecord>& tones, int lo, int hi) {
  return static_cast<int>(
      std::count_if(tones.begin(), tones.end(), [&](const ToneRecord& r) { return r.freq >= lo && r.freq <= hi; }));
}

// Every slot below 0 seconds: no win is a record.
const std::string kNoRecords = tbtest::highScoreFile({{"-1", "A"}, {"-1", "B"}, {"-1", "C"}, {"-1", "D"}});

bool isPause(const ToneRecord& r) { return r.freq == 30000 || r.freq == 0; }

}  // namespace

TEST(Lose, SweepExplosionCrackleThenEveryMine) {
  GameFixture f;
  setUpLoss(f, 5, 5);
  f.game.board.state(4, 4) = square::Tagged;  // a tagged mine
  f.game.board.state(2, 2) = square::Tagged;  // wrongly tagged
  f.platform.screen.putBlock(20, 20, f.game.tiles[MARKER], PutMode::Copy);
  std::vector<std::string> status;
  Display shown;
  f.host.actAt(3.0, [&] {
    status = {f.row(22), f.row(23)};
    shown = f.platform.display;
  });
  f.type(0.1, std::vector<std::string>(15, "x"), 0.1);  // during the sequence: thrown away
  f.host.typeAt(4.0, "y");
  EXPECT_EQ(loseGame(f.game), ScreenId::MainMenu);
  EXPECT_GT(f.host.now(), 3.99);
  EXPECT_TRUE(f.platform.sound.foreground());

  const auto tones = f.host.sounds();
  ASSERT_EQ(tones.size(), 84u + 50u + 500u);
  EXPECT_EQ(tones[0].freq, 10000);
  EXPECT_EQ(tones[83].freq, 40);
  EXPECT_EQ(count({tones.begin() + 84, tones.begin() + 134}, 37, 1037), 50);
  EXPECT_EQ(count({tones.begin() + 134, tones.end()}, 37, 537), 500);
  // Foreground tones of 1/400 s, each waiting for the one before.
  EXPECT_NEAR(tones.back().start + tones.back().duration - tones.front().start, 634 / 400.0, 0.01);

  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[0].substr(3, 16), "BLOWN TO PIECES!");
  EXPECT_EQ(status[1].substr(12, 25), "Ya stepped on a land mine");
  // Each letter of the first row in its colour, PIECES! running down from 46 to 40; the second
  // row in 23.
  const std::vector<std::pair<int, int>> letters = {{4, 32},  {5, 33},  {6, 34},  {7, 35},  {8, 36},
                                                    {10, 37}, {11, 38}, {13, 46}, {14, 45}, {15, 44},
                                                    {16, 43}, {17, 42}, {18, 41}, {19, 40}};
  auto inks = [&shown](int row, int column, int length) { return tbtest::inkColours(shown, row, column, length); };
  for (const auto& [column, colour] : letters) EXPECT_EQ(inks(22, column, 1), std::set<int>{colour}) << column;
  EXPECT_EQ(inks(23, 13, 25), std::set<int>{23});
  // The rest of the status area (15, 161)-(305, 199) is cleared: the panel is gone.
  for (int y = 161; y <= 199; ++y)
    for (int x = 15; x <= 305; ++x)
      if (y < 168 || y > 183) {
        ASSERT_EQ(shown.pixel(x, y), 0) << x << "," << y;
      }
}

TEST(Lose, WithoutExplosionTheHitSquareShowsTheCursorFirst) {
  GameFixture f;
  f.game.settings.explosionOn = 0;
  setUpLoss(f, 8, 2);
  f.game.board.state(2, 2) = square::Tagged;
  f.platform.screen.putBlock(20, 20, f.game.tiles[MARKER], PutMode::Copy);
  bool cursorDuringCrackle = false;
  f.host.actAt(0.5, [&] { cursorDuringCrackle = f.squareShows(8, 2, CURSOR1); });
  f.host.typeAt(2.0, "y");
  std::vector<bool> minesShown;
  f.host.actAt(1.9, [&] {
    for (auto [x, y] : kMines) minesShown.push_back(f.squareShows(x, y, MINE));
    minesShown.push_back(f.squareShows(2, 2, MARKER));
    minesShown.push_back(f.squareShows(3, 3, HIDDEN));
  });
  loseGame(f.game);
  EXPECT_TRUE(cursorDuringCrackle);
  EXPECT_EQ(minesShown, std::vector<bool>(kMines.size() + 2, true));
  const auto tones = f.host.sounds();
  ASSERT_EQ(tones.size(), 84u + 500u);
  EXPECT_EQ(count({tones.begin() + 84, tones.end()}, 37, 537), 500);
}

TEST(Lose, SilentExplosionStaysAroundTheMine) {
  struct Case {
    int x, y;
  };
  for (Case c : {Case{5, 5}, Case{1, 1}, Case{10, 10}}) {
    GameFixture f;
    f.game.settings.soundOn = 0;
    setUpLoss(f, c.x, c.y);
    const auto before = f.platform.display.frame;
    std::array<std::uint8_t, kFrameWidth * kFrameHeight> after{};
    f.host.actAt(0.03, [&] { after = f.platform.display.frame; });
    f.host.typeAt(0.05, "y");
    loseGame(f.game);
    EXPECT_TRUE(f.host.sounds().empty());
    EXPECT_LT(f.host.now(), 0.1);  // nothing paces it
    const int cx = 10 * c.x + 4, cy = 10 * c.y + 4;
    int drawn = 0;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * kFrameWidth + x);
        if (after[i] == before[i] || y >= 161) continue;
        const bool onMine = std::any_of(kMines.begin(), kMines.end(), [&](auto m) {
          return x >= 10 * m.first && x < 10 * m.first + 10 && y >= 10 * m.second && y < 10 * m.second + 10;
        });
        if (onMine) continue;
        ++drawn;
        EXPECT_LE(std::abs(x - cx), 41) << x << "," << y;
        EXPECT_LE(std::abs(y - cy), 41) << x << "," << y;
        EXPECT_TRUE(after[i] >= 40 && after[i] <= 44) << int(after[i]);
      }
    EXPECT_GT(drawn, 100);
    // The status area holds nothing but the message.
    for (int y = 161; y < 176; ++y)
      for (int x = 15; x < 24; ++x) EXPECT_EQ(after[static_cast<std::size_t>(y * kFrameWidth + x)], 0);
  }
}

// The explosion drawn by its own steps: 50 lines from the centre (10·x + 4, 10·y + 4) of the
// square hit, each followed by a circle, every coordinate, radius and colour from the next
// values of the 24-bit generator (s × FD43FD + C39EC3 modulo 2^24, over 2^24).
tb::Display explosionModel(const tb::Display& before, std::uint32_t state, int x, int y) {
  auto r = [&state] {
    state = (state * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
    return static_cast<float>(state) / 16777216.0f;
  };
  tb::Display model = before;
  tbtest::NullHost host;
  tb::Screen screen(model, host);
  const float cx = 10.0f * static_cast<float>(x) + 4, cy = 10.0f * static_cast<float>(y) + 4;
  for (int i = 0; i < 50; ++i) {
    const float x2 = cx + r() * 60 - 30, y2 = cy + r() * 60 - 30;
    screen.drawLine(cx, cy, x2, y2, std::nearbyint(r() * 4 + 40));
    const float ex = cx + r() * 60 - 30, ey = cy + r() * 60 - 30, radius = r() * 10;
    screen.drawEllipse(ex, ey, radius, std::nearbyint(r() * 4 + 40));
  }
  return model;
}

// Any explosionOn but 0 shows the explosion, centred on the square hit.
TEST(Lose, TheExplosionIsCentredOnTheSquareForAnyValueButZero) {
  struct Case {
    float explosionOn;
    int x, y;
  };
  for (Case c : {Case{1, 5, 5}, Case{2, 3, 7}, Case{-1, 10, 10}, Case{0.5f, 1, 1}}) {
    SCOPED_TRACE(c.explosionOn);
    GameFixture f;
    f.game.settings.soundOn = 0;
    f.game.settings.explosionOn = c.explosionOn;
    setUpLoss(f, c.x, c.y);
    const tb::Display model = explosionModel(f.platform.display, f.platform.rng.state(), c.x, c.y);
    tb::Display after;
    f.host.actAt(0.03, [&] { after = f.platform.display; });
    f.host.typeAt(0.05, "y");
    loseGame(f.game);
    // Everywhere but on the mines and the status area, which come after the explosion.
    int differing = 0;
    for (int y = 0; y < kFrameHeight; ++y)
      for (int x = 0; x < kFrameWidth; ++x) {
        if (y >= 161 && x >= 15 && x <= 305) continue;
        const bool onMine = std::any_of(kMines.begin(), kMines.end(), [&](auto m) {
          return x >= 10 * m.first && x < 10 * m.first + 10 && y >= 10 * m.second && y < 10 * m.second + 10;
        });
        if (!onMine && after.pixel(x, y) != model.pixel(x, y)) ++differing;
      }
    EXPECT_EQ(differing, 0);
  }
  // With sound: the falling sweep once, the explosion's 50 tones, the crackle.
  for (float on : {2.0f, -1.0f, 0.5f}) {
    GameFixture f;
    f.game.settings.explosionOn = on;
    setUpLoss(f, 5, 5);
    f.host.typeAt(3.0, "y");
    loseGame(f.game);
    const auto tones = f.host.sounds();
    ASSERT_EQ(tones.size(), 84u + 50u + 500u) << on;
    EXPECT_EQ(tones[83].freq, 40) << on;
    EXPECT_EQ(count({tones.begin() + 84, tones.begin() + 134}, 37, 1037), 50) << on;
  }
}

TEST(Win, SirenThenTheScreenAndAFreshKey) {
  tbtest::TempDir dir;
  dir.write(kHighScoreFile, kNoRecords);
  GameFixture f;
  newGame(f.game);
  f.placeCursor(4, 6);
  f.game.play.timeUsed = 12;
  bool boardDuringSiren = false;
  f.host.actAt(2.0, [&] { boardDuringSiren = f.squareShows(4, 6, CURSOR1) && f.squareShows(5, 6, HIDDEN); });
  f.type(0.5, std::vector<std::string>(15, "x"), 0.2);
  f.host.typeAt(5.0, "y");
  f.host.endAt(5.1);
  EXPECT_EQ(winGame(f.game), ScreenId::MainMenu);
  EXPECT_TRUE(boardDuringSiren);
  EXPECT_GT(f.host.now(), 4.99);
  const auto tones = f.host.sounds();
  ASSERT_EQ(tones.size(), 1480u);
  EXPECT_EQ(tones.front().freq, 200);
  EXPECT_EQ(tones[36].freq, 1100);
  EXPECT_EQ(tones[37].freq, 300);
  EXPECT_EQ(tones.back().freq, 5000);
  EXPECT_NEAR(tones.back().start + tones.back().duration - tones.front().start, 3.70, 0.01);
}

TEST(Win, NoSirenUnlessSoundIsExactlyOne) {
  for (float sound : {0.0f, 2.0f}) {
    tbtest::TempDir dir;
    dir.write(kHighScoreFile, kNoRecords);
    GameFixture f;
    f.game.settings.soundOn = sound;
    newGame(f.game);
    f.game.play.timeUsed = 1;
    f.host.typeAt(0.1, "y");
    f.host.endAt(0.2);
    EXPECT_EQ(winGame(f.game), ScreenId::MainMenu);
    EXPECT_TRUE(f.host.sounds().empty());
  }
}

TEST(Win, EachGameModeHasItsScreen) {
  struct Case {
    float columns, rows, mines;
    float time;
    std::vector<std::pair<int, std::string>> texts;  // text row, its text from column 1
  };
  // clang-format off
  const std::vector<Case> cases = {
      {10, 10, 11, 0,
       {{9, "                You win!"},
        {11, "    A custom playing field is pretty"},
        {14, "    Easy or Moderate mode!"},
        {16, "         You won in 0 seconds."}}},
      {10, 10, 10, 37,
       {{3, "                You win!"},
        {4, " "},
        {5, "    You have won the Easy playing"},
        {9, "    the Moderate and Hard modes."},
        {11, "        You won in 37 seconds."}}},
      {15, 15, 30, 999,
       {{3, "                You win!"},
        {5, "    You have won the Moderate mode!"},
        {8, "    mode. You are on your way to "},
        {11, "        You won in 999 seconds."}}},
      {30, 15, 80, 400,
       {{5, "                You win!"},
        {10, "    You must be pretty good to have "},
        {18, "    program by ... Brindlewick"},
        {20, "        You won in 400 seconds."}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    tbtest::TempDir dir;
    dir.write(kHighScoreFile, kNoRecords);
    GameFixture f;
    f.game.settings.soundOn = 0;
    f.game.settings.columns = c.columns;
    f.game.settings.rows = c.rows;
    f.game.settings.mineCount = c.mines;
    newGame(f.game);
    f.game.play.timeUsed = c.time;
    std::vector<std::string> screen;
    std::array<std::uint8_t, kFrameWidth * kFrameHeight> frame{};
    f.host.actAt(4.0, [&] {
      screen = readGraphicsText(f.platform.display);
      frame = f.platform.display.frame;
    });
    f.host.typeAt(4.5, "y");
    f.host.endAt(4.6);
    EXPECT_EQ(winGame(f.game), ScreenId::MainMenu);
    ASSERT_EQ(screen.size(), 25u);
    for (auto& [row, text] : c.texts) {
      const std::string& got = screen[static_cast<std::size_t>(row - 1)];
      const std::size_t from = text.find_first_not_of(' ');
      if (from == std::string::npos) {
        EXPECT_EQ(got.substr(4, 32), std::string(32, ' ')) << "row " << row;
        continue;
      }
      EXPECT_EQ(got.substr(from, text.size() - from), text.substr(from)) << "mode " << c.mines << " row " << row;
    }
    auto px = [&](int x, int y) { return frame[static_cast<std::size_t>(y * kFrameWidth + x)]; };
    if (c.mines == 10 || c.mines == 30) {
      // The grey frame is whole, also where the text rows crossed its left band.
      EXPECT_EQ(px(0, 36), 16);
      EXPECT_EQ(px(15, 36), 31);
      EXPECT_EQ(px(16, 36), 31);
      EXPECT_EQ(px(31, 100), 16);
      EXPECT_EQ(px(303, 100), 31);
      EXPECT_EQ(px(319, 100), 16);
    }
    if (c.mines == 11) {
      // The black panel (25, 60) to (295, 130) over the fans: its edges hold no text and no fan.
      for (int x = 25; x <= 295; ++x) {
        EXPECT_EQ(px(x, 60), 0) << x;
        EXPECT_EQ(px(x, 130), 0) << x;
      }
      for (int y = 60; y <= 130; ++y) {
        EXPECT_EQ(px(25, y), 0) << y;
        EXPECT_EQ(px(295, y), 0) << y;
      }
      int fanned = 0;  // the fans' lines go on just outside it
      for (int x = 25; x <= 295; ++x) fanned += (px(x, 59) != 0) + (px(x, 131) != 0);
      EXPECT_GT(fanned, 100);
    }
    if (c.mines == 80) {
      // The iris blanks (25, 25) to (295, 175), all four sides of each ring; the text rows 5 to
      // 20 lie between y 32 and 159.
      for (int i = 25; i <= 175; ++i) {
        EXPECT_EQ(px(25, i), 0) << i;
        EXPECT_EQ(px(i, 25), 0) << i;
        EXPECT_EQ(px(i, 175), 0) << i;
        if (i < 32 || i > 159) {
          EXPECT_EQ(px(295, i), 0) << i;
        }
      }
      EXPECT_EQ(px(30, 30), 0);  // inside the iris
      EXPECT_NE(px(10, 100), 0);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
          EXPECT_EQ(px(250 + x, 150 + y), f.game.tiles[MINE].pixels[static_cast<std::size_t>(y * 10 + x)]);
    }
  }
}

TEST(Win, HardScreenPausesThenClosesTheIris) {
  tbtest::TempDir dir;
  dir.write(kHighScoreFile, kNoRecords);
  GameFixture f;
  f.game.settings.soundOn = 0;
  const double start = f.host.now();
  bool halfway = false;
  // Half the iris drawn: ring 25 black, the last ring not yet.
  f.host.actAt(1.11 + 38 * 0.0275,
               [&] { halfway = f.platform.display.pixel(25, 100) == 0 && f.platform.display.pixel(100, 100) != 0; });
  f.game.play.gameMode = mode::Hard;
  f.host.typeAt(5.0, "y");
  f.host.endAt(5.1);
  EXPECT_EQ(winGame(f.game), ScreenId::MainMenu);
  EXPECT_TRUE(halfway);
  const auto tones = f.host.sounds();
  ASSERT_EQ(tones.size(), 3u + 76u);
  EXPECT_TRUE(std::all_of(tones.begin(), tones.end(), isPause));
  EXPECT_NEAR(tones[0].duration, 440 / 400.0, 1e-6);
  EXPECT_NEAR(tones[1].duration, 2 / 400.0, 1e-6);
  EXPECT_NEAR(tones[3].duration, 11 / 400.0, 1e-6);
  EXPECT_NEAR(tones.back().start + tones.back().duration - start, (440 + 4 + 76 * 11) / 400.0, 0.005);
}

TEST(Fans, BouncingColoursTurnAtTheBounds) {
  GameFixture f;
  drawCornerFans(f.game, FanColours{false, 17, 16, 31});
  // Pixel (2k, 0) belongs to the left line of pair k alone.
  std::vector<int> got, want;
  int colour = 17, step = 1;
  for (int k = 1; k <= 159; ++k) {
    got.push_back(f.platform.display.pixel(2 * k, 0));
    want.push_back(colour);
    if (colour == 16 || colour == 31) step = -step;
    colour += step;
  }
  EXPECT_EQ(got, want);
  EXPECT_EQ(want[14], 31);
  EXPECT_EQ(want[29], 16);
}

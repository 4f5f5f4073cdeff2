// The Board of the current game and the set-up of a new game.
#include <cmath>

#include "game/board.h"
#include "game/play.h"

namespace tb {

namespace {

// The whole number nearest to value within lo..hi; NaN takes lo. Keeps an edited options file
// from asking for a grid that cannot be drawn or mines that cannot be placed.
int nearestWithin(float value, int lo, int hi) {
  if (std::isnan(value) || value <= static_cast<float>(lo)) return lo;
  if (value >= static_cast<float>(hi)) return hi;
  return static_cast<int>(std::nearbyint(value));
}

// A board coordinate: random × (n − 1) + 1, rounded ties to even, so the two edge values come
// up half as often as the inner ones.
float drawCoordinate(Random& rng, int n) {
  return std::nearbyint(rng.random() * (static_cast<float>(n) - 1.0f) + 1.0f);
}

void drawBorder(Screen& screen, int columns, int rows) {
  screen.drawBox(4, 4, 10.0f * static_cast<float>(columns) + 10, 10.0f * static_cast<float>(rows) + 10, 31);
  screen.drawLine(0, 160, 320, 160, 31);
  for (int i = 0; i <= 9; ++i) {
    auto f = static_cast<float>(i);
    screen.drawLine(0, f, 320, f, 17 + f);
  }
  for (int i = 0; i <= 9; ++i) {
    auto f = static_cast<float>(i);
    screen.drawLine(f, 200, f, f, 17 + f);
    screen.drawLine(319 - f, 200, 319 - f, f, 17 + f);
  }
  for (int i = 10; i <= 14; ++i) {
    auto f = static_cast<float>(i);
    screen.drawLine(f, 160, f, 200, 17 + f);
    screen.drawLine(320 - f, 160, 320 - f, 200, 17 + f);
  }
}

// The status panel's labels and boxes.
void drawPanel(Game& game) {
  Screen& screen = game.p.screen;
  screen.printAt(22, 4, 48, "Spaces Left:");
  screen.printAt(23, 6, 48, "Time Used:");
  screen.printAt(22, 22, 50, "Current Location");
  screen.printAt(23, 22, 50, "CNMode-");
  screen.setTextColour(15);
  screen.drawBox(22, 166, 160, 184, 32);
  screen.drawBox(166, 166, 295, 193, 35);
  screen.drawBox(indicator::left, indicator::top, indicator::right, indicator::bottom, indicator::frameColour);
  fillIndicator(game, game.settings.continuousAtStart == 1 ? indicator::on : indicator::off);
  for (int i = 0; i <= 15; ++i) {
    auto f = static_cast<float>(i);
    screen.drawBox(248 + f, 177, 291 - f, 190, 16 + f);
  }
}

// The Board and the play state for the Settings, the grid brought within the limits, on a
// cleared screen.
void fitGrid(Game& game) {
  const Settings& s = game.settings;
  PlayState& st = game.play;
  st.continuousMode = s.continuousAtStart;
  st.columns = nearestWithin(s.columns, kFewestColumns, kMostColumns);
  st.rows = nearestWithin(s.rows, kFewestRows, kMostRows);
  st.mineCount = nearestWithin(s.mineCount, kFewestMines, mostMines(st.columns, st.rows));
  game.board.reset(st.columns, st.rows);
  const float squares = static_cast<float>(st.columns) * static_cast<float>(st.rows);
  // In continuous mode set-up uncovers the start square twice, and each uncovering counts one off.
  st.spacesLeft = squares - static_cast<float>(st.mineCount) + (st.continuousMode == 1 ? 1.0f : 0.0f);
  st.cursorFrame = 1;
  st.animationCountdown = s.animationDelay;
  st.timeUsed = 0;
  st.lastClockText = game.p.clock.clockText();
  game.p.screen.clearScreen();
}

// The mines, then the start square: in continuous mode one without a mine, otherwise the
// first one drawn. x is always drawn before y.
void placeMines(Game& game) {
  PlayState& st = game.play;
  Board& board = game.board;
  Random& rng = game.p.rng;
  for (int placed = 0; placed < st.mineCount; ++placed) {
    int x, y;
    do {
      x = whole(drawCoordinate(rng, st.columns));
      y = whole(drawCoordinate(rng, st.rows));
    } while (board.mine(x, y));
    board.mine(x, y) = true;
  }
  do {
    st.cursorX = drawCoordinate(rng, st.columns);
    st.cursorY = drawCoordinate(rng, st.rows);
  } while (st.continuousMode == 1 && board.mine(whole(st.cursorX), whole(st.cursorY)));
}

// The border and frame, and the cursor on the start square.
void drawField(Game& game) {
  const PlayState& st = game.play;
  drawBorder(game.p.screen, st.columns, st.rows);
  game.p.screen.putBlock(10 * st.cursorX, 10 * st.cursorY, game.tiles[CURSOR1], PutMode::Copy);
}

// The status panel, then every square Hidden under the HIDDEN tile (the start square too).
void drawPanelAndCoverGrid(Game& game) {
  const PlayState& st = game.play;
  updatePanel(game);
  drawPanel(game);
  for (int y = 1; y <= st.rows; ++y)
    for (int x = 1; x <= st.columns; ++x) {
      game.board.state(x, y) = square::Hidden;
      game.p.screen.putBlock(10.0f * static_cast<float>(x), 10.0f * static_cast<float>(y), game.tiles[HIDDEN],
                             PutMode::Copy);
    }
}

Outcome uncoverInContinuousMode(Game& game) {
  return game.play.continuousMode == 1 ? uncoverSquare(game) : Outcome::Continue;
}

}  // namespace

void Board::reset(int columns, int rows) {
  columns_ = columns;
  squares_.assign(static_cast<std::size_t>(columns * rows), Square{});
}

Tile tileFor(SquareState state) {
  if (state == square::Empty) return REVEALED;
  if (state == square::Tagged) return MARKER;
  // NUMBER 1 down to NUMBER 8 run the other way in the tile set.
  if (state >= square::Adjoining1 && state <= square::Adjoining8)
    return static_cast<Tile>(NUMBER1 - (state - square::Adjoining1));
  return HIDDEN;
}

// A fixed grid the game could not play would never be its class's.
constexpr bool fixedGridsPlayable() {
  for (const GridClass& grid : kGridClasses)
    if (grid.fixed() && !(grid.columns >= kFewestColumns && grid.columns <= kMostColumns && grid.rows >= kFewestRows &&
                          grid.rows <= kMostRows && grid.mineCount >= kFewestMines &&
                          grid.mineCount <= mostMines(grid.columns, grid.rows)))
      return false;
  return true;
}
static_assert(fixedGridsPlayable(), "each fixed grid class's grid is within the game's limits");

float gameModeOf(const Settings& settings) {
  // Exact comparisons of the stored values: 10.0001 columns is a custom grid.
  for (const GridClass& grid : kGridClasses)
    if (grid.fixed() && settings.columns == grid.columns && settings.rows == grid.rows &&
        settings.mineCount == grid.mineCount)
      return grid.gameMode;
  return kGridClasses[0].gameMode;
}

ScreenId screenFor(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won: return ScreenId::Win;
    case Outcome::Lost: return ScreenId::Lose;
    case Outcome::Abandoned: return ScreenId::Abandon;
    case Outcome::Continue: break;
  }
  return ScreenId::Play;
}

ScreenId newGame(Game& game) {
  game.p.sound.playMusic("MB");    // from now on tones never hold up the play loop
  game.boardPress = BoardPress{};  // a button held when the last game ended belongs to it
  fitGrid(game);
  game.play.gameMode = gameModeOf(game.settings);
  placeMines(game);
  // The drawing, with the continuous-mode start inside it: the start square is uncovered once
  // before the panel is drawn and once more after the grid is covered.
  drawField(game);
  if (Outcome o = uncoverInContinuousMode(game); o != Outcome::Continue) return screenFor(o);
  drawPanelAndCoverGrid(game);
  return screenFor(uncoverInContinuousMode(game));
}

}  // namespace tb

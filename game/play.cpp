// The running game: the play loop, its keys, the status panel and the uncovering of squares.
#include "game/play.h"
#include "game/title.h"
#include "platform/numbers.h"

namespace tb {

namespace {

SquareState& stateUnderCursor(Game& game) {
  return game.board.state(whole(game.play.cursorX), whole(game.play.cursorY));
}

void putTile(Game& game, float x, float y, int tile) {
  game.p.screen.putBlock(x, y, game.tiles[tile], PutMode::Copy);
}

void putTileAtCursor(Game& game, int tile) {
  putTile(game, 10 * game.play.cursorX, 10 * game.play.cursorY, tile);
}

// M: continuous mode on or off, shown by the indicator. A value other than 0 or 1 (from an
// edited options file) stays as it is.
void toggleContinuousMode(Game& game) {
  float& mode = game.play.continuousMode;
  if (mode == 1) {
    mode = 0;
    fillIndicator(game, indicator::off);
  } else if (mode == 0) {
    mode = 1;
    fillIndicator(game, indicator::on);
  }
}

// The steps of a move: the square left shows its tile again, the cursor goes on by (dx, dy),
// in continuous mode the new square is uncovered, then the panel and the next cursor frame.
Outcome stepCursor(Game& game, int dx, int dy, bool uncover) {
  PlayState& st = game.play;
  putTileAtCursor(game, tileFor(stateUnderCursor(game)));
  st.cursorX += static_cast<float>(dx);
  st.cursorY += static_cast<float>(dy);
  if (uncover && st.continuousMode == 1) {
    if (Outcome o = uncoverSquare(game); o != Outcome::Continue) return o;
  }
  updatePanel(game);
  advanceCursorFrame(game);
  return Outcome::Continue;
}

}  // namespace

void fillIndicator(Game& game, float colour) {
  game.p.screen.fillBox(indicator::left + 1, indicator::top + 1, indicator::right - 1, indicator::bottom - 1, colour);
}

ScreenId playLoop(Game& game) {
  Platform& p = game.p;
  PlayState& st = game.play;
  p.keyboard.offer(KeyOffer::Game);
  for (;;) {
    const InputEvent input = p.keyboard.pollInput();
    if (!input.key.empty()) {
      Outcome outcome = handleKey(game, input.key);
      if (outcome != Outcome::Continue) return screenFor(outcome);
    } else if (input.mouse) {
      Outcome outcome = handleClick(game, *input.mouse);
      if (outcome != Outcome::Continue) return screenFor(outcome);
    }
    st.animationCountdown -= 1;
    if (st.animationCountdown == 0) advanceCursorFrame(game);
    if (p.clock.clockText() != st.lastClockText && st.timeUsed < 999) {
      st.timeUsed += 1;
      st.lastClockText = p.clock.clockText();
      updatePanel(game);
    }
  }
}

Outcome handleKey(Game& game, const std::string& key) {
  const PlayState& st = game.play;
  // Each key does one thing at most; an arrow against the edge of the grid does nothing.
  if (const ArrowStep step = arrowStep(key)) {
    const float x = st.cursorX + static_cast<float>(step.dx);
    const float y = st.cursorY + static_cast<float>(step.dy);
    if (x < 1 || x > static_cast<float>(st.columns) || y < 1 || y > static_cast<float>(st.rows))
      return Outcome::Continue;
    return moveCursor(game, step.dx, step.dy);
  }
  if (key == key::enter) return stateUnderCursor(game) == square::Hidden ? uncoverSquare(game) : Outcome::Continue;
  if (key == key::esc) return Outcome::Abandoned;
  const std::string letter = upper(key);
  if (letter == "M") toggleContinuousMode(game);
  if (letter == "T") {
    toggleTag(game);
    updatePanel(game);
  }
  return Outcome::Continue;
}

Outcome moveCursor(Game& game, int dx, int dy) { return stepCursor(game, dx, dy, true); }

Outcome handleClick(Game& game, const MouseEvent& e) {
  if (e.kind != MouseEvent::Kind::Press) return Outcome::Continue;
  PlayState& st = game.play;
  const auto x = static_cast<float>(e.x);
  const auto y = static_cast<float>(e.y);
  if (e.button == MouseButton::Left && x >= indicator::left && x <= indicator::right && y >= indicator::top &&
      y <= indicator::bottom)
    return handleKey(game, "M");
  // Square (x, y) covers the pixels from (10x, 10y).
  const int squareX = e.x / 10;
  const int squareY = e.y / 10;
  if (squareX < 1 || squareX > st.columns || squareY < 1 || squareY > st.rows) return Outcome::Continue;
  const int dx = squareX - whole(st.cursorX);
  const int dy = squareY - whole(st.cursorY);
  // A right click tags: it must not uncover the square in continuous mode on its way there.
  const bool left = e.button == MouseButton::Left;
  if (dx != 0 || dy != 0) {
    if (Outcome o = stepCursor(game, dx, dy, left); o != Outcome::Continue) return o;
  }
  return handleKey(game, left ? key::enter : "T");
}

void advanceCursorFrame(Game& game) {
  PlayState& st = game.play;
  st.animationCountdown = game.settings.animationDelay;
  st.cursorFrame = st.cursorFrame == 4 ? 1 : st.cursorFrame + 1;
  putTileAtCursor(game, CURSOR1 + whole(st.cursorFrame) - 1);
}

void updatePanel(Game& game) {
  Screen& screen = game.p.screen;
  screen.printAt(22, 16, 40, printedNumber(game.play.spacesLeft));
  screen.printAt(23, 16, 40, printedNumber(game.play.timeUsed));
  screen.setTextColour(15);
  putTile(game, 265, 179, tileFor(stateUnderCursor(game)));
}

void toggleTag(Game& game) {
  SquareState& state = stateUnderCursor(game);
  if (state == square::Hidden || state == square::Tagged) confirmBeep(game);
  if (state == square::Hidden)
    state = square::Tagged;
  else if (state == square::Tagged)
    state = square::Hidden;
}

Outcome uncoverSquare(Game& game) {
  PlayState& st = game.play;
  Board& board = game.board;
  const int cx = whole(st.cursorX);
  const int cy = whole(st.cursorY);
  SquareState& state = board.state(cx, cy);
  const bool mine = board.mine(cx, cy);
  int count = 0;
  if (state == square::Hidden && !mine) st.spacesLeft -= 1;
  if (st.spacesLeft == 0) return Outcome::Won;
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if ((x != cx || y != cy) && x >= 1 && x <= st.columns && y >= 1 && y <= st.rows && board.mine(x, y)) ++count;
  if (mine && state != square::Tagged) return Outcome::Lost;
  if (state != square::Tagged) {
    state = square::uncovered(count);
    if (count >= 1 && game.settings.soundOn == 1) game.p.sound.tone(1000.0f * static_cast<float>(count), 0.1f);
    if (game.settings.soundOn == 1) game.p.sound.tone(37, 0.1f);
  }
  updatePanel(game);
  return Outcome::Continue;
}

ScreenId abandonGame(Game& game) {
  Platform& p = game.p;
  Screen& screen = p.screen;
  screen.fillBox(15, 161, 305, 200, 0);
  screen.printAt(22, 4, 33, "A", false);
  for (int colour = 34; colour <= 39; ++colour) {
    screen.setTextColour(static_cast<float>(colour));
    screen.printText("w", false);
  }
  for (int colour = 40; colour <= 43; ++colour) {
    screen.setTextColour(static_cast<float>(colour));
    screen.printText(".", false);
  }
  screen.setTextColour(23);
  screen.printText(" Wimped outa the game.", true);
  screen.locate(23, 4);
  screen.printText("  You could have at least tried.", true);
  if (game.settings.soundOn == 1)
    for (int a = 1000; a >= 300; a -= 100)
      for (int f = a; f >= a - 200; --f) p.sound.tone(static_cast<float>(f), 0.04f);
  p.keyboard.flushKeys();
  p.keyboard.waitForKey();
  screen.clearScreen();
  drawTitleArtwork(game);
  return ScreenId::MainMenu;
}

}  // namespace tb

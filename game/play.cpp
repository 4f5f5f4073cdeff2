// The running game: the play loop, its keys, the status panel and the uncovering of squares.
#include "game/play.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "game/menus.h"
#include "game/title.h"
#include "platform/numbers.h"

namespace tb {

namespace {

// F1, compared on every pass of the loop.
const std::string kHelpKey = key::function(1);

SquareState& stateUnderCursor(Game& game) {
  return game.board.state(whole(game.play.cursorX), whole(game.play.cursorY));
}

void putTile(Game& game, float x, float y, int tile) { game.p.screen.putBlock(x, y, game.tiles[tile], PutMode::Copy); }

void putTileAtCursor(Game& game, int tile) { putTile(game, 10 * game.play.cursorX, 10 * game.play.cursorY, tile); }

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
    if (input.key == kHelpKey) {
      showPlayHelp(game);
    } else if (!input.key.empty()) {
      Outcome outcome = handleKey(game, input.key);
      if (outcome != Outcome::Continue) return screenFor(outcome);
    } else if (input.mouse) {
      Outcome outcome = handleClick(game, *input.mouse);
      if (outcome != Outcome::Continue) return screenFor(outcome);
    }
    st.animationCountdown -= 1;
    if (st.animationCountdown == 0) {
      advanceCursorFrame(game);
      redrawPressedAtCursor(game);
    }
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

namespace {

bool isNumber(SquareState s) { return s >= square::Adjoining1 && s <= square::Adjoining8; }

bool anyHeld(const BoardPress& b) { return b.held[0] || b.held[1] || b.held[2]; }

bool onIndicator(const MouseEvent& e) {
  const auto x = static_cast<float>(e.x);
  const auto y = static_cast<float>(e.y);
  return x >= indicator::left && x <= indicator::right && y >= indicator::top && y <= indicator::bottom;
}

// Square (x, y) covers the pixels from (10x, 10y); false off the grid.
bool squareAt(const Game& game, const MouseEvent& e, int& x, int& y) {
  x = e.x / 10;
  y = e.y / 10;
  return e.x >= 0 && e.y >= 0 && x >= 1 && x <= game.play.columns && y >= 1 && y <= game.play.rows;
}

template <class Visit>
void forNeighbours(const Game& game, int cx, int cy, Visit visit) {
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if ((x != cx || y != cy) && x >= 1 && x <= game.play.columns && y >= 1 && y <= game.play.rows) visit(x, y);
}

// What a release where the pointer is would uncover, shown pressed (the REVEALED tile) while a
// button is held: the hidden square under the left button, or a number's hidden neighbours
// under a chord. The right button alone tags, so it shows nothing.
std::vector<std::pair<int, int>> pressedSquares(Game& game) {
  const BoardPress& b = game.boardPress;
  std::vector<std::pair<int, int>> out;
  if (b.on != BoardPress::On::Square || b.spent || !anyHeld(b) || (!b.chord && !b.held[0])) return out;
  const SquareState s = game.board.state(b.x, b.y);
  if (!b.chord && !isNumber(s)) {
    if (s == square::Hidden) out.emplace_back(b.x, b.y);
    return out;
  }
  if (!isNumber(s)) return out;
  forNeighbours(game, b.x, b.y, [&](int x, int y) {
    if (game.board.state(x, y) == square::Hidden) out.emplace_back(x, y);
  });
  return out;
}

// The tile a square shows when it is not pressed: the cursor's frame on the cursor's square.
void restoreSquare(Game& game, int x, int y) {
  const bool cursor = x == whole(game.play.cursorX) && y == whole(game.play.cursorY);
  putTile(game, 10 * static_cast<float>(x), 10 * static_cast<float>(y),
          cursor ? CURSOR1 + whole(game.play.cursorFrame) - 1 : tileFor(game.board.state(x, y)));
}

void showPressed(Game& game) {
  BoardPress& b = game.boardPress;
  const auto want = pressedSquares(game);
  for (const auto& [x, y] : b.shown)
    if (std::find(want.begin(), want.end(), std::pair{x, y}) == want.end()) restoreSquare(game, x, y);
  for (const auto& [x, y] : want)
    if (std::find(b.shown.begin(), b.shown.end(), std::pair{x, y}) == b.shown.end())
      putTile(game, 10 * static_cast<float>(x), 10 * static_cast<float>(y), REVEALED);
  b.shown = want;
}

// The cursor onto square (x, y) as one move; uncover: as a move in continuous mode does.
Outcome cursorTo(Game& game, int x, int y, bool uncover) {
  const int dx = x - whole(game.play.cursorX);
  const int dy = y - whole(game.play.cursorY);
  if (dx == 0 && dy == 0) return Outcome::Continue;
  return stepCursor(game, dx, dy, uncover);
}

// A release that acts on square (x, y), by the button let go.
Outcome clickSquare(Game& game, int x, int y, MouseButton button, bool chord) {
  if (chord) {
    if (Outcome o = cursorTo(game, x, y, false); o != Outcome::Continue) return o;
    return chordAtCursor(game);
  }
  if (button == MouseButton::Right) {
    // A right click tags: it must not uncover the square in continuous mode on its way there.
    if (Outcome o = cursorTo(game, x, y, false); o != Outcome::Continue) return o;
    return handleKey(game, "T");
  }
  const bool number = isNumber(game.board.state(x, y));
  if (Outcome o = cursorTo(game, x, y, true); o != Outcome::Continue) return o;
  if (Outcome o = handleKey(game, key::enter); o != Outcome::Continue) return o;
  return number ? chordAtCursor(game) : Outcome::Continue;
}

}  // namespace

Outcome chordAtCursor(Game& game) {
  PlayState& st = game.play;
  Board& board = game.board;
  const int cx = whole(st.cursorX);
  const int cy = whole(st.cursorY);
  const SquareState s = board.state(cx, cy);
  if (!isNumber(s)) return Outcome::Continue;
  int tagged = 0;
  forNeighbours(game, cx, cy, [&](int x, int y) { tagged += board.state(x, y) == square::Tagged; });
  if (tagged != s - square::Adjoining1 + 1) return Outcome::Continue;
  std::vector<std::pair<int, int>> hidden;
  forNeighbours(game, cx, cy, [&](int x, int y) {
    if (board.state(x, y) == square::Hidden) hidden.emplace_back(x, y);
  });
  for (const auto& [x, y] : hidden) {
    // Enter on the neighbour: the cursor stands there while it is uncovered, so that a mine
    // goes off, or the game is won, where it lies.
    st.cursorX = static_cast<float>(x);
    st.cursorY = static_cast<float>(y);
    if (Outcome o = uncoverSquare(game); o != Outcome::Continue) {
      putTile(game, 10 * static_cast<float>(cx), 10 * static_cast<float>(cy), tileFor(s));
      return o;
    }
    putTile(game, 10 * static_cast<float>(x), 10 * static_cast<float>(y), tileFor(board.state(x, y)));
  }
  st.cursorX = static_cast<float>(cx);
  st.cursorY = static_cast<float>(cy);
  updatePanel(game);
  return Outcome::Continue;
}

Outcome handleClick(Game& game, const MouseEvent& e) {
  BoardPress& b = game.boardPress;
  const auto button = static_cast<std::size_t>(e.button);
  int x = 0, y = 0;
  const bool onSquare = squareAt(game, e, x, y);
  switch (e.kind) {
    case MouseEvent::Kind::Wheel:
    case MouseEvent::Kind::Hover: return Outcome::Continue;  // pointing moves nothing
    case MouseEvent::Kind::Press:
      if (!anyHeld(b)) {
        b = BoardPress{};
        b.on = onSquare ? BoardPress::On::Square
                        : (onIndicator(e) && e.button == MouseButton::Left ? BoardPress::On::Indicator
                                                                           : BoardPress::On::Nothing);
        b.chord = e.button == MouseButton::Middle;
      } else if (b.on == BoardPress::On::Square) {
        b.chord = true;  // a second button held with the first
      } else {
        b.on = BoardPress::On::Nothing;
      }
      b.held[button] = true;
      break;
    case MouseEvent::Kind::Motion:
    case MouseEvent::Kind::Release:
      if (e.kind == MouseEvent::Kind::Release && !b.held[button]) return Outcome::Continue;  // pressed elsewhere
      if (!anyHeld(b)) return Outcome::Continue;
      if (b.on == BoardPress::On::Indicator && !onIndicator(e)) b.on = BoardPress::On::Nothing;
      if (b.on == BoardPress::On::Square && !onSquare) b.on = BoardPress::On::Nothing;
      break;
  }
  if (b.on == BoardPress::On::Square) {
    b.x = x;
    b.y = y;
  }
  if (e.kind != MouseEvent::Kind::Release) {
    showPressed(game);
    return Outcome::Continue;
  }
  b.held[button] = false;
  const BoardPress was = b;
  b.spent = true;
  showPressed(game);  // nothing shows pressed once a button is let go
  if (!anyHeld(b)) b = BoardPress{};
  if (was.spent || was.on == BoardPress::On::Nothing) return Outcome::Continue;
  if (was.on == BoardPress::On::Indicator) return handleKey(game, "M");
  return clickSquare(game, was.x, was.y, e.button, was.chord);
}

void redrawPressedAtCursor(Game& game) {
  const int cx = whole(game.play.cursorX);
  const int cy = whole(game.play.cursorY);
  for (const auto& [x, y] : game.boardPress.shown)
    if (x == cx && y == cy) putTile(game, 10 * static_cast<float>(x), 10 * static_cast<float>(y), REVEALED);
}

void showPlayHelp(Game& game) {
  BoardPress& b = game.boardPress;
  b.on = BoardPress::On::Nothing;
  showPressed(game);
  b = BoardPress{};
  // The seconds go on counting beneath the panel, which shows them when the game comes back.
  PlayState& st = game.play;
  Clock& clock = game.p.clock;
  showKeysHelp(game, [&] {
    if (clock.clockText() != st.lastClockText && st.timeUsed < 999) {
      st.timeUsed += 1;
      st.lastClockText = clock.clockText();
    }
  });
  updatePanel(game);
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

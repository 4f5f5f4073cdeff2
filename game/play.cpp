// The running game: the play loop, its keys, the status panel and the uncovering of squares.
#include "game/game.h"

namespace tb {

namespace {

// Board coordinates are whole numbers inside the grid.
int whole(float coordinate) { return static_cast<int>(coordinate); }

float& stateUnderCursor(Game& game) {
  return game.board.state(whole(game.play.cursorX), whole(game.play.cursorY));
}

void putTile(Game& game, float x, float y, int tile) {
  game.p.screen.putBlock(x, y, game.tiles[tile], PutMode::Copy);
}

void putTileAtCursor(Game& game, int tile) {
  putTile(game, 10 * game.play.cursorX, 10 * game.play.cursorY, tile);
}

void fillIndicator(Game& game, float colour) { game.p.screen.fillBox(224, 177, 238, 190, colour); }

}  // namespace

ScreenId playLoop(Game& game) {
  Platform& p = game.p;
  PlayState& st = game.play;
  for (;;) {
    InputEvent input = p.keyboard.pollInput();
    std::string key = std::move(input.key);
    std::string second = scanOf(key);
    if (!key.empty()) {
      Outcome outcome = handleKey(game, key, second);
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

Outcome handleKey(Game& game, std::string& key, std::string& second) {
  PlayState& st = game.play;
  const auto columns = static_cast<float>(st.columns);
  const auto rows = static_cast<float>(st.rows);
  // A move empties key and second, so no later test fires for the same key.
  if (second == "H" && st.cursorY > 1) {
    if (Outcome o = moveCursor(game, key, second, 0, -1); o != Outcome::Continue) return o;
  }
  if (second == "P" && st.cursorY < rows) {
    if (Outcome o = moveCursor(game, key, second, 0, 1); o != Outcome::Continue) return o;
  }
  if (second == "K" && st.cursorX > 1) {
    if (Outcome o = moveCursor(game, key, second, -1, 0); o != Outcome::Continue) return o;
  }
  if (second == "M" && st.cursorX < columns) {
    if (Outcome o = moveCursor(game, key, second, 1, 0); o != Outcome::Continue) return o;
  }
  if (key == key::enter && stateUnderCursor(game) == square::Hidden) {
    if (Outcome o = uncoverSquare(game); o != Outcome::Continue) return o;
  }
  if (key == key::esc) return Outcome::Abandoned;
  if (upper(key) == "M" && st.continuousMode == 1) {
    st.continuousMode = 0;
    key.clear();
    fillIndicator(game, 184);
  }
  if (upper(key) == "M" && st.continuousMode == 0) {
    st.continuousMode = 1;
    key.clear();
    fillIndicator(game, 40);
  }
  if (upper(key) == "T") {
    toggleTag(game);
    updatePanel(game);
  }
  return Outcome::Continue;
}

namespace {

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

// Acts on the key string k as handleKey does.
Outcome actAs(Game& game, const std::string& k) {
  std::string key = k;
  std::string second = scanOf(key);
  return handleKey(game, key, second);
}

}  // namespace

Outcome moveCursor(Game& game, std::string& key, std::string& second, int dx, int dy) {
  key.clear();
  second.clear();
  return stepCursor(game, dx, dy, true);
}

Outcome handleClick(Game& game, const MouseEvent& e) {
  if (e.kind != MouseEvent::Kind::Press) return Outcome::Continue;
  PlayState& st = game.play;
  // The continuous-mode indicator with its frame.
  if (e.button == MouseButton::Left && e.x >= 223 && e.x <= 239 && e.y >= 176 && e.y <= 191) return actAs(game, "M");
  const int x = e.x / 10;
  const int y = e.y / 10;
  if (x < 1 || x > st.columns || y < 1 || y > st.rows) return Outcome::Continue;
  const int dx = x - whole(st.cursorX);
  const int dy = y - whole(st.cursorY);
  // A right click tags: it must not uncover the square in continuous mode on its way there.
  const bool left = e.button == MouseButton::Left;
  if (dx != 0 || dy != 0) {
    if (Outcome o = stepCursor(game, dx, dy, left); o != Outcome::Continue) return o;
  }
  return actAs(game, left ? key::enter : "T");
}

void advanceCursorFrame(Game& game) {
  PlayState& st = game.play;
  st.animationCountdown = game.settings.animationDelay;
  st.cursorFrame = st.cursorFrame == 4 ? 1 : st.cursorFrame + 1;
  putTileAtCursor(game, CURSOR1 + whole(st.cursorFrame) - 1);
}

void updatePanel(Game& game) {
  Screen& screen = game.p.screen;
  screen.setTextColour(40);
  screen.locate(22, 16);
  screen.printNumber(game.play.spacesLeft, true);
  screen.setTextColour(40);
  screen.locate(23, 16);
  screen.printNumber(game.play.timeUsed, true);
  screen.setTextColour(15);
  putTile(game, 265, 179, tileFor(stateUnderCursor(game)));
}

void toggleTag(Game& game) {
  float& state = stateUnderCursor(game);
  if ((state == square::Hidden || state == square::Tagged) && game.settings.soundOn == 1) {
    game.p.sound.tone(1000, 0.5f);
    game.p.sound.tone(2000, 0.5f);
  }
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
  float& state = board.state(cx, cy);
  const float mine = board.mine(cx, cy);
  float count = 0;
  if (state == square::Hidden && mine == 0) st.spacesLeft -= 1;
  if (st.spacesLeft == 0) return Outcome::Won;
  for (int y = cy - 1; y <= cy + 1; ++y)
    for (int x = cx - 1; x <= cx + 1; ++x)
      if ((x != cx || y != cy) && x >= 1 && x <= st.columns && y >= 1 && y <= st.rows) count += board.mine(x, y);
  if (mine == 1 && state != square::Tagged) return Outcome::Lost;
  if (state != square::Tagged) {
    state = count == 0 ? square::Empty : count + 3;
    if (count >= 1 && game.settings.soundOn == 1) game.p.sound.tone(1000 * count, 0.1f);
    if (game.settings.soundOn == 1) game.p.sound.tone(37, 0.1f);
  }
  updatePanel(game);
  return Outcome::Continue;
}

ScreenId abandonGame(Game& game) {
  Platform& p = game.p;
  Screen& screen = p.screen;
  screen.fillBox(15, 161, 305, 200, 0);
  screen.locate(22, 4);
  screen.setTextColour(33);
  screen.printText("A", false);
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

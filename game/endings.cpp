// The end of a game: the loss sequence, the win siren and the four win screens.
#include <cmath>
#include <initializer_list>

#include "game/endings.h"
#include "game/title.h"

namespace tb {

namespace {

// Plays out a finished game as fixed sequences of sound and drawing. The losing and the winning
// path each wait for a key and hand back the main menu as the next screen. The win picture follows
// from the grid class of the game's mode, and its print helpers build on the screen's current text
// position and colour, so their calls must stay in order. Both paths must end with the title
// artwork drawn, because the main menu only prints its items over it; the winning path leaves that
// to checkHighScore.
struct Item {
  const char* text;
  float colour;
};

// Items printed one after another on a line, each in its own colour, without line end.
void printItems(Screen& screen, float row, float column, std::initializer_list<Item> items) {
  screen.locate(row, column);
  for (const Item& item : items) {
    screen.setTextColour(item.colour);
    screen.printText(item.text, false);
  }
}

struct Line {
  float row;
  float column;
  float colour;
  const char* text;
};

void printLines(Screen& screen, std::initializer_list<Line> lines) {
  for (const Line& line : lines) {
    screen.printAt(line.row, line.column, line.colour, line.text);
  }
}

// "You win!" in seven colours running up from the first.
void printYouWin(Screen& screen, float row, float firstColour) {
  const float c = firstColour;
  printItems(screen, row, 17,
             {{"Y", c}, {"o", c + 1}, {"u ", c + 2}, {"w", c + 3}, {"i", c + 4}, {"n", c + 5}, {"!", c + 6}});
}

// The lead and the number are printed without a line end, so the three parts share one row; only
// "seconds." closes it.
void printWinTime(Game& game, float row, float column, const char* lead) {
  Screen& screen = game.p.screen;
  screen.printAt(row, column, 23, lead, false);
  screen.setTextColour(48);
  screen.printNumber(game.play.timeUsed, false);
  screen.setTextColour(23);
  screen.printText("seconds.", true);
}

// Waits by sounding a tone above hearing for the given ticks, so it paces the drawing whatever
// soundOn says.
void pause(Sound& sound, float ticks) { sound.tone(30000, ticks); }

// Rounds to the nearest whole number, so scale 4 and offset 40 give 40 to 44, the two end values
// about half as often as the others. A draw of 0.3 makes 41.2 and so 41.
float roundedRandom(Random& rng, float scale, float offset) { return std::nearbyint(rng.random() * scale + offset); }

// Makes 84 tones, from 10000 Hz down to 40 Hz; the next step would fall below 37. The caller
// checks soundOn.
void fallingSweep(Sound& sound) {
  for (int f = 10000; f >= 37; f -= 120) sound.tone(static_cast<float>(f), 0.04f);
}

void explode(Game& game) {
  Platform& p = game.p;
  // Squares are 10 pixels wide, so adding 4 aims at the middle: cursorX 3 gives 34, and the lines
  // end between 4 and 64.
  const float cx = 10 * game.play.cursorX + 4;
  const float cy = 10 * game.play.cursorY + 4;
  for (int i = 0; i < 50; ++i) {
    const float x2 = cx + p.rng.random() * 60 - 30;
    const float y2 = cy + p.rng.random() * 60 - 30;
    p.screen.drawLine(cx, cy, x2, y2, roundedRandom(p.rng, 4, 40));
    const float ex = cx + p.rng.random() * 60 - 30;
    const float ey = cy + p.rng.random() * 60 - 30;
    const float radius = p.rng.random() * 10;
    p.screen.drawEllipse(ex, ey, radius, roundedRandom(p.rng, 4, 40));
    if (game.settings.soundOn == 1) p.sound.tone(roundedRandom(p.rng, 1000, 37), 0.04f);
  }
}

void showCustomWin(Game& game) {
  Screen& screen = game.p.screen;
  drawCornerFans(game, FanColours{true});
  // The black box goes over the fans and under the text, which would be hard to read on the
  // coloured lines.
  screen.fillBox(25, 60, 295, 130, 0);
  printYouWin(screen, 9, 32);
  printLines(screen, {{11, 5, 40, "A custom playing field is pretty"},
                      {12, 5, 41, "cool, but sometimes is way too"},
                      {13, 5, 42, "easy to win. Now try to do the"},
                      {14, 5, 43, "Easy or Moderate mode!"}});
  printWinTime(game, 16, 10, "You won in");
}

// A Framed win screen (Easy's and Moderate's): "You win!" on row 3, five lines from row 5 in
// colours running up from the first, the time on row 11, all in the grey frame.
void showFramedWin(Game& game, const GridClass& win) {
  Screen& screen = game.p.screen;
  if (win.frameFirst) drawGreyFrame(game);
  printYouWin(screen, 3, win.youWinColour);
  float row = 5;
  float colour = win.firstLineColour;
  // Row and colour advance together: the first line takes row 5 and firstLineColour, the next row
  // 6 and one colour higher.
  for (const char* line : win.winLines) screen.printAt(row++, 1, colour++, line);
  printWinTime(game, 11, 1, "        You won in");
  // The text cells wiped parts of the frame and its left band.
  drawGreyFrame(game);
}

void showFinalWin(Game& game) {
  Platform& p = game.p;
  drawCornerFans(game, FanColours{false, 17, 16, 31});
  pause(p.sound, 20);
  pause(p.sound, 0.1f);
  pause(p.sound, 0.1f);
  // Black outlines close in one pixel at a time, from (25, 25)-(295, 175) to a flat line at y 100.
  // Together they black out the whole middle, where the text then goes.
  for (int i = 25; i <= 100; ++i) {
    const auto f = static_cast<float>(i);
    p.screen.drawBox(f, f, 320 - f, 200 - f, 0);
    pause(p.sound, 0.5f);
  }
  printLines(p.screen, {{5, 5, 32, "            You win!             "},
                        {6, 5, 32, "                                 "},
                        {7, 5, 33, "      The final, hardest playing "},
                        {8, 5, 34, "field has been cleared of mines. "},
                        {9, 5, 35, "You are a master mine hunter.    "},
                        {10, 5, 36, "You must be pretty good to have "},
                        {11, 5, 37, "made it this far.                "},
                        {12, 5, 38, "   Enjoy your fame. You probably "},
                        {13, 5, 39, "even made it to the high score   "},
                        {14, 5, 40, "list. Show all your friends,     "},
                        {15, 5, 41, "they'll be proud of you. Hope you"},
                        {16, 5, 42, "enjoyed this fun and challenging "},
                        {17, 5, 43, "game. Another fine, quality      "},
                        {18, 5, 44, "program by ... Brindlewick       "}});
  printWinTime(game, 20, 5, "    You won in");
  // Xor over black, colour 0, leaves the tile in its own colours.
  p.screen.putBlock(250, 150, game.tiles[MINE], PutMode::Xor);
}

}  // namespace

ScreenId loseGame(Game& game) {
  Platform& p = game.p;
  Screen& screen = p.screen;
  const Settings& s = game.settings;
  const PlayState& st = game.play;
  // "MF" sets foreground play, as in BASIC, so each tone ends before the next step and the sounds
  // time the sequence.
  p.sound.playMusic("MF");
  if (s.explosionOn != 0) {
    if (s.soundOn == 1) fallingSweep(p.sound);
    explode(game);
  }
  // With the explosion on, the sweep has already sounded before it; this covers the other case, so
  // it is heard once either way.
  if (s.soundOn == 1 && s.explosionOn == 0) fallingSweep(p.sound);
  if (s.explosionOn == 0) screen.putBlock(10 * st.cursorX, 10 * st.cursorY, game.tiles[CURSOR1], PutMode::Copy);
  if (s.soundOn == 1)
    for (int i = 0; i < 500; ++i) p.sound.tone(roundedRandom(p.rng, 500, 37), 0.04f);
  // Board squares count from 1 and square (x, y) lies at pixel (10x, 10y). The mines come after
  // the explosion so that its lines do not hide them.
  for (int y = 1; y <= st.rows; ++y)
    for (int x = 1; x <= st.columns; ++x)
      if (game.board.mine(x, y))
        screen.putBlock(10.0f * static_cast<float>(x), 10.0f * static_cast<float>(y), game.tiles[MINE], PutMode::Copy);
  // The lowest row a grid can have, 15, ends at pixel 159, so this clears room for the message
  // without touching the board.
  screen.fillBox(15, 161, 305, 200, 0);
  // clang-format off
  printItems(screen, 22, 4,
             {{"B", 32}, {"L", 33}, {"O", 34}, {"W", 35}, {"N ", 36}, {"T", 37}, {"O ", 38}, {"P", 46}, {"I", 45},
              {"E", 44}, {"C", 43}, {"E", 42}, {"S", 41}, {"!", 40}});
  // clang-format on
  screen.printAt(23, 13, 23, "Ya stepped on a land mine");
  screen.setTextColour(15);
  // Drops keys pressed during the long sounds; a leftover one would end the wait before the
  // message could be read.
  p.keyboard.flushKeys();
  p.keyboard.waitForKey();
  screen.clearScreen();
  drawTitleArtwork(game);
  return ScreenId::MainMenu;
}

// Each sweep starts 100 Hz higher than the one before: the first runs from 200 to 1100 Hz, the
// last from 4100 to 5000. It does not look at soundOn; winGame does.
void playWinSiren(Game& game) {
  float shift = 100;
  for (int sweep = 0; sweep < 40; ++sweep) {
    for (int f = 100; f <= 1000; f += 25) game.p.sound.tone(static_cast<float>(f) + shift, 0.05f);
    shift += 100;
  }
}

ScreenId winGame(Game& game) {
  Platform& p = game.p;
  p.sound.playMusic("MF");
  p.screen.putBlock(10 * game.play.cursorX, 10 * game.play.cursorY, game.tiles[CURSOR1], PutMode::Copy);
  if (game.settings.soundOn == 1) playWinSiren(game);
  p.screen.clearScreen();
  const GridClass& grid = gridClassOf(game.play.gameMode);
  switch (grid.win) {
    case WinScreen::Custom: showCustomWin(game); break;
    case WinScreen::Framed: showFramedWin(game, grid); break;
    case WinScreen::Final: showFinalWin(game); break;
  }
  p.keyboard.flushKeys();
  p.keyboard.waitForKey();
  checkHighScore(game);
  return ScreenId::MainMenu;
}

void drawCornerFans(Game& game, const FanColours& rule) {
  Platform& p = game.p;
  float colour = rule.start;
  float step = 1;
  // Each step draws the diagonal x + y = i and its mirror image. The last, 520, just reaches the
  // far bottom corner of the 320 by 200 screen, so the whole picture is covered.
  for (int i = 2; i <= 520; i += 2) {
    const auto f = static_cast<float>(i);
    const float left = rule.random ? roundedRandom(p.rng, 256, 0) : colour;
    p.screen.drawLine(f, 0, 0, f, left);
    const float right = rule.random ? roundedRandom(p.rng, 256, 0) : colour;
    p.screen.drawLine(319 - f, 0, 319, f, right);
    // The colour turns back at either limit: with 17, 16, 31 it climbs to 31, falls to 16 and
    // climbs again. The step begins upwards, so start must lie above low; starting on low would
    // flip it downwards and out of the range for good.
    if (colour == rule.low || colour == rule.high) step = -step;
    colour += step;
  }
}

void drawGreyFrame(Game& game) {
  Screen& screen = game.p.screen;
  float colour = 31;
  for (int i = 0; i <= 15; ++i) {
    const auto f = static_cast<float>(i);
    screen.drawLine(f + 16, 199 - f, f + 16, f, colour);
    // drawLineTo goes on from the end of the line before, so these four calls must keep their
    // order to close the outline.
    screen.drawLineTo(303 - f, f, colour);
    screen.drawLineTo(303 - f, 199 - f, colour);
    screen.drawLineTo(f + 16, 199 - f, colour);
    colour -= 1;
  }
  // The side bands brighten inwards, from 16 at the screen's edge to 31 at x 15 and 304, where
  // they meet the outermost outline, also 31.
  colour = 16;
  for (int i = 0; i <= 15; ++i) {
    const auto f = static_cast<float>(i);
    screen.drawLine(f, 0, f, 200, colour);
    screen.drawLine(319 - f, 0, 319 - f, 200, colour);
    colour += 1;
  }
}

}  // namespace tb

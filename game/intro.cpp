// The intro (star field, lens, rings, the maker's name, PRESENTS), the title screen and the
// title artwork that every screen going back to the main menu draws first.
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "game/title.h"

namespace tb {

namespace {

// The maker's name as the intro types it, one item per click; the blank makes no click.
// clang-format off
constexpr std::array<const char*, 20> makerLetters = {
    "B", "r", "i", "n", "d", "l", "e", "w", "i", "c",
    "k", " ", "S", "o", "f", "t", "w", "a", "r", "e"};

// BLAST in tiles, row by row: 0 nothing, 1 MARKER, 2 MINE, 3 CURSOR 2, 4 HIDDEN, 5 REVEALED.
// Each letter has a code of its own, with an empty column between letters.
constexpr int kMosaicRows = 5;
constexpr int kMosaicColumns = 20;
constexpr std::array<int, kMosaicRows * kMosaicColumns> titleMosaic = {
    // B           L           A           S           T
    2, 2, 2, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 1, 1, 1, 0, 5, 5, 5,
    2, 0, 0, 2, 0, 3, 0, 0, 0, 4, 0, 4, 0, 1, 0, 0, 0, 0, 5, 0,
    2, 2, 2, 0, 0, 3, 0, 0, 0, 4, 4, 4, 0, 1, 1, 1, 0, 0, 5, 0,
    2, 0, 0, 2, 0, 3, 0, 0, 0, 4, 0, 4, 0, 0, 0, 1, 0, 0, 5, 0,
    2, 2, 2, 0, 0, 3, 3, 3, 0, 4, 0, 4, 0, 1, 1, 1, 0, 0, 5, 0};

// The tile of each code 1 to 5.
constexpr std::array<Tile, 5> mosaicTile = {MARKER, MINE, CURSOR2, HIDDEN, REVEALED};

constexpr float kSilence = 30000;  // a tone above hearing: a pause between two sound calls

// The colour of PRESENTS and the way it is going.
struct Presents {
  float colour = 17;
  float step = 1;
};
// clang-format on

void stepPresents(Game& game, Presents& presents) {
  if (presents.colour < 17 || presents.colour > 30) presents.step = -presents.step;
  presents.colour += presents.step;
  Screen& screen = game.p.screen;
  screen.printAt(23, 17, presents.colour, "PRESENTS");
  game.play.animationCountdown = game.settings.animationDelay;
}

// The tall lens at the centre, outlined and filled in one colour.
void drawLens(Screen& screen, float colour) {
  screen.drawEllipse(160, 100, 70, colour, 9);
  screen.floodFill(160, 100, colour);
}

}  // namespace

void drawStarField(Game& game) {
  Screen& screen = game.p.screen;
  Random& rng = game.p.rng;
  screen.clearScreen();
  for (int star = 0; star < 500; ++star) {
    // Three draws in this order: x, y, colour.
    float x = rng.random() * 320;
    float y = rng.random() * 200;
    float colour = rng.random() * 15 + 16;
    screen.plot(x, y, colour);
  }
}

ScreenId runIntro(Game& game) {
  Screen& screen = game.p.screen;
  Sound& sound = game.p.sound;
  Keyboard& keyboard = game.p.keyboard;

  drawStarField(game);
  // The foreground pauses pace each step.
  for (float c = 16; c <= 31; c += 1) {
    drawLens(screen, c);
    sound.tone(kSilence, 1);
  }
  for (float c = 31; c >= 19; c -= 1) {
    drawLens(screen, c);
    sound.tone(kSilence, 1);
  }
  for (float r = 0.1f; r <= 50; r += 1) {
    screen.drawEllipse(160, 100, r, 40, 0.4f);
    screen.drawEllipse(160, 70, r, 40, 0.4f);
    screen.drawEllipse(160, 130, r, 40, 0.4f);
    sound.tone(kSilence, 0.4f);
  }
  drawLens(screen, 19);
  // The glow: the colour climbs by an accumulated 0.21 per ring towards the centre.
  float glow = 17;
  for (float r = 70; r >= 1; r -= 1) {
    screen.drawEllipse(160, 100, r, std::nearbyint(glow), 9);
    glow += 0.21f;
  }

  screen.locate(3, 11);
  float letterColour = 32;
  for (const char* letter : makerLetters) {
    screen.setTextColour(letterColour);
    screen.printText(letter, false);
    if (std::string(letter) != " ") {
      sound.tone(37, 0.5f);  // the click sounds whatever soundOn says
      sound.tone(kSilence, 0.5f);
      letterColour += 1;
    }
  }

  screen.setTextColour(15);
  Presents presents;
  game.play.animationCountdown = game.settings.animationDelay;
  keyboard.flushKeys();
  keyboard.offer(KeyOffer::AnyKey);
  // No clock here: PRESENTS changes colour after animationDelay empty polls. With a delay
  // of 0 the countdown passes below 0 at once and PRESENTS never shows.
  while (!keyboard.pollInput().endsWait()) {
    game.play.animationCountdown -= 1;
    if (game.play.animationCountdown == 0) stepPresents(game, presents);
  }
  screen.clearScreen();
  return ScreenId::Title;
}

ScreenId showTitleScreen(Game& game) {
  game.p.screen.clearScreen();
  drawTitleArtwork(game);
  game.p.sound.playMusic("<<<C8D8E16F16P16>C4<>>>");  // the jingle ignores soundOn
  game.p.keyboard.flushKeys();
  game.menuPosition = 1;
  return ScreenId::MainMenu;
}

void drawTitleArtwork(Game& game) {
  Screen& screen = game.p.screen;
  screen.clearScreen();

  // A V-shaped fan meeting at (42, 70): dark outside, white in the middle, dark at the centre.
  float colour = 16;
  for (float i = 10; i <= 25; i += 1) {
    screen.drawLine(i, 0, 42, 70, colour);
    screen.drawLine(42, 70, 84 - i, 0, colour);
    colour += 1;
  }
  colour = 31;
  for (float i = 25; i <= 40; i += 1) {
    screen.drawLine(i, 0, 42, 70, colour);
    screen.drawLine(42, 70, 85 - i, 0, colour);
    colour -= 1;
  }

  screen.fillBox(0, 0, 9, 200, 17);
  screen.fillBox(310, 0, 320, 200, 17);
  for (float y = 0; y <= 180; y += 20) {
    screen.putBlock(0, y, game.tiles[MINE], PutMode::Copy);
    screen.putBlock(310, y, game.tiles[MINE], PutMode::Copy);
  }

  screen.locate(1, 11);
  // clang-format off
  constexpr std::array<std::pair<const char*, float>, 5> capitals = {
      {{" U ", 28}, {" M ", 26}, {" B ", 24}, {" L ", 22}, {" E ", 20}}};
  for (const auto& [text, textColour] : capitals) {
    screen.setTextColour(textColour);
    screen.printText(text, false);
  }
  // clang-format on

  std::size_t next = 0;
  for (int row = 1; row <= kMosaicRows; ++row) {
    for (int column = 1; column <= kMosaicColumns; ++column) {
      int code = titleMosaic[next++];
      if (code < 1) continue;
      screen.putBlock(static_cast<float>(60 + 10 * column), static_cast<float>(15 + 10 * row),
                      game.tiles[mosaicTile[static_cast<std::size_t>(code - 1)]], PutMode::Copy);
    }
  }

  screen.printAt(1, 31, 8, " ver 1.2");
  screen.setTextColour(15);

  // Four outlines around the menu area, brightest inside.
  for (float i = 0; i <= 3; i += 1) screen.drawBox(19 - i, 85 - i, 300 + i, 190 + i, 31 - 4 * i);
}

}  // namespace tb

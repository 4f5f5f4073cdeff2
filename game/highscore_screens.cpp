// The check for a new best time, the entry of the player's name and the list of best times.
#include <algorithm>
#include <cmath>

#include "datafiles/highscores.h"
#include "game/endings.h"
#include "game/title.h"

namespace tb {

namespace {

constexpr std::size_t kMaxNameLength = 20;

// A double quote would end the name's field early in TBLAST.HIS and spoil the lines after it.
std::string storableName(std::string name) {
  std::replace(name.begin(), name.end(), '"', '\'');
  return name;
}

// The colour rules of the list's fans: start, low, high.
// clang-format off
constexpr FanColours kFanPalettes[] = {
    {false, 17, 16, 40}, {false, 17, 16, 44}, {false, 17, 16, 55}, {false, 41, 40, 44},
    {false, 33, 32, 55}, {false, 33, 32, 40}, {false, 17, 16, 31},
};
// clang-format on

// Sixteen box outlines around (x1, y1)-(x2, y2), white innermost to black outermost.
void drawGreyBoxes(Screen& screen, float x1, float y1, float x2, float y2) {
  for (int i = 0; i <= 15; ++i) {
    const auto f = static_cast<float>(i);
    screen.drawBox(x1 - f, y1 - f, x2 + f, y2 + f, 31 - f);
  }
}

// random × 7 rounded, with 7 turned into 6.
int pickFanPalette(Random& rng) {
  const float pick = std::nearbyint(rng.random() * 7);
  return pick >= 7 ? 6 : static_cast<int>(pick);
}

}  // namespace

void checkHighScore(Game& game) {
  Platform& p = game.p;
  p.sound.playMusic("MF");
  p.screen.clearScreen();
  HighScoreTable table = loadHighScores(p.files);
  HighScoreEntry& entry = table[slotOf(gridClassOf(game.play.gameMode))];
  if (game.play.timeUsed > entry.seconds) {
    drawTitleArtwork(game);
    return;
  }
  const std::string name = askPlayerName(game);
  entry.seconds = game.play.timeUsed;
  entry.name = name;
  // Names kept from a hand-edited file are written back too, so each is made storable.
  for (HighScoreEntry& kept : table) kept.name = storableName(kept.name);
  saveHighScores(p.files, table);
  showHighScoreList(game);
}

std::string askPlayerName(Game& game) {
  Screen& screen = game.p.screen;
  for (;;) {
    screen.clearScreen();
    screen.printAt(1, 3, 48, "You made it on the high score list!");
    screen.printAt(2, 4, 40, "Enter your name (Only 20 letters)");
    drawGreyBoxes(screen, 61, 46, 249, 57);
    screen.setTextColour(23);
    screen.locate(7, 9);
    std::string name = game.p.input.inputText();
    if (name.size() <= kMaxNameLength) return name;
  }
}

void showHighScoreList(Game& game) {
  Platform& p = game.p;
  Screen& screen = p.screen;
  screen.clearScreen();
  drawCornerFans(game, kFanPalettes[pickFanPalette(p.rng)]);
  screen.printAt(4, 11, 15, "List O' The Greats");
  screen.drawLine(80, 23, 224, 23, 0);
  drawGreyBoxes(screen, 79, 22, 223, 32);
  screen.fillBox(13, 60, 300, 187, 0);
  screen.drawBox(13, 60, 300, 187, 40);
  screen.drawLine(14, 92, 299, 92, 40);
  screen.drawLine(14, 124, 299, 124, 40);
  screen.drawLine(14, 156, 299, 156, 40);
  const HighScoreTable table = loadHighScores(p.files);

  // The last class first, down to the first; one band of four text rows each from row 9, in
  // the four parts of the box.
  static_assert(kGridClassCount == 4, "the list's box and its bands are drawn for four grid classes");
  const auto bandRow = [](std::size_t i) { return 9 + 4 * static_cast<float>(i); };
  const auto bandClass = [](std::size_t i) -> const GridClass& { return kGridClasses[kGridClassCount - 1 - i]; };
  for (std::size_t i = 0; i < kGridClassCount; ++i) {
    const GridClass& grid = bandClass(i);
    screen.printAt(bandRow(i), 3, grid.labelColour, grid.listLabel, false);
    screen.setTextColour(grid.nameColour);
    screen.printText(table[slotOf(grid)].name, true);
  }
  screen.setTextColour(48);
  for (std::size_t i = 0; i < kGridClassCount; ++i) {
    screen.locate(bandRow(i) + 2, 21);
    screen.printNumber(table[slotOf(bandClass(i))].seconds, true);
  }
  screen.setTextColour(21);
  for (std::size_t i = 0; i < kGridClassCount; ++i) {
    screen.locate(bandRow(i) + 2, 26);
    screen.printText("seconds", true);
  }
  if (game.settings.soundOn == 1) p.sound.playMusic("C20P30C20G");
  p.keyboard.flushKeys();
  p.keyboard.waitForKey();
  drawTitleArtwork(game);
}

}  // namespace tb

// The options menu (grid, mines, delay, sound) and the more options menu (grid presets and two
// switches), with the item printing the sub-menus share.
#include "game/menus.h"

namespace tb {

namespace {

constexpr float kValueColumn = 32;
constexpr float kLastPosition = 11;

// Shows a number on the row below its item; its trailing blank erases a digit a step removed.
void showValue(Game& game, float row, float colour, float value) {
  Screen& screen = game.p.screen;
  screen.locate(row, kValueColumn);
  screen.setTextColour(colour);
  screen.printNumber(value, true);
}

void showMines(Game& game) { showValue(game, 14, 40, game.settings.mineCount); }

void showWord(Game& game, float row, float colour, const char* word) {
  Screen& screen = game.p.screen;
  screen.locate(row, kValueColumn);
  screen.setTextColour(colour);
  screen.printText(word, true);
}

// A switch shows nothing unless it is exactly 0 or 1 (an edited file may hold anything).
void showSwitch(Game& game, float row, float field) {
  if (field == 1) showWord(game, row, 35, "ON ");
  if (field == 0) showWord(game, row, 34, "OFF");
}

// Enter on a switch: flips it between 1 and 0 and shows "ON " or "OFF". The key is used up so
// that the paired test right after it does not see the same Enter and flip the field back.
void toggleSwitch(Game& game, float& field, float row, std::string& key) {
  if (key == key::enter && field == 1) {
    field = 0;
    showWord(game, row, 34, "OFF");
    key.clear();
    game.p.screen.setTextColour(15);
  }
  if (key == key::enter && field == 0) {
    field = 1;
    showWord(game, row, 35, "ON ");
    key.clear();
    game.p.screen.setTextColour(15);
  }
}

// A smaller grid may no longer hold the mines: lower them to what fits and show them at once.
void fitMines(Game& game) {
  Settings& settings = game.settings;
  if (settings.columns * settings.rows - 3 < settings.mineCount) {
    settings.mineCount = settings.columns * settings.rows - 3;
    showMines(game);
  }
}

// The bounds are tested before the step, so a value off the step grid keeps its offset.
void stepValue(Game& game, float& field, float step, float row, float colour) {
  field += step;
  showValue(game, row, colour, field);
}

void stepGrid(Game& game, float& field, float step, float row) {
  stepValue(game, field, step, row, 32);
  fitMines(game);
}

ScreenId leaveSubMenu(Game& game) {
  clearMenuArea(game);
  return ScreenId::MainMenu;
}

// The three fixed grids that play as Easy, Moderate and Hard.
struct GridPreset {
  float columns;
  float rows;
  float mineCount;
};
constexpr GridPreset kEasy{10, 10, 10};
constexpr GridPreset kModerate{15, 15, 30};
constexpr GridPreset kHard{30, 15, 80};

// A grid choice has no other feedback than the bar flashing, paced by inaudible tones; an even
// number of puts leaves the bar drawn as before.
void setGrid(Game& game, const GridPreset& preset, float position) {
  game.settings.columns = preset.columns;
  game.settings.rows = preset.rows;
  game.settings.mineCount = preset.mineCount;
  for (int i = 0; i < 50; ++i) {
    drawMenuBar(game, position);
    game.p.sound.tone(30000, 0.1f);
  }
}

}  // namespace

void printSubMenu(Game& game, const std::vector<std::string>& items) {
  Screen& screen = game.p.screen;
  clearMenuArea(game);
  screen.setTextColour(15);
  float row = 13;
  for (const std::string& item : items) {
    screen.locate(row, 4);
    screen.printText(item, true);
    row += 2;
  }
}

ScreenId optionsMenu(Game& game) {
  Settings& settings = game.settings;
  float position = 1;
  printSubMenu(game, {"   Number of Mines", "   Animation Delay", "   Columns on Playing Grid",
                      "   Rows on Playing Grid", "   Sound Toggle", "   Quit to Main Menu"});
  showMines(game);
  showValue(game, 16, 48, settings.animationDelay);
  showValue(game, 18, 32, settings.columns);
  showValue(game, 20, 32, settings.rows);
  showSwitch(game, 22, settings.soundOn);
  drawMenuBar(game, position);

  for (;;) {
    std::string key = menuKey(game, position, kLastPosition);
    const bool right = key == key::right;
    const bool left = key == key::left;
    if (right && position == 1 && settings.columns * settings.rows - 3 > settings.mineCount)
      stepValue(game, settings.mineCount, 1, 14, 40);
    if (left && position == 1 && settings.mineCount > 1) stepValue(game, settings.mineCount, -1, 14, 40);
    if (right && position == 5 && settings.columns < 30) stepGrid(game, settings.columns, 1, 18);
    if (left && position == 5 && settings.columns > 3) stepGrid(game, settings.columns, -1, 18);
    if (right && position == 7 && settings.rows < 15) stepGrid(game, settings.rows, 1, 20);
    if (left && position == 7 && settings.rows > 3) stepGrid(game, settings.rows, -1, 20);
    if (right && position == 3 && settings.animationDelay < 32000) stepValue(game, settings.animationDelay, 10, 16, 48);
    if (left && position == 3 && settings.animationDelay > 0) stepValue(game, settings.animationDelay, -10, 16, 48);
    if (position == 9) toggleSwitch(game, settings.soundOn, 22, key);
    if (key == key::enter && position == 11) return leaveSubMenu(game);
  }
}

ScreenId moreOptionsMenu(Game& game) {
  Settings& settings = game.settings;
  float position = 1;
  printSubMenu(game, {"   Set grid to default: EASY", "   Set grid to default: MODERATE",
                      "   Set grid to default: HARD", "   Continuous mode at start is",
                      "   Explosion is ", "   Quit to Main Menu"});
  showSwitch(game, 22, settings.explosionOn);
  showSwitch(game, 20, settings.continuousAtStart);
  game.p.screen.setTextColour(15);
  drawMenuBar(game, position);

  for (;;) {
    std::string key = menuKey(game, position, kLastPosition);
    if (position == 7) toggleSwitch(game, settings.continuousAtStart, 20, key);
    if (position == 9) toggleSwitch(game, settings.explosionOn, 22, key);
    if (key == key::enter && position == 1) setGrid(game, kEasy, position);
    if (key == key::enter && position == 3) setGrid(game, kModerate, position);
    if (key == key::enter && position == 5) setGrid(game, kHard, position);
    if (key == key::enter && position == 11) return leaveSubMenu(game);
  }
}

}  // namespace tb

// The options menu (mines, delay, grid, sound) and the more options menu (grid presets and two
// switches): one table of items each, saying what an item shows and what its keys do.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "game/menus.h"
#include "platform/numbers.h"

namespace tb {

namespace {

constexpr float kValueColumn = 32;

// What an item holds and what Left, Right and Enter do on it.
enum class ItemKind {
  Number,    // a number on the row below the item; Right adds step, Left takes it off
  GridSize,  // a Number that is a side of the grid: a smaller grid lowers the mines to what fits
  Mines,     // a Number whose highest is what the grid holds
  Switch,    // ON or OFF on the row below the item; Enter flips it
  Preset,    // Enter sets the grid to the grid class's
  Quit,      // Enter goes back to the main menu
};

struct OptionItem {
  const char* text;
  ItemKind kind;
  float Settings::*field = nullptr;  // a Number's or a Switch's
  float colour = 0;                  // a Number's
  float step = 0;
  // Left works while the value is above lowest, Right while it is below highest. The bounds are
  // tested before the step, so a value off the step grid keeps its offset.
  float lowest = 0;
  float highest = 0;
  const GridClass* preset = nullptr;
};

// The leading blanks indent the words in the frame.
// clang-format off
constexpr OptionItem kOptions[] = {
    {"   Number of Mines", ItemKind::Mines, &Settings::mineCount, 40, 1, kFewestMines},
    {"   Animation Delay", ItemKind::Number, &Settings::animationDelay, 48, 10, 0, 32000},
    {"   Columns on Playing Grid", ItemKind::GridSize, &Settings::columns, 32, 1, kFewestColumns, kMostColumns},
    {"   Rows on Playing Grid", ItemKind::GridSize, &Settings::rows, 32, 1, kFewestRows, kMostRows},
    {"   Sound Toggle", ItemKind::Switch, &Settings::soundOn},
    {"   Quit to Main Menu", ItemKind::Quit},
};
// clang-format on

// The more options menu: a preset for each fixed grid class, then these.
// clang-format off
constexpr OptionItem kMoreOptionsAfterPresets[] = {
    {"   Continuous mode at start is", ItemKind::Switch, &Settings::continuousAtStart},
    {"   Explosion is ", ItemKind::Switch, &Settings::explosionOn},
    {"   Quit to Main Menu", ItemKind::Quit},
};
// clang-format on

constexpr std::size_t fixedGridClasses() {
  std::size_t count = 0;
  for (const GridClass& grid : kGridClasses) count += grid.fixed() ? 1 : 0;
  return count;
}

constexpr auto kMoreOptions = [] {
  std::array<OptionItem, fixedGridClasses() + std::size(kMoreOptionsAfterPresets)> items{};
  std::size_t i = 0;
  for (const GridClass& grid : kGridClasses)
    if (grid.fixed()) items[i++] = {.text = grid.presetItem, .kind = ItemKind::Preset, .preset = &grid};
  for (const OptionItem& item : kMoreOptionsAfterPresets) items[i++] = item;
  return items;
}();

using Items = std::span<const OptionItem>;

// Item i (from 0) stands at menu position 2i + 1; its value one row below its text.
float positionOf(std::size_t i) { return 2 * static_cast<float>(i) + 1; }
float valueRow(std::size_t i) { return itemRow(positionOf(i)) + 1; }

// A number's trailing blank erases a digit a step removed. A switch shows nothing unless it is
// exactly 0 or 1 (an edited file may hold anything).
void showValue(Game& game, Items items, std::size_t i) {
  const OptionItem& item = items[i];
  const float value = item.field ? game.settings.*item.field : 0;
  switch (item.kind) {
    case ItemKind::Number:
    case ItemKind::GridSize:
    case ItemKind::Mines: game.p.screen.printAt(valueRow(i), kValueColumn, item.colour, printedNumber(value)); break;
    case ItemKind::Switch:
      if (value == 1) game.p.screen.printAt(valueRow(i), kValueColumn, 35, "ON ");
      if (value == 0) game.p.screen.printAt(valueRow(i), kValueColumn, 34, "OFF");
      break;
    case ItemKind::Preset:
    case ItemKind::Quit: break;
  }
}

// A smaller grid may no longer hold the mines: lower them to what fits and show them at once.
void fitMines(Game& game, Items items) {
  Settings& settings = game.settings;
  if (!(mostMines(settings.columns, settings.rows) < settings.mineCount)) return;
  settings.mineCount = mostMines(settings.columns, settings.rows);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == ItemKind::Mines) showValue(game, items, i);
}

// Left (direction −1) or Right (+1) on item i.
void stepItem(Game& game, Items items, std::size_t i, int direction) {
  const OptionItem& item = items[i];
  if (item.kind != ItemKind::Number && item.kind != ItemKind::GridSize && item.kind != ItemKind::Mines) return;
  Settings& settings = game.settings;
  float& value = settings.*item.field;
  const float highest = item.kind == ItemKind::Mines ? mostMines(settings.columns, settings.rows) : item.highest;
  if (direction > 0 ? !(value < highest) : !(value > item.lowest)) return;
  value += static_cast<float>(direction) * item.step;
  showValue(game, items, i);
  if (item.kind == ItemKind::GridSize) fitMines(game, items);
}

// Enter on a switch: flips it between 1 and 0 and shows "ON " or "OFF".
void flipSwitch(Game& game, Items items, std::size_t i) {
  float& field = game.settings.*items[i].field;
  if (field != 1 && field != 0) return;
  field = field == 1 ? 0 : 1;
  showValue(game, items, i);
  game.p.screen.setTextColour(15);
}

// A grid choice has no other feedback than the bar flashing, paced by inaudible tones; an even
// number of puts leaves the bar drawn as before.
void setGrid(Game& game, const GridClass& preset, float position) {
  game.settings.columns = preset.columns;
  game.settings.rows = preset.rows;
  game.settings.mineCount = preset.mineCount;
  for (int i = 0; i < 50; ++i) {
    drawMenuBar(game, position);
    game.p.sound.tone(30000, 0.1f);
  }
}

ScreenId runOptionsMenu(Game& game, Items items) {
  std::vector<std::string> texts;
  for (const OptionItem& item : items) texts.emplace_back(item.text);
  printSubMenu(game, texts);
  for (std::size_t i = 0; i < items.size(); ++i) showValue(game, items, i);
  game.p.screen.setTextColour(15);
  float position = 1;
  drawMenuBar(game, position);
  game.p.keyboard.offer(KeyOffer::OptionMenu);

  // The numbers, which a click on either half of their item or the wheel over it steps.
  const auto hasValue = [items](float at) {
    const ItemKind kind = items[static_cast<std::size_t>((at - 1) / 2)].kind;
    return kind == ItemKind::Number || kind == ItemKind::GridSize || kind == ItemKind::Mines;
  };
  for (;;) {
    const MenuInput input = menuInput(game, position, positionOf(items.size() - 1), hasValue);
    const std::string& key = input.key;
    // The bar stands on an item's position, 1, 3, 5 ...
    const auto i = static_cast<std::size_t>((position - 1) / 2);
    const OptionItem& item = items[i];
    for (int n = 0; n < input.times; ++n) {
      if (key == key::right) stepItem(game, items, i, 1);
      if (key == key::left) stepItem(game, items, i, -1);
    }
    if (key != key::enter) continue;
    if (item.kind == ItemKind::Switch) flipSwitch(game, items, i);
    if (item.kind == ItemKind::Preset) setGrid(game, *item.preset, position);
    if (item.kind == ItemKind::Quit) {
      clearMenuArea(game);
      return ScreenId::MainMenu;
    }
  }
}

}  // namespace

void printSubMenu(Game& game, const std::vector<std::string>& items) {
  Screen& screen = game.p.screen;
  game.p.keyboard.beginScreen();
  game.menuPress = MenuPress{};
  clearMenuArea(game);
  screen.setTextColour(15);
  float position = 1;
  for (const std::string& item : items) {
    screen.locate(itemRow(position), 4);
    screen.printText(item, true);
    position += 2;
  }
}

ScreenId optionsMenu(Game& game) { return runOptionsMenu(game, kOptions); }

ScreenId moreOptionsMenu(Game& game) { return runOptionsMenu(game, kMoreOptions); }

}  // namespace tb

// The menus: the main menu with the highlight bar and key loop every menu shares, the two
// options menus, the misc menu with its help and about pages, change graphics and quitting.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/game.h"

namespace tb {

// Where the menus stand: the menu area inside the title artwork's frame; the items at odd
// positions 1, 3, 5 ..., position p on text row p + 12, and the bar over it on the nine pixel
// rows from 8p + 87, one row above the text, across the area.
namespace menuArea {
constexpr float left = 20, top = 86, right = 299, bottom = 189;
}  // namespace menuArea
constexpr float itemRow(float position) { return position + 12; }
constexpr float barTop(float position) { return 8 * position + 87; }

ScreenId mainMenu(Game& game);
// Puts menuBar with Xor at the row of position.
void drawMenuBar(Game& game, float position);
// Erases the bar at position, adds step, draws it at the new position.
void moveMenuBar(Game& game, float& position, float step);
// Clears the menu area.
void clearMenuArea(Game& game);
// One pass of a menu's key loop: polls once, moves the bar on Up/Down (or the wheel) within
// 1..lastPosition and returns the key string for the menu's own tests; a left click on an item
// moves the bar there and returns Enter.
std::string menuKey(Game& game, float& position, float lastPosition);
// What one pass of a menu's loop read: the key string for the menu's tests, times over.
struct MenuInput {
  std::string key;
  int times = 1;
};
// menuKey for a menu with numbers: on an item for which hasValue(position) is true, a click on
// its left or right half (held, it repeats as a key does) or the wheel over it moves the bar
// there and stands for Left or Right, once a notch. A click anywhere in an item's band (its
// rows and the gap below them) acts on release, if the pointer is still in that band; F1 shows
// the keys and the mouse.
MenuInput menuInput(Game& game, float& position, float lastPosition, const std::function<bool(float)>& hasValue);
// F1: the keys and the mouse on a panel over the screen until a key or a click, then the
// screen as it was; eachPass runs once a pass while it waits.
void showKeysHelp(Game& game, const std::function<void()>& eachPass);
// Sub-menus: clears the menu area and prints the items at column 4 on their rows in colour 15.
void printSubMenu(Game& game, const std::vector<std::string>& items);

ScreenId optionsMenu(Game& game);
ScreenId moreOptionsMenu(Game& game);
ScreenId miscMenu(Game& game);
// The four help pages and the tile legend; ends with the title artwork.
void helpPages(Game& game);
// The two pages on the product and its maker; ends with the title artwork.
void aboutPages(Game& game);
ScreenId changeGraphics(Game& game);
// The question whether to keep the options, then the farewell on the text screen.
ScreenId quitScreen(Game& game);

}  // namespace tb

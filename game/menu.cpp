// The main menu, and the highlight bar and key loop that every menu of the game shares.
#include <array>

#include "game/menus.h"

namespace tb {

namespace {

struct MenuItem {
  float position;
  const char* text;
  ScreenId target;
};

// The leading blanks centre the words in the frame.
constexpr std::array<MenuItem, 6> mainItems = {{
    {1, "        Play Tumbleblast", ScreenId::NewGame},
    {3, "             Options", ScreenId::Options},
    {5, "          More Options", ScreenId::MoreOptions},
    {7, "              Misc", ScreenId::Misc},
    {9, "         Change Graphics", ScreenId::ChangeGraphics},
    {11, "              Quit", ScreenId::Quit},
}};

constexpr float kLastMainPosition = 11;

}  // namespace

void drawMenuBar(Game& game, float position) {
  game.p.screen.putBlock(menuArea::left, barTop(position), game.menuBar, PutMode::Xor);
}

void moveMenuBar(Game& game, float& position, float step) {
  drawMenuBar(game, position);  // a second Xor put erases the bar
  position += step;
  drawMenuBar(game, position);
}

void clearMenuArea(Game& game) {
  game.p.screen.fillBox(menuArea::left, menuArea::top, menuArea::right, menuArea::bottom, 0);
}

namespace {

// The mouse in a menu: the wheel moves the bar as the arrows do, and a left click on an item
// moves the bar there and counts as Enter. Returns the key string the click stands for.
std::string menuMouse(Game& game, float& position, float lastPosition, const MouseEvent& e) {
  if (e.kind == MouseEvent::Kind::Wheel) {
    for (int i = 0; i < e.wheel && position > 1; ++i) moveMenuBar(game, position, -2);
    for (int i = 0; i > e.wheel && position < lastPosition; --i) moveMenuBar(game, position, 2);
    return "";
  }
  const auto x = static_cast<float>(e.x);
  const auto y = static_cast<float>(e.y);
  if (e.kind != MouseEvent::Kind::Press || e.button != MouseButton::Left || x < menuArea::left || x > menuArea::right)
    return "";
  // The rows the bar covers at each position.
  for (float item = 1; item <= lastPosition; item += 2) {
    if (y < barTop(item) || y > barTop(item) + 8) continue;
    if (item != position) moveMenuBar(game, position, item - position);
    return key::enter;
  }
  return "";
}

}  // namespace

std::string menuKey(Game& game, float& position, float lastPosition) {
  InputEvent input = game.p.keyboard.pollInput();
  if (input.mouse) return menuMouse(game, position, lastPosition, *input.mouse);
  if (input.key == key::up && position > 1) moveMenuBar(game, position, -2);
  if (input.key == key::down && position < lastPosition) moveMenuBar(game, position, 2);
  return input.key;
}

ScreenId mainMenu(Game& game) {
  Screen& screen = game.p.screen;
  // The artwork is already there; the items go over it.
  screen.setTextColour(15);
  for (const MenuItem& item : mainItems) {
    screen.locate(itemRow(item.position), 4);
    screen.printText(item.text, true);
  }
  drawMenuBar(game, game.menuPosition);
  game.p.keyboard.offer(KeyOffer::Menu);
  for (;;) {
    if (menuKey(game, game.menuPosition, kLastMainPosition) != key::enter) continue;
    for (const MenuItem& item : mainItems) {
      if (game.menuPosition != item.position) continue;
      if (item.target == ScreenId::ChangeGraphics) screen.clearScreen();
      return item.target;
    }
  }
}

}  // namespace tb

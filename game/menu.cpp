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
// clang-format off
constexpr std::array<MenuItem, 6> mainItems = {{
    {1, "        Play Tumbleblast", ScreenId::NewGame},
    {3, "             Options", ScreenId::Options},
    {5, "          More Options", ScreenId::MoreOptions},
    {7, "              Misc", ScreenId::Misc},
    {9, "         Change Graphics", ScreenId::ChangeGraphics},
    {11, "              Quit", ScreenId::Quit},
}};
// clang-format on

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

// A held click on a number steps it as a held key does: after half a second, ten a second.
constexpr double kRepeatDelay = 0.5;
constexpr double kRepeatEvery = 0.1;
// The left and the right half of an item meet here.
constexpr float kMiddle = (menuArea::left + menuArea::right + 1) / 2;

// The item whose band holds (x, y): the rows its bar covers and the gap below them, across the
// menu area; 0 for none.
float itemAt(const MouseEvent& e, float lastPosition) {
  const auto x = static_cast<float>(e.x);
  const auto y = static_cast<float>(e.y);
  if (x < menuArea::left || x > menuArea::right || y > menuArea::bottom) return 0;
  for (float item = 1; item <= lastPosition; item += 2)
    if (y >= barTop(item) && y < barTop(item + 2)) return item;
  return 0;
}

void moveBarTo(Game& game, float& position, float item) {
  if (item != position) moveMenuBar(game, position, item - position);
}

const std::string& stepKey(bool right) { return right ? key::right : key::left; }

// The mouse in a menu: the wheel moves the bar as the arrows do (over a number, it steps the
// number), and a left click on an item moves the bar there and counts as Enter (on a number's
// half, as Left or Right).
MenuInput menuMouse(Game& game, float& position, float lastPosition, const MouseEvent& e,
                    const std::function<bool(float)>& hasValue) {
  MenuPress& press = game.menuPress;
  const float item = itemAt(e, lastPosition);
  const bool rightHalf = static_cast<float>(e.x) >= kMiddle;
  switch (e.kind) {
    case MouseEvent::Kind::Wheel:
      if (item != 0 && hasValue && hasValue(item)) {
        moveBarTo(game, position, item);
        return {stepKey(e.wheel > 0), e.wheel > 0 ? e.wheel : -e.wheel};
      }
      for (int i = 0; i < e.wheel && position > 1; ++i) moveMenuBar(game, position, -2);
      for (int i = 0; i > e.wheel && position < lastPosition; --i) moveMenuBar(game, position, 2);
      return {"", 1};
    case MouseEvent::Kind::Press:
      if (e.button != MouseButton::Left || press.held) return {"", 1};
      press = MenuPress{true, item, rightHalf, game.p.host.now() + kRepeatDelay, false};
      return {"", 1};
    case MouseEvent::Kind::Hover: return {"", 1};  // pointing chooses nothing
    case MouseEvent::Kind::Motion:
      if (!press.held) return {"", 1};
      if (item != press.item) press.item = 0;  // it left the item: the click is off
      press.rightHalf = rightHalf;
      return {"", 1};
    case MouseEvent::Kind::Release: {
      if (e.button != MouseButton::Left || !press.held) return {"", 1};
      const MenuPress was = press;
      press = MenuPress{};
      if (item == 0 || item != was.item || was.repeated) return {"", 1};
      moveBarTo(game, position, item);
      if (hasValue && hasValue(item)) return {stepKey(rightHalf), 1};
      return {key::enter, 1};
    }
  }
  return {"", 1};
}

}  // namespace

MenuInput menuInput(Game& game, float& position, float lastPosition, const std::function<bool(float)>& hasValue) {
  InputEvent input = game.p.keyboard.pollInput();
  if (input.mouse) return menuMouse(game, position, lastPosition, *input.mouse, hasValue);
  if (input.key == key::function(1)) {
    showKeysHelp(game, [] {});
    return {"", 1};
  }
  if (input.key == key::up && position > 1) moveMenuBar(game, position, -2);
  if (input.key == key::down && position < lastPosition) moveMenuBar(game, position, 2);
  MenuPress& press = game.menuPress;
  if (input.key.empty() && press.held && press.item != 0 && hasValue && hasValue(press.item) &&
      game.p.host.now() >= press.repeatAt) {
    press.repeatAt += kRepeatEvery;
    press.repeated = true;
    moveBarTo(game, position, press.item);
    return {stepKey(press.rightHalf), 1};
  }
  return {input.key, 1};
}

std::string menuKey(Game& game, float& position, float lastPosition) {
  return menuInput(game, position, lastPosition, nullptr).key;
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
  game.menuPress = MenuPress{};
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

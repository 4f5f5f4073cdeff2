// Quitting: the question whether to keep the options, the farewell in text mode, the end.
#include <array>

#include "game/menus.h"

namespace tb {

namespace {

// From row 1, in light blue; the paragraph starts on row 4.
// clang-format off
constexpr std::array<const char*, 6> farewellLines = {
    "                              Tumbleblast,",
    "                    A Brindlewick Software Production",
    "",
    "         Thank you for playing Tumbleblast. We hope you have enjoyed it.",
    "Comments and suggestions are always welcome: please send them to us by letter.",
    "                                                        Brindlewick Software",
};
// clang-format on

}  // namespace

ScreenId quitScreen(Game& game) {
  Screen& screen = game.p.screen;
  Keyboard& keyboard = game.p.keyboard;
  screen.clearScreen();
  screen.setTextScreen();
  screen.locate(1, 1);
  screen.printText("Do you want to save configuration changes? (Y/N)", true);
  std::string answer;
  keyboard.offer(KeyOffer::YesNo);
  while (answer != "Y" && answer != "N") answer = upper(keyboard.pollKey());
  if (answer == "Y") saveSettings(game.p.files, game.settings);

  screen.clearScreen();
  screen.setTextColour(9);
  for (const char* line : farewellLines) screen.printText(line, true);
  // The farewell stays on the screen after the end, and what follows it comes in grey.
  screen.setTextColour(7);
  keyboard.waitForKey();
  return ScreenId::Exit;
}

}  // namespace tb

// The change graphics screen: shows the tile set in use and rebuilds the TileSet from the
// built-in data or from a .GFX file named by the player.
#include <string>

#include "game/menus.h"
#include "game/title.h"

namespace tb {

namespace {

const std::string kBlankLine(39, ' ');

// Polls until the key, in capitals, is one of the two answers; other keys are not echoed.
char askChoice(Game& game, char first, char second) {
  game.p.keyboard.offer(first == 'Y' ? KeyOffer::YesNo : KeyOffer::DefaultExternal);
  for (;;) {
    const std::string key = upper(game.p.keyboard.pollKey());
    if (key.size() == 1 && (key[0] == first || key[0] == second)) return key[0];
  }
}

void printLine(Screen& screen, float row, float column, const std::string& text) {
  screen.locate(row, column);
  screen.printText(text, true);
}

ScreenId backToMenu(Game& game) {
  drawTitleArtwork(game);
  return ScreenId::MainMenu;
}

}  // namespace

ScreenId changeGraphics(Game& game) {
  Screen& screen = game.p.screen;
  Settings& settings = game.settings;

  // The sides lie off the screen, leaving two full-width lines around text row 2.
  screen.drawBox(-1, 6, 320, 16, 32);
  screen.printAt(2, 2, 48, "Current Graphics ", false);
  screen.setTextColour(23);
  screen.printText(": ", false);
  screen.setTextColour(40);
  if (settings.customGraphics == 0) screen.printText("Built-in Default", true);
  if (settings.customGraphics == 1) {
    screen.printText(settings.graphicsName, false);
    screen.printText(".GFX", true);
  }
  screen.printAt(4, 2, 35, "Do you wish to change graphics? (Y/N)");

  if (askChoice(game, 'Y', 'N') == 'N') {
    screen.clearScreen();
    return backToMenu(game);
  }

  printLine(screen, 4, 1, kBlankLine);
  printLine(screen, 4, 2, "Do you want to use the default or");
  printLine(screen, 5, 2, "load an external file? (D/E)");

  if (askChoice(game, 'D', 'E') == 'D') {
    screen.clearScreen();
    settings.customGraphics = 0;
    settings.graphicsName.clear();
    screen.clearScreen();
    buildTileSet(screen, game.tiles);
    return backToMenu(game);
  }

  printLine(screen, 4, 1, kBlankLine);
  printLine(screen, 5, 1, kBlankLine);
  printLine(screen, 4, 1, "Enter the name of the graphics file,");
  printLine(screen, 5, 1, "Without the (.GFX) extension.");
  printLine(screen, 6, 1, "(Leave blank to cancel)");

  // A name too long for a DOS base name is simply asked for again on the cleared row.
  screen.setTextColour(23);
  std::string name;
  do {
    printLine(screen, 7, 1, std::string(28, ' '));
    screen.locate(7, 1);
    name = game.p.input.inputText();
  } while (!fitsGfxBaseName(name));

  if (name.empty()) {
    screen.clearScreen();
    return backToMenu(game);
  }

  // A missing or short file ends the program here, before anything reaches TBLAST.DAT.
  settings.graphicsName = name;
  game.p.files.openInput(gfxFileName(name));
  settings.customGraphics = 1;
  buildTileSet(screen, game.p.files, game.tiles);
  game.p.files.closeFile();
  return backToMenu(game);
}

}  // namespace tb

// The change graphics screen: shows the tile set in use and rebuilds the TileSet from the
// built-in data or from a .GFX file named by the player.
#include <string>
#include <vector>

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

// Where the tile sets of the folder are listed, below the name prompt, so that nobody has to
// type a name from memory: four names a row from row 9 to row 22.
constexpr float kListRow = 9;
constexpr int kListColumns = 4;
constexpr int kListRows = 13;

void listTileSets(Screen& screen) {
  const std::vector<std::string> names = gfxFilesInFolder();
  if (names.empty()) {
    screen.printAt(kListRow, 1, 32, "No tile sets (.GFX) in this folder.", false);
    return;
  }
  screen.printAt(kListRow, 1, 32, "Tile sets in this folder:", false);
  const std::size_t room = static_cast<std::size_t>(kListColumns * kListRows);
  // With more names than room, the last place says how many are left out.
  const std::size_t shown = names.size() <= room ? names.size() : room - 1;
  screen.setTextColour(40);
  for (std::size_t i = 0; i < shown; ++i) {
    screen.locate(kListRow + 1 + static_cast<float>(i / kListColumns), 1 + 10 * static_cast<float>(i % kListColumns));
    screen.printText(names[i], false);
  }
  if (shown < names.size()) {
    screen.locate(kListRow + kListRows, 31);
    screen.printText("+" + std::to_string(names.size() - shown) + " more", false);
  }
}

// A tile set that could not be read, below the prompt in place of the list; a key goes back.
void reportFailure(Game& game, const FatalError& error) {
  Screen& screen = game.p.screen;
  game.p.files.abandon();
  screen.fillBox(0, 8 * (kListRow - 1), 319, 199, 0);
  screen.printAt(kListRow, 1, 40, error.text + ": " + error.fileName, false);
  screen.printAt(kListRow + 1, 1, 23, "The tiles in use are kept.", false);
  screen.printAt(kListRow + 3, 1, 35, "Hit any key to return to the menu", false);
  game.p.keyboard.flushKeys();
  game.p.keyboard.waitForKey();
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
  listTileSets(screen);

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

  // The whole file is read before anything changes: a name that names no file, a bad name, a
  // short or unreadable file is reported here, and the tiles and the Settings stay as they were.
  TileNumbers numbers{};
  try {
    numbers = readGfxFile(game.p.files, gfxFileName(name));
  } catch (const FatalError& error) {
    reportFailure(game, error);
    screen.clearScreen();
    return backToMenu(game);
  }
  settings.graphicsName = name;
  settings.customGraphics = 1;
  buildTileSet(screen, numbers, game.tiles);
  return backToMenu(game);
}

}  // namespace tb

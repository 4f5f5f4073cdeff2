// The commands that leave the edit screen for a question: choose tile, choose colour, load
// and save. Each asks on a cleared screen and rebuilds the edit screen before it returns.
#include <cmath>
#include <string>

#include "editor/editor.h"

namespace tb {

namespace {

constexpr std::size_t kMaxBaseName = 8;

void printLine(Screen& screen, float colour, const std::string& text) {
  screen.setTextColour(colour);
  screen.printText(text, true);
}

// The file commands' question: title, the hint, then the typed name in colour 23.
// Returns "" when nothing was typed; a name too long for DOS is asked for again.
std::string askFileName(Editor& editor, const char* title) {
  Screen& screen = editor.p.screen;
  for (;;) {
    screen.clearScreen();
    printLine(screen, 48, title);
    printLine(screen, 32, "(No .GFX extension)(Enter to cancel)");
    screen.setTextColour(23);
    std::string name = editor.p.input.inputText();
    if (name.size() <= kMaxBaseName) return name;
  }
}

// The name is used as typed; TextFiles refuses what DOS would refuse ("A.GFX" has two dots).
std::string fileNameOf(const std::string& baseName) { return baseName + ".GFX"; }

}  // namespace

void chooseTile(Editor& editor) {
  Screen& screen = editor.p.screen;
  for (;;) {
    screen.clearScreen();
    printLine(screen, 32, "Which Graphic do you wish to use?");
    printLine(screen, 33, "");
    float colour = 34;
    for (int tile = 1; tile <= kTileCount; ++tile) {
      const std::string number = tile < 10 ? " (" + std::to_string(tile) + ")" : "(" + std::to_string(tile) + ")";
      printLine(screen, colour++, "Enter " + number + " for " + tileNameOf(tile));
    }
    printLine(screen, colour, "Enter nothing to cancel");
    screen.setTextColour(22);
    const float number = editor.p.input.inputNumber();
    if (number == 0) {
      rebuildEditScreen(editor);
      return;
    }
    // A number with a fraction names no tile, so it is asked for again like one out of range.
    if (number >= 1 && number <= kTileCount && number == std::floor(number)) {
      editor.currentTile = static_cast<int>(number);
      screen.clearScreen();
      redrawTileView(editor);
      return;
    }
  }
}

void chooseColour(Editor& editor) {
  Screen& screen = editor.p.screen;
  for (;;) {
    screen.clearScreen();
    printLine(screen, 48, "Enter the number of the color");
    printLine(screen, 48, " you wish to use.");
    screen.setTextColour(23);
    // Nothing typed is 0, colour 0: there is no cancel here.
    const float number = editor.p.input.inputNumber();
    if (number >= 0 && number <= 256) {
      editor.currentColour = number;  // as typed: 2.5 is shown and saved as 2.5
      rebuildEditScreen(editor);
      return;
    }
  }
}

void loadTileFile(Editor& editor) {
  const std::string name = askFileName(editor, "Input filename to load from disk");
  if (!name.empty()) {
    editor.p.screen.setTextColour(15);
    TextFiles& files = editor.p.files;
    files.openInput(fileNameOf(name));
    // File order is the order of editTiles: tile, row, column. No rounding, no range check.
    for (float& number : editor.editTiles) number = files.readNumber();
    files.closeFile();
  }
  rebuildEditScreen(editor);
}

void saveTileFile(Editor& editor) {
  const std::string name = askFileName(editor, "Input Filename to save to.");
  if (!name.empty()) {
    editor.p.screen.setTextColour(15);
    TextFiles& files = editor.p.files;
    // An existing file of that name is replaced, and only once the new one is written whole.
    files.openOutput(fileNameOf(name));
    for (float number : editor.editTiles) files.writeRecord(number);
    files.closeFile();
  }
  rebuildEditScreen(editor);
}

}  // namespace tb

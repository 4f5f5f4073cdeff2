// The commands that leave the edit screen for a question: choose tile, choose colour, load
// and save. Each asks on a cleared screen and rebuilds the edit screen before it returns.
// A file that cannot be loaded or saved is reported there and the tiles are kept; unsaved
// tiles go to AUTOSAVE.GFX at the end.
#include <algorithm>
#include <cmath>
#include <string>

#include "editor/editor.h"

namespace tb {

namespace {

void printLine(Screen& screen, float colour, const std::string& text) {
  screen.setTextColour(colour);
  screen.printText(text, true);
}

// The name that loads the game's own tiles: no file can have it, since * is no DOS character.
constexpr const char* kBuiltInName = "*BUILTIN";

bool fileExists(Editor& editor, const char* name) {
  try {
    editor.p.files.openInput(name);
    editor.p.files.closeFile();
    return true;
  } catch (const FatalError&) {
    editor.p.files.abandon();
    return false;
  }
}

// The file commands' question: title, the hint, then the typed name in colour 23. The load
// screen names its extras at the foot of the screen, out of the way of the answer.
// Returns "" when nothing was typed; a name too long for DOS is asked for again.
std::string askFileName(Editor& editor, const char* title, bool loading) {
  Screen& screen = editor.p.screen;
  const bool autosaved = loading && fileExists(editor, kAutosaveName);
  for (;;) {
    screen.clearScreen();
    if (loading) {
      screen.printAt(22, 1, 32, "(*BUILTIN for the built-in set)", false);
      if (autosaved) {
        screen.locate(23, 1);
        screen.printText("(AUTOSAVE holds work left unsaved)", false);
      }
      screen.locate(1, 1);
    }
    printLine(screen, 48, title);
    printLine(screen, 32, "(No .GFX extension)(Enter to cancel)");
    screen.setTextColour(23);
    std::string name = editor.p.input.inputText();
    if (fitsGfxBaseName(name)) return name;
  }
}

// A file error on the prompt screen, below the answer; a key or a click goes back.
void reportFileError(Editor& editor, const FatalError& error, const char* outcome) {
  Screen& screen = editor.p.screen;
  editor.p.files.abandon();
  screen.lineEnd();
  printLine(screen, 40, error.text + ": " + error.fileName);
  printLine(screen, 23, outcome);
  screen.lineEnd();
  screen.printText("Hit any key to return to the editor", false);
  screen.setTextColour(15);
  editor.p.keyboard.flushKeys();
  editor.p.keyboard.waitForKey();
}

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
    if (number >= 0 && number <= kLastColour) {
      editor.currentColour = number;  // as typed: 2.5 is shown and saved as 2.5
      rebuildEditScreen(editor);
      return;
    }
  }
}

void loadTileFile(Editor& editor) {
  const std::string name = askFileName(editor, "Input filename to load from disk", true);
  if (upper(name) == kBuiltInName) {
    replaceAllTiles(editor, builtInTileData());
  } else if (!name.empty()) {
    editor.p.screen.setTextColour(15);
    TextFiles& files = editor.p.files;
    try {
      // File order is the order of editTiles: tile, row, column. No rounding, no range check.
      // Read whole before anything is replaced, so that a short file leaves the tiles alone.
      // The name is used as typed; TextFiles refuses what DOS would refuse ("A.GFX" has two dots).
      replaceAllTiles(editor, readGfxFile(files, gfxFileName(name)));
      editor.fileName = name;
    } catch (const FatalError& error) {
      reportFileError(editor, error, "Nothing was loaded.");
    }
  }
  rebuildEditScreen(editor);
}

void saveTileFile(Editor& editor) {
  const std::string name = askFileName(editor, "Input Filename to save to.", false);
  if (!name.empty()) {
    editor.p.screen.setTextColour(15);
    try {
      // An existing file of that name is replaced, and only once the new one is written whole.
      writeGfxFile(editor.p.files, gfxFileName(name), editor.editTiles);
      editor.savedTiles = editor.editTiles;
      editor.fileName = name;
    } catch (const FatalError& error) {
      reportFileError(editor, error, "Nothing was saved.");
    }
  }
  rebuildEditScreen(editor);
}

bool hasUnsavedChanges(const Editor& editor) {
  return !std::equal(editor.editTiles.begin(), editor.editTiles.end(), editor.savedTiles.begin(), sameNumber);
}

KeptWork keepUnsavedWork(Editor& editor) {
  KeptWork kept;
  if (!hasUnsavedChanges(editor)) return kept;
  try {
    writeGfxFile(editor.p.files, kAutosaveName, editor.editTiles);
    editor.savedTiles = editor.editTiles;
    kept.written = true;
  } catch (const FatalError& error) {
    editor.p.files.abandon();
    kept.failure = error.text;
  }
  return kept;
}

}  // namespace tb

// The commands that leave the edit screen for a question: choose tile, choose colour, load
// and save. Each asks on a cleared screen and rebuilds the edit screen before it returns.
// A file that cannot be loaded or saved is reported there and the tiles are kept; unsaved
// tiles go to an autosave at the end (AUTOSAVE.GFX, or the next one while it holds work).
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "editor/editor.h"

namespace tb {

namespace {

void printLine(Screen& screen, float colour, const std::string& text) {
  screen.setTextColour(colour);
  screen.printText(text, true);
}

// The name that loads the game's own tiles: no file can have it, since * is no DOS character.
constexpr const char* kBuiltInName = "*BUILTIN";

// The tile set of the file, or nothing when it cannot be read whole.
std::optional<TileNumbers> readIfWhole(Editor& editor, const std::string& fileName) {
  try {
    return readGfxFile(editor.p.files, fileName);
  } catch (const FatalError&) {
    editor.p.files.abandon();
    return std::nullopt;
  }
}

constexpr const char* kGfxHint = "(No .GFX extension)(Enter to cancel)";

// The load screen's note on the autosaves that hold unsaved work.
std::string autosaveNote(const std::vector<std::string>& pending) {
  if (pending.empty()) return "";
  if (pending.size() == 1) return "(" + pending[0] + " holds work left unsaved)";
  return "(" + pending[0] + " and " + std::to_string(pending.size() - 1) + " more hold unsaved work)";
}

void reportFileError(Editor& editor, const FatalError& error, const char* outcome) {
  editor.p.files.abandon();
  reportProblem(editor, error.text + ": " + error.fileName, outcome);
}

}  // namespace

void reportProblem(Editor& editor, const std::string& problem, const char* outcome) {
  Screen& screen = editor.p.screen;
  screen.lineEnd();
  printLine(screen, 40, problem);
  printLine(screen, 23, outcome);
  screen.lineEnd();
  screen.printText("Hit any key to return to the editor", false);
  screen.setTextColour(15);
  editor.p.keyboard.flushKeys();
  editor.p.keyboard.waitForKey();
}

std::string askFileName(Editor& editor, const char* title, const char* hint, bool loading) {
  Screen& screen = editor.p.screen;
  const std::string note = loading ? autosaveNote(pendingAutosaves(editor)) : "";
  for (;;) {
    screen.clearScreen();
    if (loading) {
      screen.printAt(22, 1, 32, "(*BUILTIN for the built-in set)", false);
      if (!note.empty()) {
        screen.locate(23, 1);
        screen.printText(note, false);
      }
      screen.locate(1, 1);
    }
    printLine(screen, 48, title);
    printLine(screen, 32, hint);
    screen.setTextColour(23);
    std::string name = editor.p.input.inputText();
    if (fitsGfxBaseName(name)) return name;
  }
}

std::string autosaveName(int number) {
  if (number <= 1) return "AUTOSAVE";
  const std::string digits = std::to_string(number);
  return std::string("AUTOSAVE").substr(0, kDosBaseLength - digits.size()) + digits;
}

bool isAutosaveName(const std::string& baseName) {
  const std::string name = upper(baseName);
  for (int n = 1; n <= kAutosaveCount; ++n)
    if (name == autosaveName(n)) return true;
  return false;
}

std::vector<std::string> pendingAutosaves(Editor& editor) {
  const std::vector<std::string> names = gfxFilesInFolder();
  const std::set<std::string> present(names.begin(), names.end());
  std::vector<TileNumbers> saved;
  for (const std::string& name : names)
    if (!isAutosaveName(name))
      if (auto tiles = readIfWhole(editor, gfxFileName(name))) saved.push_back(*tiles);
  std::vector<std::string> pending;
  for (int n = 1; n <= kAutosaveCount; ++n) {
    const std::string name = autosaveName(n);
    if (!present.contains(name)) continue;
    // One that cannot be read whole is kept as well: it may be all there is of some work.
    const auto tiles = readIfWhole(editor, gfxFileName(name));
    const bool held = tiles && std::any_of(saved.begin(), saved.end(),
                                           [&](const TileNumbers& set) { return sameTiles(set, *tiles); });
    if (!held) pending.push_back(name);
  }
  return pending;
}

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
  const std::string name = askFileName(editor, "Input filename to load from disk", kGfxHint, true);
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
  const std::string name = askFileName(editor, "Input Filename to save to.", kGfxHint, false);
  if (!name.empty()) {
    editor.p.screen.setTextColour(15);
    try {
      // An autosave's name would let the next autosave replace the set saved under it.
      if (isAutosaveName(name)) {
        reportProblem(editor, "Kept for autosaves: " + upper(name), "Nothing was saved; choose another name.");
        rebuildEditScreen(editor);
        return;
      }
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
  // The first autosave that is not there or whose tiles another set holds; never one that
  // holds the only copy of earlier work.
  // The session's own autosave takes its later work (a page hidden and shown again writes one
  // each time), as long as the work goes on from the tiles kept there: no load or save since.
  const std::optional<TileNumbers> own =
      editor.autosaveFile.empty() ? std::nullopt : readIfWhole(editor, editor.autosaveFile);
  if (own && sameTiles(*own, editor.savedTiles)) {
    kept.file = editor.autosaveFile;
  } else {
    const std::vector<std::string> pending = pendingAutosaves(editor);
    int number = 1;
    while (number <= kAutosaveCount && std::find(pending.begin(), pending.end(), autosaveName(number)) != pending.end())
      ++number;
    if (number > kAutosaveCount) {
      kept.failure = "every autosave holds earlier work; load and save some";
      return kept;
    }
    kept.file = gfxFileName(autosaveName(number));
  }
  try {
    writeGfxFile(editor.p.files, kept.file, editor.editTiles);
    editor.savedTiles = editor.editTiles;
    editor.autosaveFile = kept.file;
    kept.written = true;
  } catch (const FatalError& error) {
    editor.p.files.abandon();
    kept.failure = error.text;
  }
  return kept;
}

}  // namespace tb

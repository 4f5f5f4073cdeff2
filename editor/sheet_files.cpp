// The studio's file keys: Ctrl+S saves under the last name, Ctrl+P and Ctrl+U write and read a
// tile sheet PNG (the picture of datafiles/tile_sheet.h) for a paint program, in the same folder.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include "datafiles/sheet_reader.h"
#include "datafiles/tile_sheet.h"
#include "editor/editor.h"
#include "platform/file_replacement.h"

namespace tb {

namespace {

constexpr const char* kPngHint = "(No .PNG extension)(Enter to cancel)";

// A failure below the question, the file given up; a key or a click goes back.
void reportFailure(Editor& editor, const std::string& what, const char* outcome) {
  editor.p.files.abandon();
  reportProblem(editor, what, outcome);
}

// NAME.PNG in the current folder as DOS would name it; a name DOS refuses is "Bad file name".
std::string sheetPath(const std::string& name) {
  const std::string file = name + ".PNG";
  checkFileName(file);
  return upper(file);
}

}  // namespace

void quickSave(Editor& editor) {
  // An autosave's name is asked for again, as S refuses it: the next autosave could take it.
  if (editor.fileName.empty() || isAutosaveName(editor.fileName)) return saveTileFile(editor);
  const std::string file = gfxFileName(editor.fileName);
  try {
    writeGfxFile(editor.p.files, file, editor.editTiles);
    editor.savedTiles = editor.editTiles;
    // Said where the name stands, until the panel is drawn again.
    std::string said = "Saved " + upper(file);
    said.resize(19, ' ');  // to the last column, over the name that stood there
    editor.p.screen.printAt(10, 22, 26, said);
    editor.p.screen.setTextColour(15);
  } catch (const FatalError& error) {
    editor.p.screen.clearScreen();
    editor.p.screen.locate(1, 1);
    reportFailure(editor, error.text + ": " + error.fileName, "Nothing was saved.");
    rebuildEditScreen(editor);
  }
}

void exportSheet(Editor& editor) {
  const std::string name = askFileName(editor, "Input filename for the tile sheet.", kPngHint, false);
  if (!name.empty()) {
    try {
      const std::string path = sheetPath(name);
      // The picture is made in a scratch file, then put in place as every saved file is, so
      // that a failure leaves an old sheet whole and a link keeps leading to the sheet.
      const std::string temporary = "." + path + ".tmp";
      std::string bytes;
      try {
        saveIndexedPng(tbtools::sheetPicture(editor.editTiles), temporary);
        std::ifstream made(temporary, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(made), std::istreambuf_iterator<char>());
        if (!made.good() && !made.eof()) throw std::runtime_error(path + ": the picture made could not be read back");
      } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw;
      }
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      std::string cause;
      if (const int error = replaceFile(path, bytes, &cause))
        throw std::runtime_error(path + ": " + (cause.empty() ? std::strerror(error) : cause));
      editor.p.host.fileWritten(path);
    } catch (const FatalError& error) {
      reportFailure(editor, error.text + ": " + error.fileName, "Nothing was written.");
    } catch (const std::exception& error) {
      reportFailure(editor, error.what(), "Nothing was written.");
    }
  }
  rebuildEditScreen(editor);
}

void importSheet(Editor& editor) {
  const std::string name = askFileName(editor, "Input filename of the tile sheet.", kPngHint, false);
  if (!name.empty()) {
    try {
      std::string path = sheetPath(name);
      if (!std::filesystem::exists(path)) path = name + ".PNG";
      if (!std::filesystem::exists(path)) throw std::runtime_error("File not found: " + name + ".PNG");
      const TileNumbers tiles = tbtools::readSheetFile(path);
      // Read whole before anything is replaced; it is no saved tile set yet.
      const TileNumbers saved = editor.savedTiles;
      replaceAllTiles(editor, tiles);
      editor.savedTiles = saved;
    } catch (const FatalError& error) {
      reportFailure(editor, error.text + ": " + error.fileName, "Nothing was read.");
    } catch (const std::exception& error) {
      reportFailure(editor, error.what(), "Nothing was read.");
    }
  }
  rebuildEditScreen(editor);
}

}  // namespace tb

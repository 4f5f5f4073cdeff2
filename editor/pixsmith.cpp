// pixsmith: start-up, the edit screen's key loop and the closing banner.
#include "editor/pixsmith.h"

#include <array>
#include <utility>

#include "editor/editor.h"

namespace tb {

namespace {

void startUp(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.setGraphicsScreen();
  // The cursor: a white square outline on black, put with Xor so that it shows on any colour.
  screen.drawBox(1, 1, 10, 10, 15);
  editor.cellCursor = screen.captureBlock(1, 1, 10, 10);
  screen.clearScreen();
  // Every cell is colour 0, which is what the cleared screen shows already.
  screen.putBlock(10, 10, editor.cellCursor, PutMode::Xor);
  drawEditorPanel(editor);
}

// Returns false on Q.
bool handleKey(Editor& editor, const std::string& k) {
  const std::string k2 = scanOf(k);
  const std::string letter = upper(k);
  if (k2 == "K" && editor.editX > 1) {
    moveEditCursor(editor, -1, 0);
  } else if (k2 == "H" && editor.editY > 1) {
    moveEditCursor(editor, 0, -1);
  } else if (k2 == "M" && editor.editX < kTileSize) {
    moveEditCursor(editor, 1, 0);
  } else if (k2 == "P" && editor.editY < kTileSize) {
    moveEditCursor(editor, 0, 1);
  } else if (letter == "C") {
    chooseColour(editor);
  } else if (letter == "L") {
    loadTileFile(editor);
  } else if (letter == "S") {
    saveTileFile(editor);
  } else if (letter == "U") {
    chooseTile(editor);
  } else if (letter == "Z" && editor.currentColour > 0) {
    stepColour(editor, -1);
  } else if (letter == "X" && editor.currentColour < 256) {
    stepColour(editor, 1);
  } else if (k == key::enter) {
    placeColour(editor);
  } else if (letter == "Q") {
    return false;
  }
  return true;
}

// The farewell on the text screen, left standing after the program ends.
void closingBanner(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.setTextScreen();
  screen.locate(12, 17);
  screen.printText("Tumbleblast Graphics Editor by Brindlewick Software", true);
  constexpr std::array<std::pair<float, const char*>, 5> notice = {{
      {14, "Comments and suggestions are always welcome."},
      {16, "Please send them to"},
      {17, "Brindlewick Software,"},
      {18, "the makers of Tumbleblast and pixsmith."},
      {21, "Thank you for using pixsmith."},
  }};
  for (const auto& [row, line] : notice) {
    screen.locate(row, 17);
    screen.printText(line, true);
  }
  editor.p.keyboard.waitForKey();
}

}  // namespace

int runPixsmith(Platform& platform) {
  return runProgram(platform, "PIXSMITH", [&platform] {
    Editor editor(platform);
    startUp(editor);
    // Unsaved tiles are lost on Q: the editor never asks.
    for (;;) {
      const std::string k = platform.keyboard.pollKey();
      if (k.empty()) continue;
      if (!handleKey(editor, k)) break;
    }
    closingBanner(editor);
  });
}

}  // namespace tb

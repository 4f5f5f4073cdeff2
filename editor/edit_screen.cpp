// The edit screen: the enlarged tile with its cursor, the tile at actual size, the colour
// swatch, the colour bar with its markers and the key legend.
#include <cmath>

#include "editor/editor.h"

namespace tb {

namespace {

float at(int value) { return static_cast<float>(value); }

void printAt(Screen& screen, float row, float column, float colour, const std::string& text) {
  screen.locate(row, column);
  screen.setTextColour(colour);
  screen.printText(text, true);
}

constexpr std::array<const char*, 8> kLegend = {
    "Key",
    "(Enter) Place color",
    "(Z) & (X) Change colors",
    "(S) Save picture group",
    "(L) Load picture group",
    "(U) Choose picture",
    "(C) Choose color",
    "(Q) Quit",
};

// The ticks above and below the colour bar at x = currentColour.
void drawMarkers(Editor& editor, float colour) {
  Screen& screen = editor.p.screen;
  screen.drawLine(editor.currentColour, 160, editor.currentColour, 169, colour);
  screen.drawLine(editor.currentColour, 191, editor.currentColour, 200, colour);
}

void printColourNumber(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.locate(5, 30);
  screen.setTextColour(8);
  screen.printNumber(editor.currentColour, true);
  screen.setTextColour(15);
}

void fillSwatch(Editor& editor) { editor.p.screen.fillBox(280, 20, 300, 40, editor.currentColour); }

void putCursor(Editor& editor) {
  editor.p.screen.putBlock(at(10 * editor.editX), at(10 * editor.editY), editor.cellCursor, PutMode::Xor);
}

}  // namespace

const std::string& tileNameOf(int tile) {
  static const std::array<std::string, kTileCount> names = {
      "CURSOR 1", "CURSOR 2", "CURSOR 3", "CURSOR 4", "NUMBER 8", "NUMBER 7", "NUMBER 6", "NUMBER 5",
      "NUMBER 4", "NUMBER 3", "NUMBER 2", "NUMBER 1", "REVEALED", "HIDDEN",   "MINE",     "MARKER"};
  return names[static_cast<std::size_t>(tile - 1)];
}

float cellColour(float value) { return at(tileColour(value)); }

void drawEditorPanel(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.drawBox(9, 9, 110, 110, 23);
  printAt(screen, 4, 22, 48, "Current Color");
  screen.drawBox(279, 19, 301, 41, 23);
  printAt(screen, 8, 22, 40, "Current Graphic");
  printAt(screen, 9, 31, 32, editor.tileName);
  screen.drawBox(9, 112, 20, 123, 23);
  float row = 12;
  for (const char* line : kLegend) printAt(screen, row++, 16, 22, line);
  printAt(screen, 1, 7, 25, "Tumbleblast Graphics Editor");
  printColourNumber(editor);
  for (int i = 0; i <= 256; ++i) screen.drawLine(at(i), 170, at(i), 190, at(i));
  drawMarkers(editor, 15);
  fillSwatch(editor);
}

void redrawTileView(Editor& editor) {
  Screen& screen = editor.p.screen;
  for (int y = 1; y <= kTileSize; ++y) {
    for (int x = 1; x <= kTileSize; ++x) {
      const float k = cellColour(editor.cell(editor.currentTile, x, y));
      // 11 × 11: the next square, and at the end the frame, cover the extra row and column.
      screen.fillBox(at(10 * x), at(10 * y), at(10 * x + 10), at(10 * y + 10), k);
      screen.plot(at(9 + x), at(112 + y), k);
    }
  }
  editor.tileName = tileNameOf(editor.currentTile);
  putCursor(editor);
  drawEditorPanel(editor);
  drawPreview(editor);
  drawCopiedTile(editor);
}

void rebuildEditScreen(Editor& editor) {
  editor.p.screen.clearScreen();
  drawEditorPanel(editor);
  redrawTileView(editor);
}

void moveEditCursor(Editor& editor, int dx, int dy) {
  putCursor(editor);  // a second Xor put erases it
  editor.editX += dx;
  editor.editY += dy;
  putCursor(editor);
}

void showCurrentColour(Editor& editor) {
  printColourNumber(editor);
  fillSwatch(editor);
  drawMarkers(editor, 15);
}

void stepColour(Editor& editor, float step) { setColour(editor, editor.currentColour + step); }

void setColour(Editor& editor, float colour) {
  drawMarkers(editor, 0);
  editor.currentColour = colour;
  showCurrentColour(editor);
}

void placeColour(Editor& editor) {
  Screen& screen = editor.p.screen;
  const int x = editor.editX;
  const int y = editor.editY;
  const float k = cellColour(editor.currentColour);
  screen.plot(at(9 + x), at(112 + y), k);
  screen.fillBox(at(10 * x), at(10 * y), at(10 * x + 9), at(10 * y + 9), k);
  editor.cell(editor.currentTile, x, y) = editor.currentColour;
  putCursor(editor);
}

}  // namespace tb

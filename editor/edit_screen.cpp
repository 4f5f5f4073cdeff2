// The edit screen: the enlarged tile with its cursor, the tile at actual size, the colour
// swatch, the colour bar with its markers and the key legend.
#include <cmath>

#include "editor/editor.h"
#include "platform/numbers.h"

namespace tb {

namespace {

float at(int value) { return static_cast<float>(value); }

// clang-format off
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
// clang-format on

// The ticks above and below the colour bar at x = currentColour.
void drawMarkers(Editor& editor, float colour) {
  Screen& screen = editor.p.screen;
  screen.drawLine(editor.currentColour, colourBar::markersTop, editor.currentColour, colourBar::top - 1, colour);
  screen.drawLine(editor.currentColour, colourBar::bottom + 1, editor.currentColour, colourBar::markersBottom, colour);
}

void printColourNumber(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.printAt(5, 30, 8, printedNumber(editor.currentColour));
  screen.setTextColour(15);
}

void fillSwatch(Editor& editor) { editor.p.screen.fillBox(280, 20, 300, 40, editor.currentColour); }

void putCursor(Editor& editor) {
  editor.p.screen.putBlock(at(kCellPixels * editor.editX), at(kCellPixels * editor.editY), editor.cellCursor,
                           PutMode::Xor);
}

// With the grid the cursor is a white ring round a black one, seen on every colour; without
// it, the old outline put with Xor, which a second put erases.
void showCursor(Editor& editor) {
  if (!editor.grid) return putCursor(editor);
  Screen& screen = editor.p.screen;
  const int x = kCellPixels * editor.editX;
  const int y = kCellPixels * editor.editY;
  screen.drawBox(at(x + 1), at(y + 1), at(x + 9), at(y + 9), 15);
  screen.drawBox(at(x + 2), at(y + 2), at(x + 8), at(y + 8), 0);
}

void hideCursor(Editor& editor) {
  if (!editor.grid) return putCursor(editor);
  const int x = editor.editX;
  const int y = editor.editY;
  editor.p.screen.fillBox(at(kCellPixels * x), at(kCellPixels * y), at(kCellPixels * x + 9), at(kCellPixels * y + 9),
                          cellColour(editor.cell(editor.currentTile, x, y)));
  drawCellExtras(editor, x, y);
}

}  // namespace

float cellColour(float value) { return at(tileColour(value)); }

void drawCellExtras(Editor& editor, int x, int y) {
  Screen& screen = editor.p.screen;
  const int left = kCellPixels * x;
  const int top = kCellPixels * y;
  const int tile = editor.currentTile;
  if (editor.onion && tile > CURSOR1 && tile <= CURSOR4) {
    // The frame before, small in the middle of each cell where it shows another colour.
    const float before = cellColour(editor.cell(tile - 1, x, y));
    if (before != cellColour(editor.cell(tile, x, y)))
      screen.fillBox(at(left + 3), at(top + 3), at(left + 6), at(top + 6), before);
  }
  if (editor.grid) {
    // Each cell carries the lines along its left and top sides; the frame does the outside.
    if (x > 1) screen.drawLine(at(left), at(top), at(left), at(top + 9), kGridColour);
    if (y > 1) screen.drawLine(at(left), at(top), at(left + 9), at(top), kGridColour);
  }
}

void drawEditorPanel(Editor& editor) {
  Screen& screen = editor.p.screen;
  screen.drawBox(9, 9, 110, 110, 23);
  screen.printAt(4, 22, 48, "Current Color");
  screen.drawBox(279, 19, 301, 41, 23);
  screen.printAt(8, 22, 40, "Current Graphic");
  screen.printAt(9, 31, 32, editor.tileName);
  screen.drawBox(9, 112, 20, 123, 23);
  float row = 12;
  for (const char* line : kLegend) screen.printAt(row++, 16, 22, line);
  screen.printAt(1, 7, 25, "Tumbleblast Graphics Editor");
  printColourNumber(editor);
  for (float c = 0; c <= kLastColour; c += 1) screen.drawLine(c, colourBar::top, c, colourBar::bottom, c);
  drawMarkers(editor, 15);
  fillSwatch(editor);
  drawStudioPanel(editor);
}

void redrawTileView(Editor& editor) {
  Screen& screen = editor.p.screen;
  for (int y = 1; y <= kTileSize; ++y) {
    for (int x = 1; x <= kTileSize; ++x) {
      const float k = cellColour(editor.cell(editor.currentTile, x, y));
      // 11 × 11: the next square, and at the end the frame, cover the extra row and column.
      screen.fillBox(at(kCellPixels * x), at(kCellPixels * y), at(kCellPixels * (x + 1)), at(kCellPixels * (y + 1)), k);
      screen.plot(at(9 + x), at(112 + y), k);
    }
  }
  if (editor.grid || editor.onion)
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize; ++x) drawCellExtras(editor, x, y);
  editor.tileName = tileNameOf(editor.currentTile);
  showCursor(editor);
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
  // The colour shown is the cursor's again, until the pointer moves.
  editor.pointerX = editor.pointerY = 0;
  hideCursor(editor);
  editor.editX += dx;
  editor.editY += dy;
  showCursor(editor);
  showColourUnder(editor);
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
  screen.fillBox(at(kCellPixels * x), at(kCellPixels * y), at(kCellPixels * (x + 1) - 1), at(kCellPixels * (y + 1) - 1),
                 k);
  editor.cell(editor.currentTile, x, y) = editor.currentColour;
  if (editor.grid || editor.onion) drawCellExtras(editor, x, y);
  showCursor(editor);
  showColourUnder(editor);
}

}  // namespace tb

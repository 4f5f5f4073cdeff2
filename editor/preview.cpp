// The live preview in the free space right of the enlarged tile, and the copied tile beside
// the tile at actual size.
#include "editor/editor.h"

namespace tb {

namespace {

// Top left of the preview: five tiles square, the middle three by three the current tile.
constexpr int kPreviewX = 114;
constexpr int kPreviewY = 10;
// Where the copied tile stands, right of the tile at actual size.
constexpr int kCopyX = 24;
constexpr int kCopyY = 112;

bool isCursorTile(int tile) { return tile >= CURSOR1 && tile <= CURSOR4; }

// Draws the cells of a tile at actual size with its top-left pixel at (x, y).
void drawCells(Screen& screen, const TileCells& cells, int x, int y) {
  for (int cy = 0; cy < kTileSize; ++cy)
    for (int cx = 0; cx < kTileSize; ++cx)
      screen.plot(static_cast<float>(x + cx), static_cast<float>(y + cy),
                  cellColour(cells[static_cast<std::size_t>(cy * kTileSize + cx)]));
}

}  // namespace

void drawPreview(Editor& editor) {
  editor.p.screen.drawBox(kPreviewX - 1, kPreviewY - 1, kPreviewX + 50, kPreviewY + 50, 23);
  const TileCells middle =
      tileCells(editor, isCursorTile(editor.currentTile) ? editor.previewFrame : editor.currentTile);
  const TileCells hidden = tileCells(editor, HIDDEN);
  const TileCells revealed = tileCells(editor, REVEALED);
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 5; ++column) {
      const bool inside = row >= 1 && row <= 3 && column >= 1 && column <= 3;
      // The ring: HIDDEN and REVEALED by turns, so each side of the tile meets both.
      const TileCells& cells = inside ? middle : ((row + column) % 2 == 0 ? hidden : revealed);
      drawCells(editor.p.screen, cells, kPreviewX + 10 * column, kPreviewY + 10 * row);
    }
}

void animatePreview(Editor& editor) {
  if (!isCursorTile(editor.currentTile)) return;
  if (--editor.previewCountdown > 0) return;
  editor.previewCountdown = kPreviewDelay;
  editor.previewFrame = editor.previewFrame % 4 + 1;
  drawPreview(editor);
}

void drawCopiedTile(Editor& editor) {
  if (!editor.copiedTile) return;
  editor.p.screen.drawBox(kCopyX, kCopyY, kCopyX + 11, kCopyY + 11, 23);
  drawCells(editor.p.screen, *editor.copiedTile, kCopyX + 1, kCopyY + 1);
}

}  // namespace tb

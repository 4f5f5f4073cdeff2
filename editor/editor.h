// The tile editor's program-wide state and its operations: the edit screen, painting, and
// the four commands that leave it for a prompt screen.
#pragma once
#include <array>
#include <string>

#include "game/tiles.h"
#include "platform/platform.h"

namespace tb {

struct Editor {
  explicit Editor(Platform& platform) : p(platform) {}
  Platform& p;
  // Colour numbers in file order: tile, row, column. Kept as typed or loaded, never rounded.
  std::array<float, kTileNumbers> editTiles{};
  int currentTile = 1;
  std::string tileName = "CURSOR 1";
  float currentColour = 1;
  int editX = 1;
  int editY = 1;
  Block cellCursor;

  float& cell(int tile, int x, int y) {
    return editTiles[static_cast<std::size_t>(((tile - 1) * kTileSize + (y - 1)) * kTileSize + (x - 1))];
  }
};

// The name the editor shows for tile 1 to 16.
const std::string& tileNameOf(int tile);
// The palette index a cell's colour number draws as, the same as the game draws it.
float cellColour(float value);

// Frames, texts, legend, colour number, colour bar, markers and swatch; not the cells.
void drawEditorPanel(Editor& editor);
// The cells of currentTile, enlarged and at actual size, the cursor, then the panel.
void redrawTileView(Editor& editor);
// clearScreen, drawEditorPanel, redrawTileView: the edit screen after a command.
void rebuildEditScreen(Editor& editor);
// Moves the cursor outline by (dx, dy) cells; the caller keeps it within 1 to 10.
void moveEditCursor(Editor& editor, int dx, int dy);
// The colour number, the swatch and the two markers of currentColour.
void showCurrentColour(Editor& editor);
// Z and X: moves currentColour by step (the caller keeps it within 0 to 256) and shows it.
void stepColour(Editor& editor, float step);
// Paints the selected cell in currentColour and shows the cursor over it again.
void placeColour(Editor& editor);

// Key U: asks for a tile number 1 to 16; nothing typed cancels.
void chooseTile(Editor& editor);
// Key C: asks for a colour number 0 to 256.
void chooseColour(Editor& editor);
// Key L: asks for a name and loads every tile from NAME.GFX; nothing typed cancels.
void loadTileFile(Editor& editor);
// Key S: asks for a name and saves every tile to NAME.GFX; nothing typed cancels.
void saveTileFile(Editor& editor);

}  // namespace tb

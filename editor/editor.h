// The tile editor's program-wide state and its operations: the edit screen, painting, and
// the four commands that leave it for a prompt screen.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datafiles/gfx_file.h"
#include "platform/platform.h"

namespace tb {

constexpr int kTileCells = kTileSize * kTileSize;
// Colour numbers compared bit for bit, so that whatever a file held equals itself (memcmp, as
// not every target's standard library has std::bit_cast).
inline bool sameNumber(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
using TileCells = std::array<float, kTileCells>;  // one tile, row by row

// The colours the editor paints with: 0 to 256 (256 draws as 0), as C, Z, X and the colour bar
// allow.
constexpr float kLastColour = 256;

// What the edit screen's drawing and the mouse share: cell (x, y) of the enlarged tile covers the
// 10 × 10 pixels from (10x, 10y); colour c of the colour bar is the column x = c from y 170 to
// 190, its markers in the strips above and below it.
constexpr int kCellPixels = 10;
namespace colourBar {
constexpr float top = 170, bottom = 190;
constexpr float markersTop = 160, markersBottom = 200;  // the outer ends of the two strips
}  // namespace colourBar

// The preview's cursor frames change every 200 passes, the game's animationDelay as tbclear
// sets it.
constexpr int kPreviewDelay = 200;

// What a left press on the enlarged tile does: paint cells, fill from the cell, draw a line, a
// rectangle's outline or a filled rectangle from the press to the release, or replace the
// colour of the cell pressed by the current colour over the whole tile; or a ramp, a line whose
// colour goes up by one from cell to cell (as the palette's grey ramp and hues run); or rings,
// a filled rectangle whose colour goes up by one from each ring to the next inwards (a bevel);
// or swap, the colour of the cell clicked and the current colour exchanged over the whole tile
// (dragged from one cell to another: the colours of the two).
enum class Tool { Pen, Fill, Line, Box, FilledBox, Replace, Ramp, Rings, Swap };

// Where a stroke of the mouse lands as well: nowhere else; in the tile's mirror images left to
// right and top to bottom (four places); in those and across both diagonals (eight); across
// the diagonal from the top left to the bottom right alone (two), for tiles lit from a corner.
enum class Symmetry { Off, Mirrors, All, Diagonal };

// One change for undo and redo: the colour numbers of one tile, or of every tile (a load),
// before and after.
struct EditStep {
  int tile = 0;  // 1 to 16, or 0 for every tile
  std::vector<float> before;
  std::vector<float> after;
};

// A left-button drag on the edit screen: painting over the enlarged tile, or choosing along
// the colour bar; or a middle-button drag over the tile, the left's in the colour pressed on.
struct Stroke {
  enum class Kind { None, Paint, Colour, Shape, Swap };
  Kind kind = Kind::None;
  MouseButton button = MouseButton::Left;  // the button that holds it: left, or middle on the tile
  int lastX = 0;                           // the cell painted last, 0 once the pointer left the tile
  int lastY = 0;
  int startX = 0;  // a shape's first corner or end
  int startY = 0;
  TileCells before{};  // the tile as the stroke found it, for its one undo step
};

struct Editor {
  explicit Editor(Platform& platform) : p(platform) {}
  Platform& p;
  // Colour numbers in file order: tile, row, column. Kept as typed or loaded, never rounded.
  TileNumbers editTiles{};
  int currentTile = 1;
  std::string tileName = "CURSOR 1";
  float currentColour = 1;
  int editX = 1;
  int editY = 1;
  Block cellCursor;

  // Beyond the original: undo and redo, the copied tile, the tiles as last loaded or saved
  // (what is unsaved goes to an autosave), the preview's cursor frame and the mouse stroke.
  std::vector<EditStep> undoSteps;
  std::vector<EditStep> redoSteps;
  std::optional<TileCells> copiedTile;
  TileNumbers savedTiles{};
  std::string autosaveFile;  // the autosave this session last wrote its tiles to, if any
  int previewFrame = 1;
  int previewCountdown = kPreviewDelay;
  Stroke stroke;
  // The studio: what a left click on the tile does, the grid between the cells (with the
  // two-tone cursor), the previous cursor frame under CURSOR 2 to 4, the last name loaded or
  // saved (for Ctrl+S), and the cell the pointer was last on (0 when none).
  Tool tool = Tool::Pen;
  bool grid = false;
  bool onion = false;
  Symmetry symmetry = Symmetry::Off;  // where the mouse's strokes land besides the pointer
  std::string fileName;
  int pointerX = 0;
  int pointerY = 0;

  float& cell(int tile, int x, int y) {
    return editTiles[static_cast<std::size_t>(((tile - 1) * kTileSize + (y - 1)) * kTileSize + (x - 1))];
  }
};

// The palette index a cell's colour number draws as, the same as the game draws it.
float cellColour(float value);

// The grid's colour, a grey that shows against black and white alike.
constexpr float kGridColour = 24;
// The grid lines along the left and top of cell (x, y) and the onion skin in it, as they stand.
void drawCellExtras(Editor& editor, int x, int y);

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
// Sets currentColour and shows it, as Z and X do.
void setColour(Editor& editor, float colour);

// Key U: asks for a tile number 1 to 16; nothing typed cancels.
void chooseTile(Editor& editor);
// Key C: asks for a colour number 0 to 256.
void chooseColour(Editor& editor);
// Key L: asks for a name and loads every tile from NAME.GFX; nothing typed cancels.
void loadTileFile(Editor& editor);
// Key S: asks for a name and saves every tile to NAME.GFX; nothing typed cancels.
void saveTileFile(Editor& editor);

// Beyond the original (editor/tools.cpp, editor/preview.cpp; the autosave in editor/commands.cpp).
// The colour numbers of one tile.
TileCells tileCells(const Editor& editor, int tile);
// Undo and redo step this many changes deep; the oldest is forgotten beyond.
constexpr std::size_t kUndoDepth = 1000;
// Keeps the change of tile from before to what it holds now as one undo step (none when
// nothing changed); forgets what was undone.
void recordChange(Editor& editor, int tile, const TileCells& before);
// Changes the current tile by edit, on a copy of its cells, as one undo step, and shows it.
void changeTile(Editor& editor, const std::function<void(TileCells&)>& edit);
// Writes the cells of one tile, with no undo step.
void setTileCells(Editor& editor, int tile, const TileCells& cells);
// Keeps the change of every tile from before to what they hold now as one undo step.
void keepAllTilesStep(Editor& editor, const TileNumbers& before);
// Replaces every tile (a load) as one undo step; the new tiles count as saved.
void replaceAllTiles(Editor& editor, const TileNumbers& tiles);
// Ctrl+Z and Ctrl+Y: takes back the last change, or makes again the last one taken back,
// showing the tile it changed.
void undo(Editor& editor);
void redo(Editor& editor);
// Enter: paints the selected cell as one undo step.
void paintCell(Editor& editor);
// Ctrl+C, Ctrl+V: copies the current tile; pastes the copy over the current tile.
void copyTile(Editor& editor);
void pasteTile(Editor& editor);
// Ctrl+F: paints currentColour over the cells joined to the selected one (left, right, up and
// down) that hold its colour number.
void fillFromCursor(Editor& editor);
// F5, F6: the left half mirrored onto the right; the top half mirrored onto the bottom.
// F7, F8: the tile turned over left to right; top to bottom.
void mirrorLeftOntoRight(Editor& editor);
void mirrorTopOntoBottom(Editor& editor);
void flipLeftRight(Editor& editor);
void flipTopBottom(Editor& editor);
// Ctrl+K, and a right click: takes the colour number of a cell as currentColour (one outside
// 0 to 256 as the palette index it draws as).
void takeColour(Editor& editor, int x, int y);
// The edit screen's keys (editor/keys.cpp): one table gives what each does and the F1 panel.
// Does what key k does; false for Q, which leaves the edit screen.
bool handleKey(Editor& editor, const std::string& k);
// F1: the extras on a panel over the edit screen, grouped, until a key or a click a page.
void showHelp(Editor& editor);
// The mouse on the edit screen: paint, take a colour, choose on the colour bar, the wheel, the
// middle button's tool in the colour pressed on, the symmetry words.
void handleEditorMouse(Editor& editor, const MouseEvent& e);
// Ends a paint stroke, keeping it as one undo step.
void endStroke(Editor& editor);

// The live preview beside the enlarged tile: the current tile 3 × 3 at actual size among
// HIDDEN and REVEALED, the cursor tiles as the game animates them.
void drawPreview(Editor& editor);
// One pass of the edit screen's loop: the next cursor frame of the preview when it is due.
void animatePreview(Editor& editor);
// The copied tile at actual size beside the current one.
void drawCopiedTile(Editor& editor);

// The studio (editor/studio.cpp, editor/views.cpp, editor/sheet_files.cpp).
// Ctrl+D, Ctrl+B, Ctrl+L, Ctrl+R, Ctrl+E, Ins: the tool of the left button, shown on the edit
// screen; Ctrl+L with the line already the tool gives the ramp, Ctrl+E with the filled box the
// rings, Ins with Replace the swap.
void setTool(Editor& editor, Tool tool);
const char* toolName(Tool tool);
// Ctrl+G: the grid between the cells and the two-tone cursor, on and off.
void toggleGrid(Editor& editor);
// Ctrl+O: the previous cursor frame shown in the middle of the cells of CURSOR 2 to 4.
void toggleOnion(Editor& editor);
// Del: the mouse's symmetry, round from off to the four mirror images, all eight, the diagonal
// alone and off again.
void cycleSymmetry(Editor& editor);
// The symmetries as words to click on the edit screen, under the tile at actual size: row 18,
// "Sym off 4 8 2", each word from its column (1 to 40) on; Symmetry's order.
namespace symmetryRow {
constexpr int row = 18;
constexpr int firstColumn[] = {6, 10, 12, 14};
constexpr const char* words[] = {"off", "4", "8", "2"};
}  // namespace symmetryRow
// The symmetry whose word is at pixel (x, y), if any.
std::optional<Symmetry> symmetryClicked(int x, int y);
// A click on a symmetry's word: that symmetry, shown.
void setSymmetry(Editor& editor, Symmetry symmetry);
// The places a stroke lands in under a symmetry: 1, 4, 8 or 2.
int symmetryPlaces(Symmetry symmetry);
// The cells (x, y) stands for under symmetry: itself and, when it is on, its mirror images.
std::vector<std::pair<int, int>> mirroredCells(const Editor& editor, int x, int y);
// With symmetry on, the mirror images of a pen cell painted in currentColour as well.
void paintMirrors(Editor& editor, int x, int y);
// Home, End: the previous and the next tile, round from MARKER to CURSOR 1.
void stepTile(Editor& editor, int step);
// Shows tile t (1 to 16) on the edit screen, as U does.
void showTile(Editor& editor, int tile);
// F9, F10: the tile turned a quarter anticlockwise; clockwise.
void rotateLeft(Editor& editor);
void rotateRight(Editor& editor);
// Ctrl with an arrow: the tile moved one pixel that way, what leaves one side coming in at the
// other.
void nudge(Editor& editor, int dx, int dy);
// F3, F4: the right half mirrored onto the left; the bottom half onto the top.
void mirrorRightOntoLeft(Editor& editor);
void mirrorBottomOntoTop(Editor& editor);
// Ctrl+X, Ctrl+A: the colour number under the cursor replaced by currentColour in this tile;
// in every tile.
void replaceColour(Editor& editor, bool everyTile);
// The Replace tool: the colour number of cell (x, y) replaced by currentColour in this tile.
void replaceColourAt(Editor& editor, int x, int y);
// The Swap tool: the colour numbers of cell (x, y) and of (toX, toY) exchanged in this tile; of
// (x, y) and currentColour when they are the same cell.
void swapColours(Editor& editor, int x, int y, int toX, int toY);
// The cells of a line (every cell the straight line crosses, ends included) or of a rectangle
// between two cells, as a shape tool draws them.
std::vector<std::pair<int, int>> lineCells(int x0, int y0, int x1, int y1);
std::vector<std::pair<int, int>> boxCells(int x0, int y0, int x1, int y1, bool filled);
// Fills from cell (x, y) of the current tile over the cells joined to it that hold its colour
// number, as one undo step.
void fillFrom(Editor& editor, int x, int y);
// The mouse with a shape tool: the shape from the press to the pointer, drawn as it goes.
void startShape(Editor& editor, int x, int y);
void dragShape(Editor& editor, int x, int y);
// The studio's lines of the edit screen: the tool, the file name, the colour under the pointer
// or the cursor, and "(F1) More keys".
void drawStudioPanel(Editor& editor);
// The number of the colour under the pointer (or the cursor), on the edit screen.
void showColourUnder(Editor& editor);

// Tab, or a click on the tile at actual size or its name: the sixteen tiles at once; arrows
// and Enter or a click choose the tile to edit, Esc or Tab go back; a right click on a tile, or
// Ctrl+V, pastes it over the tile being edited and goes back.
void sheetView(Editor& editor);
// F2, or a click on the swatch: the 256 colours as 16 × 16 swatches with the number and RGB of
// the one under the cursor or the pointer; arrows and Enter or a click choose, Esc goes back.
void paletteView(Editor& editor);

// Ctrl+S: saves under the name last loaded or saved without asking (S's question when there is
// none yet).
void quickSave(Editor& editor);
// Ctrl+P, Ctrl+U: the tiles as a tile sheet NAME.PNG; a tile sheet NAME.PNG read into them.
void exportSheet(Editor& editor);
void importSheet(Editor& editor);

// True when the tiles differ from the last loaded or saved.
bool hasUnsavedChanges(const Editor& editor);
// The first file unsaved work goes to on Q or when the window is closed.
inline constexpr const char* kAutosaveName = "AUTOSAVE.GFX";
// The autosaves, in the order they are taken: AUTOSAVE, AUTOSAV2 ... AUTOSAV9, AUTOSA10 ...
// AUTOSA99 (base names); a new one never replaces one whose tiles no other set holds.
constexpr int kAutosaveCount = 99;
std::string autosaveName(int number);
// True for the base name of an autosave, in any case (S refuses them).
bool isAutosaveName(const std::string& baseName);
// The autosaves of the folder that hold tiles no other tile set of the folder holds, in order.
std::vector<std::string> pendingAutosaves(Editor& editor);
// The file commands' question: title, the hint, then the typed name in colour 23; loading adds
// the load screen's extras at its foot, out of the way of the answer. Returns "" when nothing
// was typed; a name too long for DOS is asked for again.
std::string askFileName(Editor& editor, const char* title, const char* hint, bool loading);
// A file error on the question's screen, below the answer, and the outcome ("Nothing was
// saved."); a key or a click goes back.
void reportProblem(Editor& editor, const std::string& problem, const char* outcome);
// What became of unsaved tiles at the end.
struct KeptWork {
  bool written = false;  // they are in the file
  std::string file;      // the autosave written, such as AUTOSAV2.GFX
  std::string failure;   // the report when they could not be written
};
// Writes unsaved tiles to the first autosave that holds no unsaved work of its own (nothing
// when there are no unsaved tiles) and counts them saved.
KeptWork keepUnsavedWork(Editor& editor);

}  // namespace tb

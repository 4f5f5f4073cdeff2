// The tools beyond the original: undo and redo, copy and paste of a tile, fill, mirrors and
// flips, taking a colour and the mouse.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <utility>

#include "editor/editor.h"

namespace tb {

namespace {

std::size_t firstOf(int tile) { return static_cast<std::size_t>((tile - 1) * kTileCells); }

void writeTile(Editor& editor, int tile, const float* values) {
  std::copy(values, values + kTileCells, editor.editTiles.begin() + static_cast<std::ptrdiff_t>(firstOf(tile)));
}

void keep(std::vector<EditStep>& steps, EditStep step) {
  if (steps.size() >= kUndoDepth) steps.erase(steps.begin());
  steps.push_back(std::move(step));
}

// Shows the tile a step changed: the tile itself when it is another one, as U shows it.
void showChanged(Editor& editor, int tile) {
  if (tile != 0 && tile != editor.currentTile) {
    editor.currentTile = tile;
    editor.p.screen.clearScreen();
  }
  redrawTileView(editor);
}

// Takes one step from one list, puts it back as it was (or again) and moves it to the other.
void replay(Editor& editor, std::vector<EditStep>& from, std::vector<EditStep>& to, bool back) {
  if (from.empty()) return;
  EditStep step = std::move(from.back());
  from.pop_back();
  const std::vector<float>& values = back ? step.before : step.after;
  if (step.tile == 0)
    std::copy(values.begin(), values.end(), editor.editTiles.begin());
  else
    writeTile(editor, step.tile, values.data());
  const int tile = step.tile;
  keep(to, std::move(step));
  showChanged(editor, tile);
}

// Changes the current tile by edit (on a copy of its cells) as one undo step, then shows it.
template <class Edit>
void changeCurrentTile(Editor& editor, Edit edit) {
  const TileCells before = tileCells(editor, editor.currentTile);
  TileCells after = before;
  edit(after);
  writeTile(editor, editor.currentTile, after.data());
  recordChange(editor, editor.currentTile, before);
  redrawTileView(editor);
}

float& at(TileCells& cells, int x, int y) { return cells[static_cast<std::size_t>((y - 1) * kTileSize + x - 1)]; }

// The cell of the enlarged tile under the pointer (1 to 10 each way when it is on the tile).
int cellAt(int pixel) { return pixel / kCellPixels; }
bool onEnlargedTile(const MouseEvent& e) {
  return cellAt(e.x) >= 1 && cellAt(e.x) <= kTileSize && cellAt(e.y) >= 1 && cellAt(e.y) <= kTileSize;
}
// The colour bar with the strips of its markers above and below it.
bool onColourBar(const MouseEvent& e) {
  const auto x = static_cast<float>(e.x);
  const auto y = static_cast<float>(e.y);
  return x >= 0 && x <= kLastColour && y >= colourBar::markersTop && y <= colourBar::markersBottom;
}

// Moves the cursor to cell (x, y) and paints it (no undo step: the stroke keeps one).
void paintAt(Editor& editor, int x, int y) {
  moveEditCursor(editor, x - editor.editX, y - editor.editY);
  placeColour(editor);
  paintMirrors(editor, x, y);
  editor.stroke.lastX = x;
  editor.stroke.lastY = y;
}

// A drag that skips cells between two looks at the pointer paints the cells of the straight
// line between them.
void paintLineTo(Editor& editor, int x, int y) {
  const int fromX = editor.stroke.lastX;
  const int fromY = editor.stroke.lastY;
  const int steps = std::max(std::abs(x - fromX), std::abs(y - fromY));
  for (int i = 1; i <= steps; ++i) {
    // Whole-number steps rounded half away from zero, the same either way along the line.
    const int cx = fromX + ((x - fromX) * 2 * i + (x > fromX ? steps : -steps)) / (2 * steps);
    const int cy = fromY + ((y - fromY) * 2 * i + (y > fromY ? steps : -steps)) / (2 * steps);
    paintAt(editor, cx, cy);
  }
  drawPreview(editor);
}

// The colour swatch, and the actual-size tile with "Current Graphic" and the tile's name: a
// click there opens the palette and the sheet.
bool onSwatch(const MouseEvent& e) { return e.x >= 279 && e.x <= 301 && e.y >= 19 && e.y <= 41; }
bool onTileName(const MouseEvent& e) {
  return (e.x >= 9 && e.x <= 20 && e.y >= 112 && e.y <= 123) || (e.x >= 168 && e.y >= 56 && e.y < 72);
}

void chooseOnBar(Editor& editor, int x) {
  const float colour = std::clamp(static_cast<float>(x), 0.0f, kLastColour);
  if (colour != editor.currentColour) setColour(editor, colour);
}

}  // namespace

TileCells tileCells(const Editor& editor, int tile) {
  TileCells cells;
  const auto first = editor.editTiles.begin() + static_cast<std::ptrdiff_t>(firstOf(tile));
  std::copy(first, first + kTileCells, cells.begin());
  return cells;
}

void changeTile(Editor& editor, const std::function<void(TileCells&)>& edit) { changeCurrentTile(editor, edit); }

void setTileCells(Editor& editor, int tile, const TileCells& cells) { writeTile(editor, tile, cells.data()); }

void keepAllTilesStep(Editor& editor, const TileNumbers& before) {
  if (std::equal(before.begin(), before.end(), editor.editTiles.begin(), sameNumber)) return;
  keep(editor.undoSteps,
       EditStep{0, {before.begin(), before.end()}, {editor.editTiles.begin(), editor.editTiles.end()}});
  editor.redoSteps.clear();
}

void recordChange(Editor& editor, int tile, const TileCells& before) {
  const TileCells after = tileCells(editor, tile);
  // Bit for bit, so that even 0 painted over -0 counts.
  if (std::equal(before.begin(), before.end(), after.begin(), sameNumber)) return;
  keep(editor.undoSteps, EditStep{tile, {before.begin(), before.end()}, {after.begin(), after.end()}});
  editor.redoSteps.clear();
}

void replaceAllTiles(Editor& editor, const TileNumbers& tiles) {
  keep(editor.undoSteps, EditStep{0, {editor.editTiles.begin(), editor.editTiles.end()}, {tiles.begin(), tiles.end()}});
  editor.redoSteps.clear();
  editor.editTiles = tiles;
  editor.savedTiles = tiles;
}

void undo(Editor& editor) { replay(editor, editor.undoSteps, editor.redoSteps, true); }

void redo(Editor& editor) { replay(editor, editor.redoSteps, editor.undoSteps, false); }

void paintCell(Editor& editor) {
  const TileCells before = tileCells(editor, editor.currentTile);
  placeColour(editor);
  recordChange(editor, editor.currentTile, before);
  drawPreview(editor);
}

void copyTile(Editor& editor) {
  editor.copiedTile = tileCells(editor, editor.currentTile);
  drawCopiedTile(editor);
}

void pasteTile(Editor& editor) {
  if (!editor.copiedTile) return;
  const TileCells copy = *editor.copiedTile;
  changeCurrentTile(editor, [&copy](TileCells& cells) { cells = copy; });
}

void fillFromCursor(Editor& editor) {
  const float colour = editor.currentColour;
  const int startX = editor.editX;
  const int startY = editor.editY;
  changeCurrentTile(editor, [&](TileCells& cells) {
    const float old = at(cells, startX, startY);
    if (sameNumber(old, colour)) return;
    std::vector<std::pair<int, int>> todo = {{startX, startY}};
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      if (x < 1 || x > kTileSize || y < 1 || y > kTileSize) continue;
      float& c = at(cells, x, y);
      if (!sameNumber(c, old)) continue;
      c = colour;
      todo.insert(todo.end(), {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}});
    }
  });
}

void mirrorLeftOntoRight(Editor& editor) {
  changeCurrentTile(editor, [](TileCells& cells) {
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize / 2; ++x) at(cells, kTileSize + 1 - x, y) = at(cells, x, y);
  });
}

void mirrorTopOntoBottom(Editor& editor) {
  changeCurrentTile(editor, [](TileCells& cells) {
    for (int y = 1; y <= kTileSize / 2; ++y)
      for (int x = 1; x <= kTileSize; ++x) at(cells, x, kTileSize + 1 - y) = at(cells, x, y);
  });
}

void flipLeftRight(Editor& editor) {
  changeCurrentTile(editor, [](TileCells& cells) {
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize / 2; ++x) std::swap(at(cells, kTileSize + 1 - x, y), at(cells, x, y));
  });
}

void flipTopBottom(Editor& editor) {
  changeCurrentTile(editor, [](TileCells& cells) {
    for (int y = 1; y <= kTileSize / 2; ++y)
      for (int x = 1; x <= kTileSize; ++x) std::swap(at(cells, x, kTileSize + 1 - y), at(cells, x, y));
  });
}

void takeColour(Editor& editor, int x, int y) {
  float colour = editor.cell(editor.currentTile, x, y);
  // C takes 0 to 256 only; a number beyond, from a file, is taken as the colour it shows.
  if (!(colour >= 0 && colour <= kLastColour)) colour = cellColour(colour);
  setColour(editor, colour);
}

void endStroke(Editor& editor) {
  if (editor.stroke.kind == Stroke::Kind::Paint || editor.stroke.kind == Stroke::Kind::Shape) {
    if (editor.stroke.kind == Stroke::Kind::Shape) drawPreview(editor);
    recordChange(editor, editor.currentTile, editor.stroke.before);
  }
  editor.stroke.kind = Stroke::Kind::None;
}

void handleEditorMouse(Editor& editor, const MouseEvent& e) {
  Stroke& stroke = editor.stroke;
  switch (e.kind) {
    case MouseEvent::Kind::Press:
      // The middle button only on the tile: the left's tool, in the colour of the cell pressed.
      if (e.button == MouseButton::Middle && !onEnlargedTile(e)) break;
      endStroke(editor);
      stroke.button = e.button;
      if (e.button == MouseButton::Middle) takeColour(editor, cellAt(e.x), cellAt(e.y));
      if (e.button == MouseButton::Right) {
        if (onEnlargedTile(e)) {
          editor.pointerX = cellAt(e.x);
          editor.pointerY = cellAt(e.y);
          takeColour(editor, cellAt(e.x), cellAt(e.y));
          showColourUnder(editor);
        }
      } else if (onEnlargedTile(e)) {
        editor.pointerX = cellAt(e.x);
        editor.pointerY = cellAt(e.y);
        if (editor.tool == Tool::Fill) {
          fillFrom(editor, cellAt(e.x), cellAt(e.y));
        } else if (editor.tool == Tool::Replace) {
          replaceColourAt(editor, cellAt(e.x), cellAt(e.y));
        } else if (editor.tool == Tool::Swap) {
          // Done on the release, at the cell it comes on.
          stroke.kind = Stroke::Kind::Swap;
          stroke.startX = cellAt(e.x);
          stroke.startY = cellAt(e.y);
        } else if (editor.tool != Tool::Pen) {
          startShape(editor, cellAt(e.x), cellAt(e.y));
        } else {
          stroke.kind = Stroke::Kind::Paint;
          stroke.before = tileCells(editor, editor.currentTile);
          paintAt(editor, cellAt(e.x), cellAt(e.y));
          drawPreview(editor);
        }
      } else if (onColourBar(e)) {
        stroke.kind = Stroke::Kind::Colour;
        chooseOnBar(editor, e.x);
      } else if (const auto symmetry = symmetryClicked(e.x, e.y)) {
        setSymmetry(editor, *symmetry);
      } else if (onSwatch(e)) {
        paletteView(editor);
      } else if (onTileName(e)) {
        sheetView(editor);
      }
      break;
    case MouseEvent::Kind::Motion:
      if (onEnlargedTile(e) && (cellAt(e.x) != editor.pointerX || cellAt(e.y) != editor.pointerY)) {
        editor.pointerX = cellAt(e.x);
        editor.pointerY = cellAt(e.y);
        showColourUnder(editor);
      }
      if (e.button != stroke.button) break;
      if (stroke.kind == Stroke::Kind::Shape) {
        // Off the tile the shape's end stays at the nearest cell.
        dragShape(editor, std::clamp(cellAt(e.x), 1, kTileSize), std::clamp(cellAt(e.y), 1, kTileSize));
        break;
      }
      if (stroke.kind == Stroke::Kind::Colour) chooseOnBar(editor, e.x);
      if (stroke.kind != Stroke::Kind::Paint) break;
      if (!onEnlargedTile(e)) {
        stroke.lastX = stroke.lastY = 0;  // back on the tile, it goes on from where it comes in
      } else if (stroke.lastX == 0) {
        paintAt(editor, cellAt(e.x), cellAt(e.y));
        drawPreview(editor);
      } else if (cellAt(e.x) != stroke.lastX || cellAt(e.y) != stroke.lastY) {
        paintLineTo(editor, cellAt(e.x), cellAt(e.y));
      }
      break;
    case MouseEvent::Kind::Release:
      // A swap let go off the tile does nothing.
      if (e.button == stroke.button && stroke.kind == Stroke::Kind::Swap && onEnlargedTile(e))
        swapColours(editor, stroke.startX, stroke.startY, cellAt(e.x), cellAt(e.y));
      if (e.button == stroke.button) endStroke(editor);
      if (!onEnlargedTile(e) && editor.pointerX != 0) {
        editor.pointerX = editor.pointerY = 0;
        showColourUnder(editor);
      }
      break;
    case MouseEvent::Kind::Hover:
      // The colour under the pointer as it passes over the tile; the cursor's once it leaves.
      if (onEnlargedTile(e)) {
        if (cellAt(e.x) != editor.pointerX || cellAt(e.y) != editor.pointerY) {
          editor.pointerX = cellAt(e.x);
          editor.pointerY = cellAt(e.y);
          showColourUnder(editor);
        }
      } else if (editor.pointerX != 0) {
        editor.pointerX = editor.pointerY = 0;
        showColourUnder(editor);
      }
      break;
    case MouseEvent::Kind::Wheel: {
      const float colour = std::clamp(editor.currentColour + static_cast<float>(e.wheel), 0.0f, kLastColour);
      if (colour != editor.currentColour) setColour(editor, colour);
      break;
    }
  }
}

}  // namespace tb

// The studio's tools on the current tile: the shape tools of the mouse, rotate, nudge, the
// mirrors the other way, replacing a colour, the grid and the onion skin, stepping through the
// tiles, and the studio's lines of the edit screen.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor.h"
#include "platform/numbers.h"

namespace tb {

namespace {

float& at(TileCells& cells, int x, int y) { return cells[static_cast<std::size_t>((y - 1) * kTileSize + x - 1)]; }

// Text padded with blanks to width, so that a shorter text erases a longer one before it.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

constexpr float kStudioColour = 26;

// The cell the colour is shown for: under the pointer while it is on the tile and has moved
// since the cursor did, otherwise under the cursor.
std::pair<int, int> cellUnder(const Editor& editor) {
  if (editor.pointerX != 0) return {editor.pointerX, editor.pointerY};
  return {editor.editX, editor.editY};
}

}  // namespace

const char* toolName(Tool tool) {
  switch (tool) {
    case Tool::Pen: return "Pen";
    case Tool::Fill: return "Fill";
    case Tool::Line: return "Line";
    case Tool::Box: return "Box";
    case Tool::FilledBox: return "Filled box";
    case Tool::Replace: return "Replace";
    case Tool::Ramp: return "Ramp";
    case Tool::Rings: return "Rings";
    case Tool::Swap: return "Swap";
  }
  return "";
}

void drawStudioPanel(Editor& editor) {
  Screen& screen = editor.p.screen;
  showColourUnder(editor);
  const std::string file = editor.fileName.empty() ? "(none)" : upper(editor.fileName) + ".GFX";
  screen.printAt(10, 22, kStudioColour, padded("File " + file, 19));
  // With symmetry, the places the tool paints in.
  const int places = symmetryPlaces(editor.symmetry);
  screen.printAt(
      11, 22, kStudioColour,
      padded(std::string("Tool ") + toolName(editor.tool) + (places > 1 ? " (" + std::to_string(places) + ")" : ""),
             19));
  screen.printAt(20, 16, 22, "(F1) More keys");
  // The symmetries to click under the tile, the one in use bright.
  screen.printAt(symmetryRow::row, 2, kStudioColour, "Sym", false);
  for (int s = 0; s < 4; ++s) {
    const auto symmetry = static_cast<Symmetry>(s);
    screen.printAt(symmetryRow::row, static_cast<float>(symmetryRow::firstColumn[s]),
                   symmetry == editor.symmetry ? 15.0f : kStudioColour, symmetryRow::words[s], false);
  }
  screen.setTextColour(15);
}

std::optional<Symmetry> symmetryClicked(int x, int y) {
  // Each choice reaches half way to the next, the row a few pixels above and below its text.
  const int top = (symmetryRow::row - 1) * 8 - 4;
  if (y < top || y >= top + 16) return std::nullopt;
  for (int s = 0; s < 4; ++s) {
    const int left = (symmetryRow::firstColumn[s] - 1) * 8 - 4;
    const int right = (symmetryRow::firstColumn[s] - 1 + static_cast<int>(std::strlen(symmetryRow::words[s]))) * 8 + 4;
    if (x >= left && x < right) return static_cast<Symmetry>(s);
  }
  return std::nullopt;
}

void setSymmetry(Editor& editor, Symmetry symmetry) {
  editor.symmetry = symmetry;
  drawStudioPanel(editor);
}

void showColourUnder(Editor& editor) {
  const auto [x, y] = cellUnder(editor);
  editor.p.screen.printAt(6, 22, kStudioColour,
                          padded("Under " + printedNumber(editor.cell(editor.currentTile, x, y)), 13));
  editor.p.screen.setTextColour(15);
}

void setTool(Editor& editor, Tool tool) {
  // The line's key a second time: the ramp, and again the line; the filled box's: the rings.
  if (tool == Tool::Line && editor.tool == Tool::Line) tool = Tool::Ramp;
  if (tool == Tool::FilledBox && editor.tool == Tool::FilledBox) tool = Tool::Rings;
  if (tool == Tool::Replace && editor.tool == Tool::Replace) tool = Tool::Swap;
  editor.tool = tool;
  drawStudioPanel(editor);
}

void toggleGrid(Editor& editor) {
  editor.grid = !editor.grid;
  redrawTileView(editor);
}

void toggleOnion(Editor& editor) {
  editor.onion = !editor.onion;
  redrawTileView(editor);
}

int symmetryPlaces(Symmetry symmetry) {
  switch (symmetry) {
    case Symmetry::Off: return 1;
    case Symmetry::Mirrors: return 4;
    case Symmetry::All: return 8;
    case Symmetry::Diagonal: return 2;
  }
  return 1;
}

void cycleSymmetry(Editor& editor) {
  static constexpr Symmetry next[] = {Symmetry::Mirrors, Symmetry::All, Symmetry::Diagonal, Symmetry::Off};
  setSymmetry(editor, next[static_cast<int>(editor.symmetry)]);
}

std::vector<std::pair<int, int>> mirroredCells(const Editor& editor, int x, int y) {
  const int mx = kTileSize + 1 - x;
  const int my = kTileSize + 1 - y;
  std::vector<std::pair<int, int>> images = {{x, y}};
  if (editor.symmetry == Symmetry::Mirrors || editor.symmetry == Symmetry::All)
    images.insert(images.end(), {{mx, y}, {x, my}, {mx, my}});
  if (editor.symmetry == Symmetry::Diagonal || editor.symmetry == Symmetry::All) images.emplace_back(y, x);
  if (editor.symmetry == Symmetry::All) images.insert(images.end(), {{my, x}, {y, mx}, {my, mx}});
  // A cell on a mirror's line is its own image there: each cell once.
  std::vector<std::pair<int, int>> cells;
  for (const auto& cell : images)
    if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
  return cells;
}

void paintMirrors(Editor& editor, int x, int y) {
  if (editor.symmetry == Symmetry::Off) return;
  for (const auto& [cx, cy] : mirroredCells(editor, x, y))
    editor.cell(editor.currentTile, cx, cy) = editor.currentColour;
  redrawTileView(editor);
}

void showTile(Editor& editor, int tile) {
  editor.currentTile = tile;
  editor.p.screen.clearScreen();
  redrawTileView(editor);
}

void stepTile(Editor& editor, int step) {
  showTile(editor, (editor.currentTile - 1 + step + kTileCount) % kTileCount + 1);
}

void rotateLeft(Editor& editor) {
  changeTile(editor, [](TileCells& cells) {
    const TileCells was = cells;
    // The right column becomes the top row.
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize; ++x)
        at(cells, x, y) = was[static_cast<std::size_t>((x - 1) * kTileSize + (kTileSize - y))];
  });
}

void rotateRight(Editor& editor) {
  changeTile(editor, [](TileCells& cells) {
    const TileCells was = cells;
    // The left column becomes the top row.
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize; ++x)
        at(cells, x, y) = was[static_cast<std::size_t>((kTileSize - x) * kTileSize + (y - 1))];
  });
}

void nudge(Editor& editor, int dx, int dy) {
  changeTile(editor, [dx, dy](TileCells& cells) {
    const TileCells was = cells;
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize; ++x) {
        const int fromX = (x - 1 - dx + kTileSize) % kTileSize;
        const int fromY = (y - 1 - dy + kTileSize) % kTileSize;
        at(cells, x, y) = was[static_cast<std::size_t>(fromY * kTileSize + fromX)];
      }
  });
}

void mirrorRightOntoLeft(Editor& editor) {
  changeTile(editor, [](TileCells& cells) {
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize / 2; ++x) at(cells, x, y) = at(cells, kTileSize + 1 - x, y);
  });
}

void mirrorBottomOntoTop(Editor& editor) {
  changeTile(editor, [](TileCells& cells) {
    for (int y = 1; y <= kTileSize / 2; ++y)
      for (int x = 1; x <= kTileSize; ++x) at(cells, x, y) = at(cells, x, kTileSize + 1 - y);
  });
}

void replaceColour(Editor& editor, bool everyTile) {
  const float old = editor.cell(editor.currentTile, editor.editX, editor.editY);
  const float colour = editor.currentColour;
  if (!everyTile) {
    changeTile(editor, [&](TileCells& cells) {
      for (float& c : cells)
        if (sameNumber(c, old)) c = colour;
    });
    return;
  }
  const TileNumbers before = editor.editTiles;
  for (float& c : editor.editTiles)
    if (sameNumber(c, old)) c = colour;
  keepAllTilesStep(editor, before);
  redrawTileView(editor);
}

void replaceColourAt(Editor& editor, int x, int y) {
  const float old = editor.cell(editor.currentTile, x, y);
  const float colour = editor.currentColour;
  changeTile(editor, [&](TileCells& cells) {
    for (float& c : cells)
      if (sameNumber(c, old)) c = colour;
  });
}

void swapColours(Editor& editor, int x, int y, int toX, int toY) {
  const float old = editor.cell(editor.currentTile, x, y);
  const bool click = x == toX && y == toY;
  const float colour = click ? editor.currentColour : editor.cell(editor.currentTile, toX, toY);
  changeTile(editor, [&](TileCells& cells) {
    for (float& c : cells)
      if (sameNumber(c, old))
        c = colour;
      else if (sameNumber(c, colour))
        c = old;
  });
}

std::vector<std::pair<int, int>> lineCells(int x0, int y0, int x1, int y1) {
  // Whole-number steps rounded half away from zero, the same either way along the line.
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  std::vector<std::pair<int, int>> cells = {{x0, y0}};
  for (int i = 1; i <= steps; ++i) {
    const int cx = x0 + ((x1 - x0) * 2 * i + (x1 > x0 ? steps : -steps)) / (2 * steps);
    const int cy = y0 + ((y1 - y0) * 2 * i + (y1 > y0 ? steps : -steps)) / (2 * steps);
    cells.emplace_back(cx, cy);
  }
  return cells;
}

std::vector<std::pair<int, int>> boxCells(int x0, int y0, int x1, int y1, bool filled) {
  const auto [left, right] = std::minmax(x0, x1);
  const auto [top, bottom] = std::minmax(y0, y1);
  std::vector<std::pair<int, int>> cells;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x)
      if (filled || x == left || x == right || y == top || y == bottom) cells.emplace_back(x, y);
  return cells;
}

void fillFrom(Editor& editor, int x, int y) {
  moveEditCursor(editor, x - editor.editX, y - editor.editY);
  const float colour = editor.currentColour;
  const auto starts = mirroredCells(editor, x, y);
  changeTile(editor, [&](TileCells& cells) {
    // From each start in turn, over the cells joined to it that hold its colour number.
    for (const auto& [startX, startY] : starts) {
      const float old = at(cells, startX, startY);
      if (sameNumber(old, colour)) continue;
      std::vector<std::pair<int, int>> todo = {{startX, startY}};
      while (!todo.empty()) {
        const auto [cx, cy] = todo.back();
        todo.pop_back();
        if (cx < 1 || cx > kTileSize || cy < 1 || cy > kTileSize || !sameNumber(at(cells, cx, cy), old)) continue;
        at(cells, cx, cy) = colour;
        todo.insert(todo.end(), {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}});
      }
    }
  });
}

void startShape(Editor& editor, int x, int y) {
  Stroke& stroke = editor.stroke;
  stroke.kind = Stroke::Kind::Shape;
  stroke.before = tileCells(editor, editor.currentTile);
  stroke.startX = x;
  stroke.startY = y;
  stroke.lastX = 0;
  dragShape(editor, x, y);
}

void dragShape(Editor& editor, int x, int y) {
  Stroke& stroke = editor.stroke;
  if (x == stroke.lastX && y == stroke.lastY) return;
  stroke.lastX = x;
  stroke.lastY = y;
  // Drawn afresh on the tile as the press found it, so that the shape follows the pointer.
  TileCells cells = stroke.before;
  const bool line = editor.tool == Tool::Line || editor.tool == Tool::Ramp;
  const auto shape = line ? lineCells(stroke.startX, stroke.startY, x, y)
                          : boxCells(stroke.startX, stroke.startY, x, y, editor.tool != Tool::Box);
  const auto [left, right] = std::minmax(stroke.startX, x);
  const auto [top, bottom] = std::minmax(stroke.startY, y);
  float colour = editor.currentColour;
  for (const auto& [cx, cy] : shape) {
    float c = colour;
    // Rings: one up for each ring in from the rectangle's edge, as far as the last colour.
    if (editor.tool == Tool::Rings)
      c = std::min(kLastColour, colour + static_cast<float>(std::min({cx - left, right - cx, cy - top, bottom - cy})));
    for (const auto& [mx, my] : mirroredCells(editor, cx, cy)) at(cells, mx, my) = c;
    // A ramp steps up from the pressed cell, as far as the last colour.
    if (editor.tool == Tool::Ramp && colour < kLastColour) colour += 1;
  }
  setTileCells(editor, editor.currentTile, cells);
  editor.editX = x;
  editor.editY = y;
  redrawTileView(editor);
}

}  // namespace tb

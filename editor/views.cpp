// The two views of the studio that leave the edit screen: the sheet of all sixteen tiles and
// the palette of all 256 colours. Each draws on a cleared screen, takes keys and clicks until
// a choice or Esc, and rebuilds the edit screen.
#include <cstdio>
#include <string>

#include "editor/editor.h"
#include "platform/numbers.h"

namespace tb {

namespace {

float at(int value) { return static_cast<float>(value); }

// What a view's loop got: a key, or the mouse on one of its places (0 when on none).
struct ViewInput {
  std::string key;
  bool pressed = false;   // a left press, or a motion with it held
  bool released = false;  // its release, where the press was the view's own
  bool right = false;     // a right press
  int place = 0;
};

// Polls once. placeAt maps a picture point to the view's place. A release counts only after a
// press in the view, so that the click that opened it does not choose at once.
template <class PlaceAt>
ViewInput pollView(Editor& editor, bool& ownPress, PlaceAt placeAt) {
  ViewInput in;
  const InputEvent event = editor.p.keyboard.pollInput();
  if (!event.mouse) {
    in.key = event.key;
    return in;
  }
  const MouseEvent& e = *event.mouse;
  if (e.button == MouseButton::Right && e.kind == MouseEvent::Kind::Press) {
    in.place = placeAt(e.x, e.y);
    in.right = true;
    return in;
  }
  if (e.button != MouseButton::Left) return in;
  in.place = placeAt(e.x, e.y);
  if (e.kind == MouseEvent::Kind::Press) ownPress = true;
  if (e.kind == MouseEvent::Kind::Press || e.kind == MouseEvent::Kind::Motion) in.pressed = ownPress;
  if (e.kind == MouseEvent::Kind::Release) {
    in.released = ownPress;
    ownPress = false;
  }
  return in;
}

// The step of an arrow within a grid of side columns and rows, kept inside it.
int stepWithin(int index, const std::string& k, int side) {
  const ArrowStep step = arrowStep(k);
  const int x = index % side + step.dx;
  const int y = index / side + step.dy;
  if (x < 0 || x >= side || y < 0 || y >= side) return index;
  return y * side + x;
}

// The sheet: four tiles a row, each three times its size with its name below, in slots of
// 80 × 48 pixels under the title row.
constexpr int kSlotWidth = 80;
constexpr int kSlotHeight = 48;
constexpr int kSheetTop = 8;
constexpr int kSheetScale = 3;
int slotLeft(int tile) { return kSlotWidth * ((tile - 1) % 4) + 25; }
int slotTop(int tile) { return kSheetTop + kSlotHeight * ((tile - 1) / 4) + 4; }

int tileAt(int x, int y) {
  if (y < kSheetTop || x < 0 || x >= 4 * kSlotWidth) return 0;
  const int row = (y - kSheetTop) / kSlotHeight;
  return row < 4 ? row * 4 + x / kSlotWidth + 1 : 0;
}

void drawSheet(Editor& editor, int selected) {
  Screen& screen = editor.p.screen;
  for (int t = 1; t <= kTileCount; ++t) {
    const int left = slotLeft(t);
    const int top = slotTop(t);
    for (int y = 1; y <= kTileSize; ++y)
      for (int x = 1; x <= kTileSize; ++x) {
        const int px = left + kSheetScale * (x - 1);
        const int py = top + kSheetScale * (y - 1);
        screen.fillBox(at(px), at(py), at(px + kSheetScale - 1), at(py + kSheetScale - 1),
                       cellColour(editor.cell(t, x, y)));
      }
    // The chosen one in a white frame two pixels wide, the others in grey.
    const float frame = t == selected ? 15 : 0;
    screen.drawBox(at(left - 3), at(top - 3), at(left + 32), at(top + 32), frame);
    screen.drawBox(at(left - 2), at(top - 2), at(left + 31), at(top + 31), t == selected ? 15 : 23);
    screen.drawBox(at(left - 1), at(top - 1), at(left + 30), at(top + 30), 0);
    const std::string& name = tileNameOf(t);
    // The tile being edited by its name in yellow.
    screen.printAt(at(6 * ((t - 1) / 4) + 7), at(10 * ((t - 1) % 4) + 2 + (8 - static_cast<int>(name.size())) / 2),
                   t == editor.currentTile ? 14 : 26, name, false);
  }
  screen.setTextColour(15);
}

// The palette: colour c as a 10 × 10 swatch on a pitch of 11, sixteen a row, and on the right
// the number and the RGB of the colour under the cursor, large.
constexpr int kPaletteLeft = 4;
constexpr int kPaletteTop = 12;
constexpr int kPitch = 11;
int swatchLeft(int c) { return kPaletteLeft + kPitch * (c % 16); }
int swatchTop(int c) { return kPaletteTop + kPitch * (c / 16); }

// The colour under a picture point plus one (0 on none).
int swatchAt(int x, int y) {
  if (x < kPaletteLeft || y < kPaletteTop) return 0;
  const int column = (x - kPaletteLeft) / kPitch;
  const int row = (y - kPaletteTop) / kPitch;
  return column < 16 && row < 16 ? row * 16 + column + 1 : 0;
}

std::string rgbText(int c) {
  const std::uint32_t rgb = paletteRgb(c);
  char text[32];
  std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

std::string channels(int c) {
  const std::uint32_t rgb = paletteRgb(c);
  return "R" + std::to_string(rgb >> 16 & 0xFF) + " G" + std::to_string(rgb >> 8 & 0xFF) + " B" +
         std::to_string(rgb & 0xFF) + "   ";
}

void drawPalette(Editor& editor, int cursor) {
  Screen& screen = editor.p.screen;
  const int current = static_cast<int>(cellColour(editor.currentColour));
  screen.fillBox(at(kPaletteLeft - 1), at(kPaletteTop - 1), at(kPaletteLeft + 16 * kPitch),
                 at(kPaletteTop + 16 * kPitch), 0);
  for (int c = 0; c < 256; ++c) {
    const int left = swatchLeft(c);
    const int top = swatchTop(c);
    screen.fillBox(at(left), at(top), at(left + 9), at(top + 9), at(c));
  }
  // The current colour framed in yellow in the gap round it; the cursor a white ring round a
  // black one inside its swatch, seen on every colour.
  screen.drawBox(at(swatchLeft(current) - 1), at(swatchTop(current) - 1), at(swatchLeft(current) + 10),
                 at(swatchTop(current) + 10), 14);
  screen.drawBox(at(swatchLeft(cursor)), at(swatchTop(cursor)), at(swatchLeft(cursor) + 9), at(swatchTop(cursor) + 9),
                 15);
  screen.drawBox(at(swatchLeft(cursor) + 1), at(swatchTop(cursor) + 1), at(swatchLeft(cursor) + 8),
                 at(swatchTop(cursor) + 8), 0);
  screen.printAt(3, 25, 15, "Color " + printedNumber(at(cursor)) + "  ");
  screen.printAt(4, 25, 15, rgbText(cursor));
  screen.printAt(5, 25, 15, channels(cursor));
  screen.fillBox(200, 56, 300, 120, at(cursor));
  screen.drawBox(199, 55, 301, 121, 23);
  screen.printAt(17, 25, 14, "Current " + printedNumber(editor.currentColour) + "   ");
  screen.setTextColour(15);
}

}  // namespace

void sheetView(Editor& editor) {
  endStroke(editor);
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.printAt(1, 3, 25, "Tile sheet  (Enter) Edit  (Esc) Back", false);
  int selected = editor.currentTile;
  drawSheet(editor, selected);
  bool ownPress = false;
  for (;;) {
    const ViewInput in = pollView(editor, ownPress, tileAt);
    if (in.key == key::esc || in.key == key::tab) break;
    if (in.key == key::control('V') || (in.right && in.place != 0)) {
      // That tile over the one being edited, as one step for undo.
      const TileCells cells = tileCells(editor, in.right ? in.place : selected);
      changeTile(editor, [&cells](TileCells& tile) { tile = cells; });
      break;
    }
    if (in.key == key::enter || (in.released && in.place != 0)) {
      if (in.released) selected = in.place;
      showTile(editor, selected);
      return;
    }
    int next = selected;
    if (in.pressed && in.place != 0) next = in.place;
    if (!in.key.empty()) next = stepWithin(selected - 1, in.key, 4) + 1;
    if (next != selected) {
      selected = next;
      drawSheet(editor, selected);
    }
  }
  rebuildEditScreen(editor);
}

void paletteView(Editor& editor) {
  endStroke(editor);
  Screen& screen = editor.p.screen;
  screen.clearScreen();
  screen.printAt(1, 1, 25, "Palette  (Enter) Choose  (Esc) Back", false);
  int cursor = static_cast<int>(cellColour(editor.currentColour));
  drawPalette(editor, cursor);
  bool ownPress = false;
  for (;;) {
    const ViewInput in = pollView(editor, ownPress, swatchAt);
    if (in.key == key::esc || in.key == key::function(2)) break;
    if (in.key == key::enter || (in.released && in.place != 0)) {
      if (in.released) cursor = in.place - 1;
      editor.currentColour = at(cursor);
      rebuildEditScreen(editor);
      return;
    }
    int next = cursor;
    if (in.pressed && in.place != 0) next = in.place - 1;
    if (!in.key.empty()) next = stepWithin(cursor, in.key, 16);
    if (next != cursor) {
      cursor = next;
      drawPalette(editor, cursor);
    }
  }
  rebuildEditScreen(editor);
}

}  // namespace tb

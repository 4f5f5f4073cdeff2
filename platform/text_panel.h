// A framed panel of text over the screen, as the programs' F1 panels draw it.
#pragma once
#include <span>

#include "platform/screen.h"

namespace tb {

// One line of a panel: its text row, its colour and its words.
struct PanelLine {
  float row;
  float colour;
  const char* text;
};

// The box from (left, top) to (right, bottom) cleared to black, a frame in colour 23 inset by
// inset pixels, and the lines from text column column; white text again after.
inline void drawTextPanel(Screen& screen, float left, float top, float right, float bottom, float inset, float column,
                          std::span<const PanelLine> lines) {
  screen.fillBox(left, top, right, bottom, 0);
  screen.drawBox(left + inset, top + inset, right - inset, bottom - inset, 23);
  for (const PanelLine& line : lines) screen.printAt(line.row, column, line.colour, line.text, false);
  screen.setTextColour(15);
}

}  // namespace tb

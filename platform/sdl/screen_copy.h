// The text screen copied to a terminal, so that what a program left on it (the farewell)
// stays visible after the window has closed, as it did on DOS.
#pragma once
#include <string>

#include "platform/display.h"

namespace tb {

// The code page 437 character ch in UTF-8 (0 and 255 are blanks).
inline std::string cp437ToUtf8(std::uint8_t ch) {
  // clang-format off
  static const char* const kLow[32] = {
      " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
      "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
  static const char* const kHigh[129] = {
      "⌂",
      "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
      "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
      "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
      "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
      "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
      "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
      "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
      "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " "};
  if (ch < 32) return kLow[ch];
  if (ch >= 127) return kHigh[ch - 127];
  return std::string(1, static_cast<char>(ch));
}

// The text screen's rows, each without its trailing blanks and ended by "\n", up to the last
// row that holds anything; empty rows before it are kept, so the layout stays.
inline std::string textScreenCopy(const Display& display) {
  auto blank = [](std::uint8_t ch) { return ch == ' ' || ch == 0 || ch == 255; };
  std::string out;
  std::string pending;  // empty rows not yet known to come before a written one
  for (int row = 1; row <= kTextRows; ++row) {
    int last = 0;
    for (int column = 1; column <= kTextColumns; ++column)
      if (!blank(display.cell(row, column).ch)) last = column;
    if (last == 0) {
      pending += "\n";
      continue;
    }
    out += pending;
    pending.clear();
    for (int column = 1; column <= last; ++column) out += cp437ToUtf8(display.cell(row, column).ch);
    out += "\n";
  }
  // clang-format on
  return out;
}

}  // namespace tb

/*
 * Recovers text from the display and dumps its raw frame. Graphics text is matched by shape: each
 * cell becomes a 64-bit mask, looked up in a table built from the font on first use. The text
 * screen already holds character codes, so it is copied directly. Both readers keep trailing
 * blanks.
 */
#include "platform/text_reader.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <unordered_map>

#include "platform/font.h"

namespace tb {

namespace {

std::uint64_t packGlyph(const std::uint8_t (&rows)[8]) {
  std::uint64_t mask = 0;
  // The first row lands in the top byte and its bit 7 in bit 63, the same order in which readCell
  // scans pixels; the two must agree.
  for (int i = 0; i < 8; ++i) mask = mask << 8 | rows[i];
  return mask;
}

// Glyph shape → character. The printable ASCII characters win over code page 437's other
// shapes when two codes share a shape.
const std::unordered_map<std::uint64_t, char>& glyphCodes() {
  static const auto table = [] {
    std::unordered_map<std::uint64_t, char> codes;
    // emplace keeps the first entry for a shape, so this loop must run before the one over all
    // codes.
    for (int c = 33; c <= 126; ++c) codes.emplace(packGlyph(kFont8x8[c]), static_cast<char>(c));
    for (int c = 1; c <= 255; ++c)
      if (packGlyph(kFont8x8[c]) != 0) codes.emplace(packGlyph(kFont8x8[c]), static_cast<char>(c));
    return codes;
  }();
  return table;
}

// One 8 × 8 cell: blank when all 0; otherwise one colour on 0 in the shape of a glyph, or '?'.
char readCell(const Display& display, int row, int column) {
  int ink = 0;
  std::uint64_t mask = 0;
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const std::uint8_t p = display.pixel(8 * (column - 1) + dx, 8 * (row - 1) + dy);
      // Shifts before the background test, so that blank pixels also take up their bit.
      mask <<= 1;
      if (p == 0) continue;
      if (ink != 0 && p != ink) return '?';
      ink = p;
      mask |= 1;
    }
  }
  if (ink == 0) return ' ';
  const auto& codes = glyphCodes();
  const auto found = codes.find(mask);
  return found == codes.end() ? '?' : found->second;
}

}  // namespace

std::vector<std::string> readGraphicsText(const Display& display) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kFrameWidth / 8; ++column) line += readCell(display, row, column);
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> readTextScreen(const Display& display) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= kTextColumns; ++column) {
      const std::uint8_t ch = display.cell(row, column).ch;
      // Codes above 127 stay single bytes; the result is not UTF-8.
      line += ch == 0 ? ' ' : static_cast<char>(ch);
    }
    rows.push_back(line);
  }
  return rows;
}

std::vector<std::string> readScreenText(const Display& display) {
  return display.mode == ScreenMode::Graphics ? readGraphicsText(display) : readTextScreen(display);
}

void saveRawFrame(const Display& display, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(display.frame.data()), static_cast<std::streamsize>(display.frame.size()));
  // Closing flushes what is buffered, so the check after it catches late write errors as well as a
  // failed open.
  out.close();
  if (!out) throw std::runtime_error("saveRawFrame: cannot write " + path);
}

}  // namespace tb

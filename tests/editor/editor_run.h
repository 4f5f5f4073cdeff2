// The tile editor on the headless host, for the editor's tests: a run fed with keys and
// mouse events, and readers of the edit screen and of tile-set files.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/pixsmith.h"
#include "platform/headless_host.h"
#include "platform/keyboard.h"
#include "platform/text_reader.h"
#include "tests/support/support.h"

namespace tbtest {

using tb::Display;

constexpr double kStep = 0.01;  // virtual seconds between keys

// One run of the editor in a fresh folder, fed with keys a step apart.
class EditorRun {
 public:
  // Types each character as one key ("\r" is Enter).
  EditorRun& keys(std::string_view text) {
    for (char ch : text) press(std::string(1, ch));
    return *this;
  }
  EditorRun& press(const std::string& k, int times = 1) {
    for (int i = 0; i < times; ++i) {
      host.typeAt(t, k);
      t += kStep;
    }
    return *this;
  }
  // A mouse event a step after the last.
  EditorRun& mouse(tb::MouseEvent::Kind kind, int x, int y, tb::MouseButton button = tb::MouseButton::Left,
                   int wheel = 0) {
    tb::MouseEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.button = button;
    e.wheel = wheel;
    host.mouseAt(t, e);
    t += kStep;
    return *this;
  }
  EditorRun& click(int x, int y, tb::MouseButton button = tb::MouseButton::Left) {
    mouse(tb::MouseEvent::Kind::Press, x, y, button);
    return mouse(tb::MouseEvent::Kind::Release, x, y, button);
  }
  // Pressed at the first point, moved through the others, let go at the last.
  EditorRun& drag(const std::vector<std::pair<int, int>>& points) {
    mouse(tb::MouseEvent::Kind::Press, points.front().first, points.front().second);
    for (std::size_t i = 1; i < points.size(); ++i)
      mouse(tb::MouseEvent::Kind::Motion, points[i].first, points[i].second);
    return mouse(tb::MouseEvent::Kind::Release, points.back().first, points.back().second);
  }
  EditorRun& wheel(int notches) { return mouse(tb::MouseEvent::Kind::Wheel, 0, 0, tb::MouseButton::Left, notches); }
  EditorRun& wait(double seconds) {
    t += seconds;
    return *this;
  }
  // Keeps the picture as it stands once the keys so far are handled.
  EditorRun& snap(Display& into) {
    host.actAt(t - kStep / 2, [this, &into] { into = p.display; });
    return *this;
  }
  // Runs the editor to its end, or to a stop a moment after the last key (status 3).
  int run() {
    host.endAt(t + 0.1);
    return tb::runPixsmith(p);
  }
  // The text of a file of the run's folder.
  std::string file(const std::string& name) const { return dir.read(name); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TempDir dir;
  tb::HeadlessHost host;
  tb::Platform p{host};
  double t = kStep;
};

inline int px(const Display& d, int x, int y) { return d.pixel(x, y); }

// Characters of the graphics screen's text at (row, column).
inline std::string textAt(const Display& d, int row, int column, std::size_t length) {
  return tb::readGraphicsText(d)[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1),
                                                                           length);
}

// A row of the graphics screen without its trailing blanks.
inline std::string row(const Display& d, int r) {
  std::string text = tb::readGraphicsText(d)[static_cast<std::size_t>(r - 1)];
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The colour of the first lit pixel of a text cell (0 when the cell is blank).
inline int inkAt(const Display& d, int row, int column) {
  for (int y = 8 * (row - 1); y < 8 * row; ++y)
    for (int x = 8 * (column - 1); x < 8 * column; ++x)
      if (px(d, x, y) != 0) return px(d, x, y);
  return 0;
}

// The colour a cell of the enlarged tile shows (its centre, away from the cursor outline).
inline int shownCell(const Display& d, int x, int y) { return px(d, 10 * x + 5, 10 * y + 5); }
// The pixel of the tile at actual size.
inline int actualPixel(const Display& d, int x, int y) { return px(d, 9 + x, 112 + y); }

// The cells whose outline differs from their centre: where the cursor stands.
inline std::vector<std::pair<int, int>> cursorCells(const Display& d) {
  std::vector<std::pair<int, int>> found;
  for (int y = 1; y <= 10; ++y)
    for (int x = 1; x <= 10; ++x)
      if (px(d, 10 * x, 10 * y) != shownCell(d, x, y)) found.emplace_back(x, y);
  return found;
}

// The two ticks at x, above and below the colour bar, are white and nothing else is.
inline void expectMarkersAt(const Display& d, int x) {
  for (int m = 0; m <= 257; ++m) {
    const int expected = m == x ? 15 : 0;
    for (int y : {160, 169, 191, 199}) EXPECT_EQ(px(d, m, y), expected) << "x " << m << " y " << y;
  }
}

inline void expectSwatch(const Display& d, int colour) {
  for (int y = 20; y <= 40; ++y)
    for (int x = 280; x <= 300; ++x) ASSERT_EQ(px(d, x, y), colour) << x << "," << y;
}

inline std::string zeroFile() {
  std::string text;
  for (int i = 0; i < 1600; ++i) text += "0\r\n";
  return text;
}

// A tile-set file in short: its number of lines, and each line other than 0 with its number.
struct FileSummary {
  int lines = 0;
  std::vector<std::pair<int, std::string>> others;
  bool operator==(const FileSummary&) const = default;
};

inline FileSummary summary(const std::string& text) {
  FileSummary s;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    ++s.lines;
    const std::string line = text.substr(pos, end - pos);
    if (line != "0") s.others.emplace_back(s.lines, line);
    pos = end + 2;
  }
  return s;
}

inline void PrintTo(const FileSummary& s, std::ostream* os) {
  *os << s.lines << " lines";
  for (const auto& [n, line] : s.others) *os << ", line " << n << " " << line;
}

}  // namespace tbtest

#include "platform/input_line.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace tb {

namespace {

// The refusal of a key that would make the line too long.
constexpr float kBeepHz = 800;
constexpr float kBeepTicks = 2;

// Where the characters of the line stand on the screen. The line starts behind the prompt
// and runs on over as many rows as it needs; the rows are followed through the scrolls
// that long lines cause near the bottom, so redrawing always hits the right cells.
class LineLayout {
 public:
  explicit LineLayout(Screen& screen)
      : screen_(screen),
        width_(static_cast<std::size_t>(screen.lineWidth())),
        start_(static_cast<std::size_t>(screen.cursorColumn() - 1)),
        scrolls_(screen.scrollCount()) {
    rows_.push_back(screen.cursorRow());
  }

  // The cell of character i as (row, column), opening rows below as needed.
  std::pair<int, int> place(std::size_t i) {
    const std::size_t offset = start_ + i;
    reach(offset / width_);
    return {rows_[offset / width_], static_cast<int>(offset % width_) + 1};
  }

  // Writes character i of the line.
  void draw(std::size_t i, char ch) {
    const auto [row, column] = place(i);
    if (row < 1) return;  // scrolled off the top
    screen_.setCursor(row, column);
    screen_.writeChar(ch);
    follow();
  }

  // The line end after a line of length characters.
  void finish(std::size_t length) {
    const auto [row, column] = place(length);
    // When the last character filled its row, the line end has already been made.
    screen_.setCursor(row < 1 ? 1 : row, column);
    if (column != 1) screen_.lineEnd();
    follow();
  }

 private:
  // Opens rows by line ends from the last one, as printing on would.
  void reach(std::size_t row) {
    while (rows_.size() <= row) {
      screen_.setCursor(std::max(rows_.back(), 1), 1);
      screen_.lineEnd();
      follow();
      rows_.push_back(screen_.cursorRow());
    }
  }
  // Each scroll moves rows 1 to 24 up by one; row 25 stays.
  void follow() {
    for (; scrolls_ < screen_.scrollCount(); ++scrolls_)
      for (int& row : rows_)
        if (row >= 1 && row <= 24) --row;
  }

  Screen& screen_;
  std::size_t width_;
  std::size_t start_;
  long scrolls_;
  std::vector<int> rows_;  // screen row of each row of the line; 0 once scrolled away
};

bool typable(const std::string& k) { return k.size() == 1 && static_cast<unsigned char>(k[0]) >= 32 && k[0] != 127; }

std::size_t firstNonBlank(const std::string& line, std::size_t from = 0) {
  const std::size_t i = line.find_first_not_of(' ', from);
  return i == std::string::npos ? line.size() : i;
}

// One number with blanks around it, as a number field reads; an empty line is 0.
std::optional<float> toNumber(const std::string& line) {
  const std::size_t i = firstNonBlank(line);
  if (i == line.size()) return 0.0f;
  std::size_t used = 0;
  const float value = parseNumberPrefix(std::string_view(line).substr(i), &used);
  if (used == 0 || firstNonBlank(line, i + used) != line.size()) return std::nullopt;
  return value;
}

// One text field: quoted up to its closing quote, or the line up to its end; a comma outside
// the quotes would start a second value.
std::optional<std::string> toText(const std::string& line) {
  const std::size_t i = firstNonBlank(line);
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    if (close == std::string::npos) return line.substr(i + 1);
    if (line.find(',', close + 1) != std::string::npos) return std::nullopt;
    return line.substr(i + 1, close - i - 1);
  }
  if (line.find(',', i) != std::string::npos) return std::nullopt;
  std::string text = line.substr(i);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

InputLine::InputLine(Screen& screen, Keyboard& keyboard, Sound& sound)
    : screen_(screen), keyboard_(keyboard), sound_(sound) {}

std::string InputLine::inputText() {
  for (;;) {
    if (auto text = toText(editLine())) return *text;
    redoFromStart();
  }
}

float InputLine::inputNumber() {
  for (;;) {
    if (auto number = toNumber(editLine())) return *number;
    redoFromStart();
  }
}

void InputLine::redoFromStart() {
  screen_.lineEnd();
  screen_.printText("Redo from start", true);
}

std::string InputLine::editLine() {
  KeyOfferScope scope(keyboard_, KeyOffer::Line);
  screen_.printText("? ", false);
  LineLayout layout(screen_);
  Display& display = screen_.display();
  std::string line;
  std::size_t pos = 0;
  bool insert = true;
  // Redraws from character from on, blanking what a shorter line left behind.
  auto redraw = [&](std::size_t from, std::size_t oldLength) {
    for (std::size_t i = from; i < std::max(line.size(), oldLength); ++i)
      layout.draw(i, i < line.size() ? line[i] : ' ');
  };
  for (;;) {
    const auto [row, column] = layout.place(pos);
    display.cursorShown = true;
    display.cursorRow = row;
    display.cursorColumn = column;
    display.cursorColour = static_cast<std::uint8_t>(screen_.textColour());
    display.touch();

    const std::string k = keyboard_.pollKey();
    if (k.empty()) continue;
    const std::size_t oldLength = line.size();
    if (k == key::enter) {
      break;
    } else if (typable(k)) {
      if (insert || pos == line.size()) {
        if (line.size() >= kMaxLength) {
          sound_.tone(kBeepHz, kBeepTicks);
          continue;
        }
        line.insert(pos, 1, k[0]);
      } else {
        line[pos] = k[0];
      }
      redraw(pos, oldLength);
      ++pos;
    } else if (k == key::backspace) {
      if (pos == 0) continue;
      line.erase(--pos, 1);
      redraw(pos, oldLength);
    } else if (k == key::del) {
      if (pos == line.size()) continue;
      line.erase(pos, 1);
      redraw(pos, oldLength);
    } else if (k == key::esc) {
      line.clear();
      pos = 0;
      redraw(0, oldLength);
    } else if (k == key::left) {
      if (pos > 0) --pos;
    } else if (k == key::right) {
      if (pos < line.size()) ++pos;
    } else if (k == key::home) {
      pos = 0;
    } else if (k == key::end) {
      pos = line.size();
    } else if (k == key::ins) {
      insert = !insert;
    }
  }
  layout.finish(line.size());
  display.cursorShown = false;
  display.touch();
  return line;
}

}  // namespace tb

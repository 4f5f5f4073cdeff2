#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "platform/platform.h"
#include "platform/run_script.h"
#include "platform/text_reader.h"

namespace {

// A program that asks one question on the text screen (80 columns) or the graphics screen
// (40 columns), fed by a script of keys.
struct Asker {
  explicit Asker(bool graphics = false) {
    if (graphics)
      p.screen.setGraphicsScreen();
    else
      p.screen.setTextScreen();
  }
  // Quick keys; the run ends a while after the last one, so beeps may hold the program up.
  void type(std::string_view keys) { tb::loadScript(host, "{gap 0.001}" + std::string(keys) + "{wait 5}", "."); }
  // Row r of the screen without its trailing blanks.
  std::string row(int r) const {
    std::string text = tb::readScreenText(p.display)[static_cast<std::size_t>(r - 1)];
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  int redos() const {
    int n = 0;
    for (int r = 1; r <= 25; ++r) n += row(r) == "Redo from start";
    return n;
  }
  tb::HeadlessHost host;
  tb::Platform p{host};
};

// One answer typed as keys, what the input line gives for it, and how often it asked again.
template <class Value>
struct Answer {
  const char* keys;
  Value value;
  int redos;
};

template <class Value, class Ask>
void expectAnswers(const std::vector<Answer<Value>>& answers, Ask ask) {
  for (const auto& c : answers) {
    Asker a;
    a.type(c.keys);
    EXPECT_EQ(ask(a.p.input), c.value) << c.keys;
    EXPECT_EQ(a.redos(), c.redos) << c.keys;
  }
}

TEST(InputLine, Numbers) {
  expectAnswers<float>(
      {
          {"7{Enter}", 7, 0},
          {"{Enter}", 0, 0},
          {"   {Enter}", 0, 0},
          {"  42  {Enter}", 42, 0},
          {"-1.5{Enter}", -1.5f, 0},
          {"&H1F{Enter}", 31, 0},
          {"abc{Enter}7{Enter}", 7, 1},
          {"1,2{Enter}3{Enter}", 3, 1},
          {"12x{Enter}1 2{Enter}\"5\"{Enter}9{Enter}", 9, 3},
          // Beyond single precision, as a number field reads: the largest number of its sign.
          {"1E39{Enter}", 3.4028235e38f, 0},
          {" -1E99 {Enter}", -3.4028235e38f, 0},
          {"1E-99{Enter}", 0, 0},
      },
      [](tb::InputLine& input) { return input.inputNumber(); });
}

TEST(InputLine, Texts) {
  expectAnswers<std::string>(
      {
          {"abc{Enter}", "abc", 0},
          {"{Enter}", "", 0},
          {"  Pim  {Enter}", "Pim", 0},
          {"\"a, b\"{Enter}", "a, b", 0},
          {"  \" x \"  {Enter}", " x ", 0},
          {"\"open{Enter}", "open", 0},
          {"a,b{Enter}ok{Enter}", "ok", 1},
          // One field, as a text field reads: the quoted text; only a comma outside the quotes
          // is a second value.
          {"\"a\"b{Enter}", "a", 0},
          {"\"x\" , y{Enter}z{Enter}", "z", 1},
          {"\"x\"y,z{Enter}\"p,q\"{Enter}", "p,q", 1},
      },
      [](tb::InputLine& input) { return input.inputText(); });
}

TEST(InputLine, EditingKeys) {
  struct Case {
    const char* keys;
    const char* value;
  };
  // clang-format off
  const Case cases[] = {
      {"abc{Left}{Left}X{Enter}", "aXbc"},
      {"abc{Home}{Ins}XY{Enter}", "XYc"},
      {"ab{Ins}{Left}XYZ{Enter}", "aXYZ"},  // overwriting past the end appends
      {"ab{Ins}{Ins}{Home}X{Enter}", "Xab"},
      {"abc{Home}{Del}{Enter}", "bc"},
      {"abc{End}{Del}{Enter}", "abc"},
      {"abc{Backspace}{Enter}", "ab"},
      {"abc{Left}{Backspace}{Enter}", "ac"},
      {"abc{Home}{Backspace}{Enter}", "abc"},
      {"abc{Home}{Left}{Right}{End}{Right}d{Enter}", "abcd"},
      {"ab{Esc}cd{Enter}", "cd"},
      {"a{Up}{Down}{Tab}b{Enter}", "ab"},
  };
  // clang-format on
  for (const auto& c : cases) {
    Asker a;
    a.type(c.keys);
    EXPECT_EQ(a.p.input.inputText(), c.value) << c.keys;
    EXPECT_EQ(a.row(1), std::string("? ") + c.value) << c.keys;  // the screen shows the line
    EXPECT_EQ(a.p.screen.cursorRow(), 2);
    EXPECT_EQ(a.p.screen.cursorColumn(), 1);
  }
}

TEST(InputLine, RefusesA256thCharacterWithABeep) {
  Asker a;
  const std::string full(255, 'x');
  a.type(full + "yz{Home}{Ins}W{Enter}");  // overwriting keeps the length: no beep
  const std::string value = a.p.input.inputText();
  EXPECT_EQ(value, "W" + full.substr(1));
  const auto tones = a.host.sounds();
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_GT(tones[0].freq, 0);
  EXPECT_LT(tones[0].duration, 0.5);
}

TEST(InputLine, RedoFromStartLayout) {
  Asker a(true);
  a.p.screen.locate(3, 5);
  a.type("abc{Enter}7{Enter}");
  EXPECT_EQ(a.p.input.inputNumber(), 7);
  EXPECT_EQ(a.row(3), "    ? abc");
  EXPECT_EQ(a.row(4), "");
  EXPECT_EQ(a.row(5), "Redo from start");
  EXPECT_EQ(a.row(6), "? 7");
  EXPECT_EQ(a.p.screen.cursorRow(), 7);
  EXPECT_EQ(a.p.screen.cursorColumn(), 1);
}

// Types a line of 100 letters, edited across its rows (an X put in front, the last letter taken
// away), checks the text it gives and returns the line as it stands on the screen.
std::string typeLongLine(Asker& a) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += static_cast<char>('a' + i % 26);
  a.type(text + "{Home}X{End}{Backspace}{Enter}");
  const std::string expected = "X" + text.substr(0, 99);
  EXPECT_EQ(a.p.input.inputText(), expected);
  return "? " + expected;
}

TEST(InputLine, LongLineWrapsScrollsAndEditsAcrossRows) {
  Asker a;
  a.p.screen.locate(24, 1);
  const std::string shown = typeLongLine(a);
  EXPECT_EQ(a.row(22), shown.substr(0, 80));  // scrolled up twice: once by the line, once by Enter
  EXPECT_EQ(a.row(23), shown.substr(80));
  EXPECT_EQ(a.row(24), "");
  EXPECT_EQ(a.p.screen.cursorRow(), 24);
}

// Row 25 lies outside the scroll window: a line begun there keeps its first row on row 25,
// and each line end from row 25 or 24 scrolls rows 1 to 24 up, so the rest of the line goes on
// at row 24 and climbs with every further row.
TEST(InputLine, ALineBegunOnRow25GoesOnAtRow24) {
  for (bool graphics : {false, true}) {
    SCOPED_TRACE(graphics ? "graphics screen" : "text screen");
    Asker a(graphics);
    const std::size_t width = graphics ? 40 : 80;
    a.p.screen.locate(5, 1);
    a.p.screen.printText("above", false);
    a.p.screen.locate(25, 1);
    const std::string shown = typeLongLine(a);
    EXPECT_EQ(a.row(25), shown.substr(0, width));
    if (graphics) {  // 38, 40 and 22 characters: two rows opened, then the line end
      EXPECT_EQ(a.row(22), shown.substr(40, 40));
      EXPECT_EQ(a.row(23), shown.substr(80));
      EXPECT_EQ(a.row(2), "above");
    } else {  // 78 and 22 characters: one row opened, then the line end
      EXPECT_EQ(a.row(23), shown.substr(80));
      EXPECT_EQ(a.row(3), "above");
    }
    EXPECT_EQ(a.row(24), "");
    EXPECT_EQ(a.p.screen.cursorRow(), 24);
    EXPECT_EQ(a.p.screen.cursorColumn(), 1);
  }
}

TEST(InputLine, LineFillingItsRowEndsWithoutAnEmptyRow) {
  Asker a;
  a.type(std::string(78, 'q') + "{Enter}");
  a.p.input.inputText();
  EXPECT_EQ(a.row(1), "? " + std::string(78, 'q'));
  EXPECT_EQ(a.p.screen.cursorRow(), 2);
  EXPECT_EQ(a.p.screen.cursorColumn(), 1);
}

TEST(InputLine, ShowsItsCursorWhileEditing) {
  Asker a(true);
  a.p.screen.setTextColour(14);
  tb::Display seen;
  a.host.actAt(0.0015, [&] { seen = a.p.display; });  // after "ab", before Left
  a.type("ab{Left}{Wait 0.01}{Enter}");
  a.p.input.inputText();
  EXPECT_TRUE(seen.cursorShown);
  EXPECT_EQ(seen.cursorRow, 1);
  EXPECT_EQ(seen.cursorColumn, 5);
  EXPECT_EQ(seen.cursorColour, 14);
  EXPECT_FALSE(a.p.display.cursorShown);
}

}  // namespace

// The input line: "? ", a line edited with the keys until Enter, read as a number or a text
// field; a line that is neither says "Redo from start" and is asked for again.
#pragma once
#include <cstddef>
#include <string>

namespace tb {

class Keyboard;
class Screen;
class Sound;

class InputLine {
 public:
  InputLine(Screen& screen, Keyboard& keyboard, Sound& sound);
  // Reads one text field as readText reads it.
  std::string inputText();
  // Reads one number as readNumber reads it; an empty line gives 0.
  float inputNumber();

  static constexpr std::size_t kMaxLength = 255;

 private:
  // Prints "? " and lets the player edit a line until Enter; ends with a line end.
  std::string editLine();
  // The bad line's message, after which the question is asked again.
  void redoFromStart();
  Screen& screen_;
  Keyboard& keyboard_;
  Sound& sound_;
};

}  // namespace tb

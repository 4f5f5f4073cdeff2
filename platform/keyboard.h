// The keyboard: polling for key strings, the key helpers and the edited input line.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/host.h"

namespace tb {

class Screen;
class Sound;

// Key strings: "" (no key), one character, or "\0" + scan character for extended keys.
namespace key {
inline const std::string enter = "\r";
inline const std::string esc = "\x1b";
inline const std::string backspace = "\b";
inline const std::string tab = "\t";
inline std::string extended(char scan) { return std::string(1, '\0') + scan; }
inline const std::string up = extended('H');
inline const std::string down = extended('P');
inline const std::string left = extended('K');
inline const std::string right = extended('M');
inline const std::string home = extended('G');
inline const std::string end = extended('O');
inline const std::string pageUp = extended('I');
inline const std::string pageDown = extended('Q');
inline const std::string ins = extended('R');
inline const std::string del = extended('S');
// F1 to F10 are scan codes 59 to 68.
inline std::string function(int n) { return extended(static_cast<char>(58 + n)); }
}  // namespace key

// The second character of a key string, or "" when it has fewer than two.
std::string scanOf(const std::string& key);
// The key string with its letters in capitals.
std::string upper(const std::string& text);

class Keyboard {
 public:
  explicit Keyboard(Host& host);

  // One pass of a polling loop: the oldest key string, or "" (never waits).
  std::string pollKey();
  // 30 polls whose keys are discarded, so keys typed ahead never end a wait.
  void flushKeys();
  // Polls until a key arrives; that key is discarded.
  void waitForKey();
  // Moves keys typed on the host into the buffer (15 keys, as the BIOS held; more are dropped).
  void collect();
  // Empties the buffer and the host's pending keys.
  void discardPending();

  static constexpr std::size_t kBufferSize = 15;

 private:
  Host& host_;
  std::deque<std::string> buffer_;
  std::vector<std::string> incoming_;
};

// The input line: "? ", editing, Enter; converts or says "Redo from start" and asks again.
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

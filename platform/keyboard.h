// The keyboard: polling for key strings (and the mouse events that come between them), the
// key helpers and the edited input line.
#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/mouse.h"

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
// Ctrl with a letter, [, \ or ] gives its control code, as on a PC: Ctrl+Z is character 26.
inline std::string control(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
}  // namespace key

// One thing read from the buffer: a key string, or a mouse event in its place.
struct InputEvent {
  std::string key;  // "" for a mouse event, or when nothing was waiting
  std::optional<MouseEvent> mouse;
  // A key, or a mouse button pressed: what ends a wait for "a key".
  bool endsWait() const { return !key.empty() || (mouse && mouse->kind == MouseEvent::Kind::Press); }
};

// The second character of a key string, or "" when it has fewer than two.
std::string scanOf(const std::string& key);
// The key string with its letters in capitals.
std::string upper(const std::string& text);

class Keyboard {
 public:
  explicit Keyboard(Host& host);

  // One pass of a polling loop: the oldest key string, or "" (never waits). Mouse events
  // ahead of the key are dropped: a screen that reads keys alone ignores the mouse.
  std::string pollKey();
  // One pass of a polling loop for a screen that takes the mouse too: the oldest key string
  // or mouse event, or nothing.
  InputEvent pollInput();
  // 30 polls whose keys and mouse events are discarded, so nothing typed or clicked ahead
  // ends a wait.
  void flushKeys();
  // Polls until a key arrives or a mouse button is pressed; that key or press is discarded.
  void waitForKey();
  // Moves keys typed on the host into the buffer (15 keys, as the BIOS held; more are dropped),
  // and its mouse events (kMouseBufferSize of them; motion joins the motion before it).
  void collect();
  // Empties the buffer and the host's pending keys and mouse events.
  void discardPending();

  static constexpr std::size_t kBufferSize = 15;
  static constexpr std::size_t kMouseBufferSize = 64;

 private:
  Host& host_;
  std::deque<InputEvent> buffer_;  // keys and mouse events, oldest first
  std::size_t keysBuffered_ = 0;
  std::vector<std::string> incoming_;
  std::vector<MouseEvent> incomingMouse_;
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

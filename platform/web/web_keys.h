// What a browser's keydown means to the web host: a key string for the program, a host key,
// or a key left to the browser. Only the standard library here, so the tests check it natively.
#pragma once
#include <string>

#include "platform/keys.h"

namespace tb {

struct WebKey {
  enum Kind { Browser, Program, FullScreen, Shot, Mute };
  Kind kind = Browser;
  std::string text;  // the key string, for Program
};

// Reads one keydown: key and code are KeyboardEvent.key and .code (code stands in for a key the
// browser could not name). Keys the browser would use itself (arrows, Tab, Backspace, F1 to F10,
// Space, Enter) go to the program; combinations with Ctrl, Alt or the system key that the
// programs never see (Alt+Left, ...) stay the browser's, and so do Ctrl+R and F5 where
// browserReloads (the game's page, which takes neither: they reload it as any page; the editor
// takes both, for its rectangle and its mirror). A keypad without Num Lock already reports the
// cursor keys in key.
inline WebKey readWebKey(std::string key, const std::string& code, bool ctrl, bool alt, bool shift, bool meta,
                         bool browserReloads = false) {
  if (key.empty() || key == "Unidentified") key = code;
  auto program = [](std::string text) { return WebKey{WebKey::Program, std::move(text)}; };
  if (key == "F11" || (alt && key == "Enter")) return {WebKey::FullScreen, ""};
  if (ctrl && key == "F5") return {WebKey::Shot, ""};
  if (ctrl && key == "F8") return {WebKey::Mute, ""};
  if (meta) return {};
  if (browserReloads && ctrl && !alt && (key == "r" || key == "R")) return {};
  if (browserReloads && !ctrl && !alt && key == "F5") return {};
  // AltGr arrives as Ctrl+Alt on some systems and types a character.
  const bool altGr = ctrl && alt;
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
    const char c = key[0];
    // Ctrl with a letter, [, \ or ] gives its control code, as in the window; with Shift it
    // stays the browser's (its developer tools and the like).
    if (ctrl && !alt && !shift && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '[' || c == '\\' ||
                                   c == ']'))
      return program(key::control(c));
    if ((ctrl || alt) && !altGr) return {};
    return program(key);
  }
  // Ctrl with an arrow has codes of its own, as on a PC.
  if (ctrl && !alt && !shift && !meta) {
    if (key == "ArrowUp") return program(key::ctrlUp);
    if (key == "ArrowDown") return program(key::ctrlDown);
    if (key == "ArrowLeft") return program(key::ctrlLeft);
    if (key == "ArrowRight") return program(key::ctrlRight);
  }
  if (ctrl || alt) return {};
  if (key == "Enter") return program(key::enter);
  if (key == "Escape") return program(key::esc);
  if (key == "Backspace") return program(key::backspace);
  if (key == "Tab") return program(shift ? key::shiftTab : key::tab);
  if (key == "ArrowUp") return program(key::up);
  if (key == "ArrowDown") return program(key::down);
  if (key == "ArrowLeft") return program(key::left);
  if (key == "ArrowRight") return program(key::right);
  if (key == "Home") return program(key::home);
  if (key == "End") return program(key::end);
  if (key == "PageUp") return program(key::pageUp);
  if (key == "PageDown") return program(key::pageDown);
  if (key == "Insert") return program(key::ins);
  if (key == "Delete") return program(key::del);
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
    int n = 0;
    for (std::size_t i = 1; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') return {};
      n = n * 10 + (key[i] - '0');
    }
    if (n >= 1 && n <= 10) return program(key::function(n));
  }
  return {};
}

// The key string of a key the page sends by name (its on-screen keys): "enter", "esc",
// "backspace", "up", "down", "left", "right", "pgup", "pgdn", "f1" to "f10", "ctrl-X" for a
// letter X, or one printable character as it is; "" for any other name.
inline std::string keyByName(const std::string& name) {
  if (name.size() == 1 && name[0] >= 32 && name[0] <= 126) return name;
  if (name == "enter") return key::enter;
  if (name == "esc") return key::esc;
  if (name == "backspace") return key::backspace;
  if (name == "up") return key::up;
  if (name == "down") return key::down;
  if (name == "left") return key::left;
  if (name == "right") return key::right;
  if (name == "pgup") return key::pageUp;
  if (name == "pgdn") return key::pageDown;
  if (name.size() == 6 && name.compare(0, 5, "ctrl-") == 0) {
    const char c = name[5];
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return key::control(c);
    return "";
  }
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9') return "";
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 10) return key::function(n);
  }
  return "";
}

}  // namespace tb

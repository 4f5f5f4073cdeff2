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
  const NamedKey* named = keyOfBrowser(key);
  switch (hostKey(named, ctrl, alt)) {
    case HostKey::FullScreen: return {WebKey::FullScreen, ""};
    case HostKey::Shot: return {WebKey::Shot, ""};
    case HostKey::Mute: return {WebKey::Mute, ""};
    case HostKey::None: break;
  }
  if (meta) return {};
  if (browserReloads && ctrl && !alt && (key == "r" || key == "R")) return {};
  if (browserReloads && !ctrl && !alt && key == "F5") return {};
  // AltGr arrives as Ctrl+Alt on some systems and types a character.
  const bool altGr = ctrl && alt;
  if (key.size() == 1 && key[0] >= 32 && key[0] <= 126) {
    const char c = key[0];
    // Ctrl with a letter, [, \ or ] gives its control code, as in the window; with Shift it
    // stays the browser's (its developer tools and the like).
    if (ctrl && !alt && !shift && key::hasControlCode(c)) return program(key::control(c));
    if ((ctrl || alt) && !altGr) return {};
    return program(key);
  }
  if (named == nullptr) return {};
  // Ctrl with an arrow has codes of its own, as on a PC; other combinations with Ctrl or Alt
  // are the browser's.
  if (ctrl && !alt && !shift && named->ctrled) return program(named->text(false, true));
  if (ctrl || alt) return {};
  return program(named->text(shift, false));
}

// The key string of a key the page sends by name (its on-screen keys): a name of kNamedKeys
// ("enter", "pgup", "f1", in any case), "ctrl-X" for a letter, [, \ or ] X, or one printable
// character as it is; "" for any other name.
inline std::string keyByName(const std::string& name) {
  if (name.size() == 1 && name[0] >= 32 && name[0] <= 126) return name;
  if (name.size() == 6 && name.compare(0, 5, "ctrl-") == 0)
    return key::hasControlCode(name[5]) ? key::control(name[5]) : "";
  const NamedKey* named = keyNamed(name);
  return named ? named->text() : "";
}

}  // namespace tb

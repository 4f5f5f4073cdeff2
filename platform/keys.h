// The names of the keys: a key string, as pollKey returns it, is "" (no key), one character,
// or character 0 followed by the scan code of an extended key. The programs compare keys by
// these names, never by their codes.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>

namespace tb {

// The scan codes of the extended keys the programs and hosts know.
namespace scan {
constexpr char up = 'H';
constexpr char down = 'P';
constexpr char left = 'K';
constexpr char right = 'M';
constexpr char home = 'G';
constexpr char end = 'O';
constexpr char pageUp = 'I';
constexpr char pageDown = 'Q';
constexpr char ins = 'R';
constexpr char del = 'S';
constexpr char shiftTab = 15;
// Ctrl with an arrow, which a PC keyboard gave codes of their own.
constexpr char ctrlLeft = 's';
constexpr char ctrlRight = 't';
constexpr char ctrlUp = static_cast<char>(0x8D);
constexpr char ctrlDown = static_cast<char>(0x91);
constexpr char f1 = 59;  // F1 to F10 are 59 to 68
}  // namespace scan

namespace key {
inline const std::string enter = "\r";
inline const std::string esc = "\x1b";
inline const std::string backspace = "\b";
inline const std::string tab = "\t";
// The key string of the extended key with this scan code.
inline std::string extended(char scanCode) { return std::string(1, '\0') + scanCode; }
inline const std::string up = extended(scan::up);
inline const std::string down = extended(scan::down);
inline const std::string left = extended(scan::left);
inline const std::string right = extended(scan::right);
inline const std::string home = extended(scan::home);
inline const std::string end = extended(scan::end);
inline const std::string pageUp = extended(scan::pageUp);
inline const std::string pageDown = extended(scan::pageDown);
inline const std::string ins = extended(scan::ins);
inline const std::string del = extended(scan::del);
inline const std::string shiftTab = extended(scan::shiftTab);
inline const std::string ctrlLeft = extended(scan::ctrlLeft);
inline const std::string ctrlRight = extended(scan::ctrlRight);
inline const std::string ctrlUp = extended(scan::ctrlUp);
inline const std::string ctrlDown = extended(scan::ctrlDown);
// F1 to F10.
inline std::string function(int n) { return extended(static_cast<char>(scan::f1 + n - 1)); }
// Ctrl with a letter, [, \ or ] gives its control code, as on a PC: Ctrl+Z is character 26.
inline bool hasControlCode(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '[' || c == '\\' || c == ']';
}
inline std::string control(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
}  // namespace key

// A key without a character of its own, as every host knows it: its name (as a tbrun script
// writes it between braces and the window test calls it), its key string alone, with Shift and
// with Ctrl, what a browser calls it (KeyboardEvent.key) and its X key name (the window test
// types by it). The window host's names are in platform/sdl/sdl_keys.h.
struct NamedKey {
  const char* name;
  char character;  // its character, or 0 for an extended key
  char scanCode;   // an extended key's scan code; neither: a host's own key, never the program's
  char shifted;    // the scan code it has with Shift, or 0 where Shift changes nothing
  char ctrled;     // the scan code it has with Ctrl, or 0 where Ctrl changes nothing
  const char* browser;
  const char* x;

  // The key string the program sees, "" for a host's own key. Ctrl comes before Shift.
  std::string text(bool shift = false, bool ctrl = false) const {
    if (ctrl && ctrled) return key::extended(ctrled);
    if (shift && shifted) return key::extended(shifted);
    if (character) return std::string(1, character);
    return scanCode ? key::extended(scanCode) : "";
  }
};

// clang-format off
inline constexpr NamedKey kNamedKeys[] = {
    {"Enter", '\r', 0, 0, 0, "Enter", "Return"},
    {"Esc", '\x1b', 0, 0, 0, "Escape", "Escape"},
    {"Backspace", '\b', 0, 0, 0, "Backspace", "BackSpace"},
    {"Tab", '\t', 0, scan::shiftTab, 0, "Tab", "Tab"},
    {"Up", 0, scan::up, 0, scan::ctrlUp, "ArrowUp", "Up"},
    {"Down", 0, scan::down, 0, scan::ctrlDown, "ArrowDown", "Down"},
    {"Left", 0, scan::left, 0, scan::ctrlLeft, "ArrowLeft", "Left"},
    {"Right", 0, scan::right, 0, scan::ctrlRight, "ArrowRight", "Right"},
    {"Home", 0, scan::home, 0, 0, "Home", "Home"},
    {"End", 0, scan::end, 0, 0, "End", "End"},
    {"PgUp", 0, scan::pageUp, 0, 0, "PageUp", "Page_Up"},
    {"PgDn", 0, scan::pageDown, 0, 0, "PageDown", "Page_Down"},
    {"Ins", 0, scan::ins, 0, 0, "Insert", "Insert"},
    {"Del", 0, scan::del, 0, 0, "Delete", "Delete"},
    {"F1", 0, scan::f1, 0, 0, "F1", "F1"},
    {"F2", 0, scan::f1 + 1, 0, 0, "F2", "F2"},
    {"F3", 0, scan::f1 + 2, 0, 0, "F3", "F3"},
    {"F4", 0, scan::f1 + 3, 0, 0, "F4", "F4"},
    {"F5", 0, scan::f1 + 4, 0, 0, "F5", "F5"},
    {"F6", 0, scan::f1 + 5, 0, 0, "F6", "F6"},
    {"F7", 0, scan::f1 + 6, 0, 0, "F7", "F7"},
    {"F8", 0, scan::f1 + 7, 0, 0, "F8", "F8"},
    {"F9", 0, scan::f1 + 8, 0, 0, "F9", "F9"},
    {"F10", 0, scan::f1 + 9, 0, 0, "F10", "F10"},
    {"F11", 0, 0, 0, 0, "F11", "F11"},
};
// clang-format on

// The key of that name, in any case ("pgup" is PgUp), or nullptr.
inline const NamedKey* keyNamed(std::string_view name) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (const NamedKey& k : kNamedKeys) {
    const std::string_view n = k.name;
    if (n.size() == name.size() &&
        std::equal(n.begin(), n.end(), name.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
      return &k;
  }
  return nullptr;
}

// The key a browser calls so (KeyboardEvent.key), or nullptr.
inline const NamedKey* keyOfBrowser(std::string_view browserName) {
  for (const NamedKey& k : kNamedKeys)
    if (browserName == k.browser) return &k;
  return nullptr;
}

// The hosts' own keys, which the programs never see: F11 or Alt+Enter switches full screen,
// Ctrl+F5 saves a screenshot, Ctrl+F8 mutes the sound.
enum class HostKey { None, FullScreen, Shot, Mute };
inline HostKey hostKey(const NamedKey* k, bool ctrl, bool alt) {
  if (k == nullptr) return HostKey::None;
  const std::string_view name = k->name;
  if (name == "F11" || (alt && name == "Enter")) return HostKey::FullScreen;
  if (ctrl && name == "F5") return HostKey::Shot;
  if (ctrl && name == "F8") return HostKey::Mute;
  return HostKey::None;
}

// The step of a cursor that an arrow key moves: Up (0, −1), Down (0, 1), Left (−1, 0),
// Right (1, 0); no step for any other key.
struct ArrowStep {
  int dx = 0;
  int dy = 0;
  explicit operator bool() const { return dx != 0 || dy != 0; }
};
inline ArrowStep arrowStep(const std::string& k) {
  if (k == key::up) return {0, -1};
  if (k == key::down) return {0, 1};
  if (k == key::left) return {-1, 0};
  if (k == key::right) return {1, 0};
  return {};
}

}  // namespace tb

// The names of the keys: a key string, as pollKey returns it, is "" (no key), one character,
// or character 0 followed by the scan code of an extended key. The programs compare keys by
// these names, never by their codes.
#pragma once
#include <string>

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
inline std::string control(char letter) { return std::string(1, static_cast<char>(letter & 0x1F)); }
}  // namespace key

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

// ASCII letter case, as DOS compared names, keys and commands: only a to z and A to Z change,
// whatever the locale.
#pragma once
#include <string>
#include <string_view>

namespace tb {

// The character in capitals when it is one of a to z.
constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
// The character in small letters when it is one of A to Z.
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The text with its letters in capitals (a key string, a name, a command).
inline std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

// The text with its letters in small letters.
inline std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

}  // namespace tb

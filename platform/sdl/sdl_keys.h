// What a key of the window means: a key string for the program, a host key, or nothing. Only
// SDL's types and constants here, so the tests check it without a window.
#pragma once
#include <SDL_keyboard.h>

#include <string>
#include <vector>

#include "platform/keys.h"

namespace tb {

// SDL's keycodes of the keys of kNamedKeys, by name.
struct SdlKeyName {
  SDL_Keycode sym;
  const char* name;
};
// clang-format off
inline constexpr SdlKeyName kSdlKeys[] = {
    {SDLK_RETURN, "Enter"}, {SDLK_KP_ENTER, "Enter"}, {SDLK_ESCAPE, "Esc"}, {SDLK_BACKSPACE, "Backspace"},
    {SDLK_TAB, "Tab"},      {SDLK_UP, "Up"},          {SDLK_DOWN, "Down"},  {SDLK_LEFT, "Left"},
    {SDLK_RIGHT, "Right"},  {SDLK_HOME, "Home"},      {SDLK_END, "End"},    {SDLK_PAGEUP, "PgUp"},
    {SDLK_PAGEDOWN, "PgDn"}, {SDLK_INSERT, "Ins"},    {SDLK_DELETE, "Del"}, {SDLK_F1, "F1"},
    {SDLK_F2, "F2"},        {SDLK_F3, "F3"},          {SDLK_F4, "F4"},      {SDLK_F5, "F5"},
    {SDLK_F6, "F6"},        {SDLK_F7, "F7"},          {SDLK_F8, "F8"},      {SDLK_F9, "F9"},
    {SDLK_F10, "F10"},      {SDLK_F11, "F11"},
};
// clang-format on

// Without Num Lock the keypad is the cursor block, as on a PC: its keys by place.
struct SdlPadKey {
  SDL_Scancode place;
  const char* name;
};
// clang-format off
inline constexpr SdlPadKey kSdlKeypad[] = {
    {SDL_SCANCODE_KP_8, "Up"},    {SDL_SCANCODE_KP_2, "Down"}, {SDL_SCANCODE_KP_4, "Left"},
    {SDL_SCANCODE_KP_6, "Right"}, {SDL_SCANCODE_KP_7, "Home"}, {SDL_SCANCODE_KP_1, "End"},
    {SDL_SCANCODE_KP_9, "PgUp"},  {SDL_SCANCODE_KP_3, "PgDn"}, {SDL_SCANCODE_KP_0, "Ins"},
    {SDL_SCANCODE_KP_PERIOD, "Del"},
};
// clang-format on

struct SdlKey {
  HostKey host = HostKey::None;
  std::string text;  // the key string for the program, "" for none
};

// Reads one key press. Printable characters come from text input instead (sdlTextKeys); Ctrl
// with a letter, [, \ or ] gives its control code, as a PC keyboard did (text input has none),
// but with Alt too it is AltGr, which types a character of its own.
inline SdlKey readSdlKey(SDL_Keycode sym, SDL_Scancode place, Uint16 mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool alt = (mod & KMOD_ALT) != 0;
  const NamedKey* named = nullptr;
  for (const SdlKeyName& k : kSdlKeys)
    if (k.sym == sym) named = keyNamed(k.name);
  if (const HostKey host = hostKey(named, ctrl, alt); host != HostKey::None) return {host, ""};
  if (named && !named->text().empty()) return {HostKey::None, named->text(shift, ctrl)};
  if ((mod & KMOD_NUM) == 0)
    for (const SdlPadKey& k : kSdlKeypad)
      if (k.place == place) return {HostKey::None, keyNamed(k.name)->text()};
  if (ctrl && !alt && sym >= 0 && sym < 128 && key::hasControlCode(static_cast<char>(sym)))
    return {HostKey::None, key::control(static_cast<char>(sym))};
  return {};
}

// The keys of a text input event: each printable ASCII character of text, one key each.
inline std::vector<std::string> sdlTextKeys(const char* text) {
  std::vector<std::string> keys;
  for (const char* c = text; *c; ++c)
    if (*c >= 32 && *c <= 126) keys.emplace_back(1, *c);
  return keys;
}

}  // namespace tb

// The window's keys as key strings and host keys, checked without a window; and the keys the
// window test types through the X server, checked against what its tbrun scripts type.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/headless_host.h"
#include "platform/keys.h"
#include "platform/run_script.h"
#include "platform/sdl/sdl_keys.h"

namespace {

using tb::HostKey;
using tb::key::extended;

struct SdlCase {
  SDL_Keycode sym;
  SDL_Scancode place;
  Uint16 mod;
  HostKey host;
  std::string text;
};

TEST(SdlKeys, KeyPressesAsKeyStringsOrHostKeys) {
  const SDL_Scancode none = SDL_SCANCODE_UNKNOWN;
  const Uint16 num = KMOD_NUM;
  // clang-format off
  const SdlCase cases[] = {
      {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, HostKey::None, "\r"},
      {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, num, HostKey::None, "\r"},
      {SDLK_ESCAPE, none, 0, HostKey::None, "\x1b"},
      {SDLK_BACKSPACE, none, 0, HostKey::None, "\b"},
      {SDLK_TAB, none, 0, HostKey::None, "\t"},
      {SDLK_TAB, none, KMOD_LSHIFT, HostKey::None, extended(15)},
      {SDLK_UP, none, 0, HostKey::None, extended('H')},
      {SDLK_UP, none, KMOD_RSHIFT, HostKey::None, extended('H')},
      {SDLK_UP, none, KMOD_LCTRL, HostKey::None, extended(static_cast<char>(0x8D))},
      {SDLK_DOWN, none, KMOD_RCTRL, HostKey::None, extended(static_cast<char>(0x91))},
      {SDLK_LEFT, none, KMOD_LCTRL | KMOD_LSHIFT, HostKey::None, extended('s')},
      {SDLK_RIGHT, none, KMOD_LCTRL, HostKey::None, extended('t')},
      {SDLK_LEFT, none, KMOD_LALT, HostKey::None, extended('K')},
      {SDLK_HOME, none, KMOD_LCTRL, HostKey::None, extended('G')},
      {SDLK_END, none, 0, HostKey::None, extended('O')},
      {SDLK_PAGEUP, none, 0, HostKey::None, extended('I')},
      {SDLK_PAGEDOWN, none, 0, HostKey::None, extended('Q')},
      {SDLK_INSERT, none, 0, HostKey::None, extended('R')},
      {SDLK_DELETE, none, 0, HostKey::None, extended('S')},
      {SDLK_F1, none, 0, HostKey::None, extended(59)},
      {SDLK_F5, none, 0, HostKey::None, extended(63)},
      {SDLK_F8, none, KMOD_LSHIFT, HostKey::None, extended(66)},
      {SDLK_F10, none, KMOD_LCTRL, HostKey::None, extended(68)},
      {SDLK_F12, none, 0, HostKey::None, ""},
      // The keypad without Num Lock is the cursor block; with it, text input types the digits.
      {SDLK_KP_8, SDL_SCANCODE_KP_8, 0, HostKey::None, extended('H')},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_LCTRL, HostKey::None, extended('H')},
      {SDLK_KP_2, SDL_SCANCODE_KP_2, 0, HostKey::None, extended('P')},
      {SDLK_KP_4, SDL_SCANCODE_KP_4, 0, HostKey::None, extended('K')},
      {SDLK_KP_6, SDL_SCANCODE_KP_6, 0, HostKey::None, extended('M')},
      {SDLK_KP_7, SDL_SCANCODE_KP_7, 0, HostKey::None, extended('G')},
      {SDLK_KP_1, SDL_SCANCODE_KP_1, 0, HostKey::None, extended('O')},
      {SDLK_KP_9, SDL_SCANCODE_KP_9, 0, HostKey::None, extended('I')},
      {SDLK_KP_3, SDL_SCANCODE_KP_3, 0, HostKey::None, extended('Q')},
      {SDLK_KP_0, SDL_SCANCODE_KP_0, 0, HostKey::None, extended('R')},
      {SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, HostKey::None, extended('S')},
      {SDLK_KP_8, SDL_SCANCODE_KP_8, num, HostKey::None, ""},
      {SDLK_KP_5, SDL_SCANCODE_KP_5, 0, HostKey::None, ""},
      // The window's own keys.
      {SDLK_F11, none, 0, HostKey::FullScreen, ""},
      {SDLK_F11, none, KMOD_LCTRL, HostKey::FullScreen, ""},
      {SDLK_RETURN, none, KMOD_LALT, HostKey::FullScreen, ""},
      {SDLK_KP_ENTER, none, KMOD_RALT, HostKey::FullScreen, ""},
      {SDLK_F5, none, KMOD_LCTRL, HostKey::Shot, ""},
      {SDLK_F8, none, KMOD_RCTRL, HostKey::Mute, ""},
      // Ctrl with a letter, [, \ or ]: its control code, Shift or not; with Alt it is AltGr.
      {SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, HostKey::None, "\x01"},
      {SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL | KMOD_LSHIFT, HostKey::None, "\x1a"},
      {SDLK_m, SDL_SCANCODE_M, KMOD_LCTRL, HostKey::None, "\r"},
      {SDLK_LEFTBRACKET, none, KMOD_LCTRL, HostKey::None, "\x1b"},
      {SDLK_BACKSLASH, none, KMOD_LCTRL, HostKey::None, "\x1c"},
      {SDLK_RIGHTBRACKET, none, KMOD_LCTRL, HostKey::None, "\x1d"},
      {SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL | KMOD_RALT, HostKey::None, ""},
      {SDLK_1, SDL_SCANCODE_1, KMOD_LCTRL, HostKey::None, ""},
      {SDLK_a, SDL_SCANCODE_A, 0, HostKey::None, ""},  // text input types it
      {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, HostKey::None, ""},
  };
  // clang-format on
  for (const SdlCase& c : cases) {
    const tb::SdlKey k = tb::readSdlKey(c.sym, c.place, c.mod);
    EXPECT_EQ(k.host, c.host) << c.sym << " mod " << c.mod;
    EXPECT_EQ(k.text, c.text) << c.sym << " mod " << c.mod;
  }
}

TEST(SdlKeys, TextInputTypesItsPrintableCharacters) {
  EXPECT_EQ(tb::sdlTextKeys("a B~"), (std::vector<std::string>{"a", " ", "B", "~"}));
  EXPECT_EQ(tb::sdlTextKeys("\xc3\xa9z\t\x7f"), (std::vector<std::string>{"z"}));  // é, Tab, Delete are not
  EXPECT_TRUE(tb::sdlTextKeys("").empty());
}

// A name the window's lists use that the key table lacks would be no key, or worse.
TEST(SdlKeys, EveryKeyOfTheTableHasAWindowKeyAndNoOther) {
  for (const tb::SdlKeyName& k : tb::kSdlKeys) EXPECT_NE(tb::keyNamed(k.name), nullptr) << k.name;
  for (const tb::SdlPadKey& k : tb::kSdlKeypad) EXPECT_NE(tb::keyNamed(k.name), nullptr) << k.name;
  for (const tb::NamedKey& named : tb::kNamedKeys) {
    bool found = false;
    for (const tb::SdlKeyName& k : tb::kSdlKeys) found = found || std::string(k.name) == named.name;
    EXPECT_TRUE(found) << named.name;
  }
}

// The keys a tbrun script types, as the program reads them.
std::vector<std::string> typedByScript(const std::string& script) {
  tb::HeadlessHost host;
  tb::loadScript(host, script, ".");
  std::vector<std::string> keys;
  try {
    for (int i = 0; i < 1000; ++i) {
      host.pass();
      host.takeKeys(keys);
    }
  } catch (const tb::HostStop&) {}
  host.takeKeys(keys);
  return keys;
}

// What the window test types by an X key name: a key of the table by its X name, a character
// by its own name ("y", "space"), either after "ctrl+".
std::string typedByXName(std::string name) {
  const bool ctrl = name.rfind("ctrl+", 0) == 0;
  if (ctrl) name.erase(0, 5);
  for (const tb::NamedKey& k : tb::kNamedKeys)
    if (name == k.x) return k.text(false, ctrl);
  const char c = name == "space" ? ' ' : (name.size() == 1 ? name[0] : 0);
  if (c == 0 || (ctrl && !tb::key::hasControlCode(c))) return "";
  return ctrl ? tb::key::control(c) : std::string(1, c);
}

std::string pythonString(const std::string& quoted) {
  std::string out;
  for (std::size_t i = 0; i < quoted.size(); ++i)
    out += quoted[i] == '\\' && i + 1 < quoted.size() ? quoted[++i] : quoted[i];
  return out;
}

TEST(WindowTestKeys, EachTypesThroughTheXServerWhatItsScriptTypes) {
  std::ifstream in(std::string(TB_SOURCE_DIR) + "/tests/window/window_test.py");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  const std::string py = text.str();
  const std::size_t start = py.find("\nKEYS = {\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = py.find("\n}\n", start);
  ASSERT_NE(end, std::string::npos);
  std::string table = py.substr(start + 10, end - start - 10);
  table = std::regex_replace(table, std::regex("#[^\n]*"), "");

  // Each entry: "name": ("tbrun script", "X key name"); nothing else may hide in the table.
  const std::regex entry(R"re("([^"]+)": \("((?:[^"\\]|\\.)*)", "([^"]+)"\))re");
  int entries = 0;
  for (std::sregex_iterator it(table.begin(), table.end(), entry), last; it != last; ++it) {
    ++entries;
    const std::string name = (*it)[1], script = pythonString((*it)[2]), x = (*it)[3];
    const std::string typed = typedByXName(x);
    EXPECT_FALSE(typed.empty()) << name << ": no key is called " << x;
    EXPECT_EQ(typedByScript(script), std::vector<std::string>{typed}) << name;
  }
  EXPECT_GT(entries, 0);
  EXPECT_EQ(std::regex_replace(std::regex_replace(table, entry, ""), std::regex("[\\s,]"), ""), "")
      << "KEYS holds entries of another form";
}

}  // namespace

// What the browser's host takes from the page, checked without a browser: keydown events as
// key strings and host keys, and the files a program writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless_host.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/web/web_keys.h"
#include "reset/tbclear.h"
#include "tests/support.h"

namespace {

using tb::WebKey;

// One keydown as the page reports it, with the modifiers in the order readWebKey takes them, and
// the answer wanted. The text is compared for every kind, so it must be empty where the key does
// not go to the program.
struct KeyCase {
  const char* key;
  const char* code;
  bool ctrl, alt, shift, meta;
  WebKey::Kind kind;
  std::string text;
};

TEST(WebKeys, KeydownsAsKeyStringsHostKeysOrTheBrowsers) {
  // The key decides before the code: Numpad8 is an arrow or an 8 by what the key says, and the
  // code steps in where the key is "Unidentified". Ctrl with Alt still types the character given,
  // as "@" shows, while Alt alone with an arrow stays with the browser. Ctrl with a letter gives
  // its place in the alphabet: z is the 26th, hence 0x1A. Ctrl with "[" gives 0x1B, the same
  // string as Esc. Adding Shift to Ctrl hands the key back to the browser.
  const KeyCase cases[] = {
      {"a", "KeyA", false, false, false, false, WebKey::Program, "a"},
      {"A", "KeyA", false, false, true, false, WebKey::Program, "A"},
      {" ", "Space", false, false, false, false, WebKey::Program, " "},
      {"~", "Backquote", false, false, true, false, WebKey::Program, "~"},
      {"@", "KeyQ", true, true, false, false, WebKey::Program, "@"},  // AltGr on some systems
      {"Enter", "Enter", false, false, false, false, WebKey::Program, tb::key::enter},
      {"Enter", "NumpadEnter", false, false, false, false, WebKey::Program, tb::key::enter},
      {"Escape", "Escape", false, false, false, false, WebKey::Program, tb::key::esc},
      {"Backspace", "Backspace", false, false, false, false, WebKey::Program, tb::key::backspace},
      {"Tab", "Tab", false, false, false, false, WebKey::Program, tb::key::tab},
      {"Tab", "Tab", false, false, true, false, WebKey::Program, tb::key::extended(15)},
      {"ArrowUp", "ArrowUp", false, false, false, false, WebKey::Program, tb::key::up},
      {"ArrowUp", "Numpad8", false, false, false, false, WebKey::Program, tb::key::up},  // no Num Lock
      {"8", "Numpad8", false, false, false, false, WebKey::Program, "8"},
      {"ArrowLeft", "ArrowLeft", false, false, false, false, WebKey::Program, tb::key::left},
      {"PageDown", "PageDown", false, false, false, false, WebKey::Program, tb::key::pageDown},
      {"Delete", "Delete", false, false, false, false, WebKey::Program, tb::key::del},
      {"Insert", "Insert", false, false, false, false, WebKey::Program, tb::key::ins},
      {"F1", "F1", false, false, false, false, WebKey::Program, tb::key::function(1)},
      {"F5", "F5", false, false, false, false, WebKey::Program, tb::key::function(5)},
      {"F10", "F10", false, false, false, false, WebKey::Program, tb::key::function(10)},
      {"Unidentified", "ArrowDown", false, false, false, false, WebKey::Program, tb::key::down},
      {"F11", "F11", false, false, false, false, WebKey::FullScreen, ""},
      {"Enter", "Enter", false, true, false, false, WebKey::FullScreen, ""},
      {"F5", "F5", true, false, false, false, WebKey::Shot, ""},
      {"F8", "F8", true, false, false, false, WebKey::Mute, ""},
      {"r", "KeyR", true, false, false, false, WebKey::Program, tb::key::control('r')},  // the editor's rectangle
      {"e", "KeyE", true, false, false, false, WebKey::Program, tb::key::control('e')},
      {"z", "KeyZ", true, false, false, false, WebKey::Program, std::string(1, '\x1a')},
      {"[", "BracketLeft", true, false, false, false, WebKey::Program, tb::key::esc},
      {"I", "KeyI", true, false, true, false, WebKey::Browser, ""},
      {"5", "Digit5", true, false, false, false, WebKey::Browser, ""},
      {"ArrowLeft", "ArrowLeft", false, true, false, false, WebKey::Browser, ""},
      {"ArrowRight", "ArrowRight", true, false, false, false, WebKey::Program, tb::key::extended('t')},
      {"ArrowUp", "ArrowUp", true, false, true, false, WebKey::Browser, ""},
      {"c", "KeyC", false, false, false, true, WebKey::Browser, ""},
      {"F12", "F12", false, false, false, false, WebKey::Browser, ""},
      {"Shift", "ShiftLeft", false, false, true, false, WebKey::Browser, ""},
      {"Dead", "BracketLeft", false, false, false, false, WebKey::Browser, ""},
      {"é", "Digit2", false, false, false, false, WebKey::Browser, ""},
  };
  for (const KeyCase& c : cases) {
    // The last parameter is left at its default, under which plain F5 and Ctrl+R go to the
    // program; the next test sets it.
    const WebKey k = tb::readWebKey(c.key, c.code, c.ctrl, c.alt, c.shift, c.meta);
    EXPECT_EQ(k.kind, c.kind) << c.key << " " << c.code;
    EXPECT_EQ(k.text, c.text) << c.key << " " << c.code;
  }
}

// The final true gives plain F5 and Ctrl+R to the browser and must change nothing near them: r
// without Ctrl still types, Ctrl+F5 still takes a shot and F6 still reaches the program.
TEST(WebKeys, CtrlRAndF5ReloadOnlyWhereThePageSaysSo) {
  EXPECT_EQ(tb::readWebKey("F5", "F5", false, false, false, false, true).kind, WebKey::Browser);
  EXPECT_EQ(tb::readWebKey("r", "KeyR", true, false, false, false, true).kind, WebKey::Browser);
  EXPECT_EQ(tb::readWebKey("R", "KeyR", true, false, false, false, true).kind, WebKey::Browser);  // Caps Lock
  EXPECT_EQ(tb::readWebKey("r", "KeyR", false, false, false, false, true).text, "r");
  EXPECT_EQ(tb::readWebKey("F5", "F5", true, false, false, false, true).kind, WebKey::Shot);
  EXPECT_EQ(tb::readWebKey("F6", "F6", false, false, false, false, true).text, tb::key::function(6));
}

TEST(WebKeys, OnScreenKeysByName) {
  // A single printable character stands for itself with its case kept, while longer names match in
  // either case, as "PGDN" and "ctrl-Y" show. Y is the 25th letter, hence 0x19. The whole name has
  // to fit, so "enterx" gives nothing, and the function keys run from f1 to f10, with f0 and f11
  // just outside. A name that fits no key gives an empty string.
  const std::pair<const char*, std::string> cases[] = {
      {"Y", "Y"}, {"n", "n"}, {" ", " "}, {"enter", tb::key::enter}, {"esc", tb::key::esc},
      {"backspace", tb::key::backspace}, {"up", tb::key::up}, {"down", tb::key::down}, {"left", tb::key::left},
      {"right", tb::key::right}, {"pgup", tb::key::pageUp}, {"pgdn", tb::key::pageDown},
      {"f1", tb::key::function(1)}, {"f10", tb::key::function(10)}, {"ctrl-z", std::string(1, '\x1a')},
      {"ctrl-Y", std::string(1, '\x19')}, {"f11", ""}, {"f0", ""}, {"fx", ""}, {"ctrl-1", ""}, {"", ""},
      {"\x7f", ""}, {"enterx", ""}, {"PGDN", tb::key::pageDown},
  };
  for (const auto& [name, text] : cases) EXPECT_EQ(tb::keyByName(name), text) << name;
}

// A host that notes the files the program put in place, as the browser's stores them.
class NotingHost : public tb::HeadlessHost {
 public:
  // Keeps the order of the calls and any repeats, so a file reported twice would show in the
  // comparison.
  void fileWritten(const std::string& name) override { written.push_back(name); }
  std::vector<std::string> written;
};

TEST(WebHost, EveryFileWrittenReachesTheHostOnceItIsInPlace) {
  tbtest::TempDir dir;
  NotingHost host;
  host.console = false;
  // The platform works on this host, so the host is declared first and outlives it.
  tb::Platform p(host);
  EXPECT_EQ(tb::runTbclear(p), 0);
  // Compares the whole list: the high scores come before the settings, each once, and the name of
  // a temporary file would make it fail.
  EXPECT_EQ(host.written, (std::vector<std::string>{"TBLAST.HIS", "TBLAST.DAT"}));

  // A file given up half written, and one only read, never reach it.
  host.written.clear();
  // Abandoned after one record, so the file is never put in place and there is nothing for the
  // host to store.
  p.files.openOutput("half.gfx");
  p.files.writeRecord(1.0f);
  p.files.abandon();
  // Needs the file that runTbclear wrote above. closeFile also ends a file being written, so this
  // shows that closing one opened for reading reports nothing.
  p.files.openInput("TBLAST.DAT");
  p.files.closeFile();
  EXPECT_TRUE(host.written.empty());
}

}  // namespace

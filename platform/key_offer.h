// Which keys the screen a program is on takes, for a host that offers them to press (the
// browser page's row of buttons on a phone); the programs say it, nothing in them reads it.
#pragma once

namespace tb {

enum class KeyOffer {
  None,             // nothing (a program busy with its own pictures and tones)
  AnyKey,           // a wait for any key: the intro, the pages, the endings, a report
  Menu,             // Up, Down and Enter
  OptionMenu,       // Up, Down, Left, Right and Enter
  YesNo,            // Y and N
  DefaultExternal,  // D and E
  Game,             // the arrows, Enter, T, M and Esc
  Line,             // a typed line: any character, Backspace and Enter
  Editor,           // the edit screen's commands
};

// The offer's name as the page knows it ("none", "any", "menu", "options", "yesno", "de",
// "game", "line", "editor").
constexpr const char* keyOfferName(KeyOffer offer) {
  switch (offer) {
    case KeyOffer::None: return "none";
    case KeyOffer::AnyKey: return "any";
    case KeyOffer::Menu: return "menu";
    case KeyOffer::OptionMenu: return "options";
    case KeyOffer::YesNo: return "yesno";
    case KeyOffer::DefaultExternal: return "de";
    case KeyOffer::Game: return "game";
    case KeyOffer::Line: return "line";
    case KeyOffer::Editor: return "editor";
  }
  return "none";
}

}  // namespace tb

// Placeholder until this part of the game is written.
#include "game/game.h"

namespace tb {
ScreenId playLoop(Game&) { return ScreenId::MainMenu; }
Outcome handleKey(Game&, std::string&, std::string&) { return Outcome::Continue; }
Outcome moveCursor(Game&, std::string&, std::string&, int, int) { return Outcome::Continue; }
void advanceCursorFrame(Game&) {}
void updatePanel(Game&) {}
void toggleTag(Game&) {}
Outcome uncoverSquare(Game&) { return Outcome::Continue; }
ScreenId abandonGame(Game&) { return ScreenId::MainMenu; }
}  // namespace tb

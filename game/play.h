// A game: the set-up of a new game, the play loop with its keys, clicks and status panel, the
// uncovering of squares, and giving up.
#pragma once
#include <string>

#include "game/game.h"
#include "platform/mouse.h"

namespace tb {

// The continuous-mode indicator on the status panel: a frame, and inside it a box in the
// colour of the mode. A click on the frame acts as M.
namespace indicator {
constexpr float left = 223, top = 176, right = 239, bottom = 191;  // the frame
constexpr float frameColour = 40;
constexpr float on = 40, off = 184;  // the box's colours
}  // namespace indicator
// Fills the indicator's box in colour.
void fillIndicator(Game& game, float colour);

// What a key, a click or uncovering a square led to.
enum class Outcome { Continue, Won, Lost, Abandoned };
// The screen an outcome continues in: Play while the game goes on, else Win, Lose or Abandon.
ScreenId screenFor(Outcome outcome);

// Sizes the Board from the Settings, places the mines, draws the grid and the panel; then Play.
ScreenId newGame(Game& game);
// Polls keys and clicks, animates the cursor and counts the seconds until the game ends.
ScreenId playLoop(Game& game);
// One key in play: an arrow moves the cursor, Enter uncovers, Esc gives up, M switches
// continuous mode, T tags.
Outcome handleKey(Game& game, const std::string& key);
// The mouse in play: a left click on a square moves the cursor there as one move and acts as
// Enter, a right click moves it there (uncovering nothing) and acts as T, a click on the
// continuous-mode indicator acts as M.
Outcome handleClick(Game& game, const MouseEvent& e);
// One move of the cursor by (dx, dy) within the grid, uncovering in continuous mode.
Outcome moveCursor(Game& game, int dx, int dy);
// Draws the next cursor frame and starts the countdown to the one after.
void advanceCursorFrame(Game& game);
// Spaces left, time used and the picture of the square under the cursor.
void updatePanel(Game& game);
// T: tags a hidden square or untags a tagged one, with confirmBeep.
void toggleTag(Game& game);
// Uncovers the square under the cursor: counts it off, finds a mine or shows its number.
Outcome uncoverSquare(Game& game);
// Esc: the give-up text and its falling tones, then the main menu.
ScreenId abandonGame(Game& game);

}  // namespace tb

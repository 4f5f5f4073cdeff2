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
// The mouse in play, one event at a time; a click acts on its release, on the square under the
// pointer then, and a press that leaves the board (or the indicator) first does nothing. A left
// click on a square moves the cursor there as one move and acts as Enter (on a number, as a
// chord too); a right click moves it there (uncovering nothing) and acts as T; a middle click,
// or the left and right buttons together, moves it there and chords; a left click on the
// continuous-mode indicator acts as M. While a button is held, what its release would uncover
// shows pressed.
Outcome handleClick(Game& game, const MouseEvent& e);
// A chord on the square under the cursor: when it is a number with as many tagged neighbours,
// each other hidden neighbour is uncovered as Enter on it would, in reading order (a wrong tag
// loses); otherwise nothing.
Outcome chordAtCursor(Game& game);
// Draws the cursor's square pressed again when the cursor's frame has just covered it.
void redrawPressedAtCursor(Game& game);
// F1: the keys and the mouse over the game until a key or a click; the seconds go on.
void showPlayHelp(Game& game);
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

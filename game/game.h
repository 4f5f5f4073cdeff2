// The game's program-wide state, and the loop over its screens. The game is a graph of screens
// that never return: each screen function hands back the next one, and runGame loops over them,
// so the call stack stays flat from game to game. The screens are declared by what they are:
// game/title.h, game/menus.h, game/play.h and game/endings.h.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "datafiles/grid_classes.h"
#include "datafiles/settings.h"
#include "game/board.h"
#include "game/tiles.h"
#include "platform/platform.h"

namespace tb {

enum class ScreenId {
  Intro,
  Title,
  MainMenu,
  NewGame,
  Play,
  Lose,
  Win,
  Abandon,
  Options,
  MoreOptions,
  Misc,
  ChangeGraphics,
  Quit,
  Exit
};

// The grids the game plays: the options menus keep the Settings within these limits, and
// newGame brings an edited options file within them.
constexpr int kFewestColumns = 3;
constexpr int kMostColumns = 30;
constexpr int kFewestRows = 3;
constexpr int kMostRows = 15;
constexpr int kFewestMines = 1;
// The most mines a grid holds: all but three squares, so that a game can always start.
template <class Number>
constexpr Number mostMines(Number columns, Number rows) {
  return columns * rows - 3;
}

// The GameMode of the grid the Settings ask for: a fixed grid class's when they equal its grid
// exactly, else Custom's.
float gameModeOf(const Settings& settings);

// Play state of the current game; only the next newGame replaces it.
struct PlayState {
  float cursorX = 1;
  float cursorY = 1;
  float spacesLeft = 0;
  float timeUsed = 0;
  std::string lastClockText;
  float continuousMode = 0;
  float cursorFrame = 1;
  float animationCountdown = 0;
  float gameMode = mode::Custom;
  // The grid actually played: the Settings brought within the limits above, so that an edited
  // options file cannot hang or overdraw the game.
  int columns = 10;
  int rows = 10;
  int mineCount = 10;
};

// A mouse button held on the board, followed to its release: a click acts where it is let go,
// and counts for nothing once it has left what it was pressed on.
struct BoardPress {
  enum class On { Nothing, Square, Indicator };
  bool held[3] = {};                       // left, right, middle, as pressed in this game
  On on = On::Nothing;                     // what the press is on; Nothing once it left it
  bool chord = false;                      // the middle button, or the left and the right together
  bool spent = false;                      // a chord acted with a button still held: the rest of it does nothing
  int x = 0, y = 0;                        // the square under the pointer
  std::vector<std::pair<int, int>> shown;  // squares drawn pressed
};

// The left button held in a menu, followed to its release; held on a number's half it repeats.
struct MenuPress {
  bool held = false;
  float item = 0;  // the item pressed on; 0 once the pointer left its band
  bool rightHalf = false;
  double repeatAt = 0;  // host seconds of the next step while held
  bool repeated = false;
};

struct Game {
  explicit Game(Platform& platform) : p(platform) {}
  Platform& p;
  Settings settings;
  TileSet tiles;
  Block menuBar;
  float menuPosition = 1;
  float miscPosition = 1;
  Board board;
  PlayState play;
  BoardPress boardPress;
  MenuPress menuPress;
};

// Start-up: graphics screen, seed, Settings, "MF", TileSet, menuBar. Then the intro.
void startUp(Game& game);
// Runs one screen and names the one that follows it.
ScreenId runScreen(Game& game, ScreenId screen);
// The screen loop from first until Exit (start-up already done by the caller).
void runGame(Game& game, ScreenId first);

// If soundOn is 1: tone 1000 Hz and 2000 Hz for half a tick each.
void confirmBeep(Game& game);

}  // namespace tb

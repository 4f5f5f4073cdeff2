// The game's program-wide state and its screens. The game is a graph of screens that never
// return: each screen function hands back the next one, and runGame loops over them, so the
// call stack stays flat from game to game.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/highscores.h"
#include "game/settings.h"
#include "game/tiles.h"
#include "platform/platform.h"

namespace tb {

enum class ScreenId {
  Intro, Title, MainMenu,
  NewGame, Play, Lose, Win, Abandon,
  Options, MoreOptions, Misc, ChangeGraphics, Quit,
  Exit
};

// SquareState codes.
namespace square {
constexpr float Hidden = 1;
constexpr float Empty = 3;
constexpr float Adjoining1 = 4;  // Adjoining n = n + 3
constexpr float Tagged = 12;
}  // namespace square

// GameMode values.
namespace mode {
constexpr float Custom = 1;
constexpr float Easy = 2;
constexpr float Moderate = 3;
constexpr float Hard = 4;
}  // namespace mode

// The grid of the current game: (x, y, layer) with x 0..columns, y 0..rows; layer 1 mine, 2 state.
struct Board {
  int columns = 0;
  int rows = 0;
  std::vector<float> values;
  void reset(int columnCount, int rowCount);
  float& mine(int x, int y) { return at(x, y, 1); }
  float& state(int x, int y) { return at(x, y, 2); }
  float& at(int x, int y, int layer) {
    return values[static_cast<std::size_t>((x * (rows + 1) + y) * 3 + layer)];
  }
};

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
  // The grid actually played: the Settings brought within 3..30 × 3..15 and
  // 1..columns × rows − 3 mines, so an edited options file cannot hang or overdraw the game.
  int columns = 10;
  int rows = 10;
  int mineCount = 10;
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
  // Called on every entry to the main menu (tests use it to watch the stack stay flat).
  std::function<void()> onMainMenu;
};

// The game from start-up to its end; returns the exit status.
int runTblast(Platform& platform);
// The screen loop alone (start-up already done by the caller).
void runGame(Game& game, ScreenId first);

// Start-up: graphics screen, seed, Settings, "MF", TileSet, menuBar. Then the intro.
void startUp(Game& game);

// Shared key helpers.
// If soundOn is 1: tone 1000 Hz and 2000 Hz for half a tick each.
void confirmBeep(Game& game);

// Intro and title.
ScreenId runIntro(Game& game);
ScreenId showTitleScreen(Game& game);
// Clears the screen and draws the title picture; leaves the text colour at 15.
void drawTitleArtwork(Game& game);
// Clears the screen and plots 500 grey stars.
void drawStarField(Game& game);

// Menus.
ScreenId mainMenu(Game& game);
// Puts menuBar with Xor at the row of position.
void drawMenuBar(Game& game, float position);
// Erases the bar at position, adds step, draws it at the new position.
void moveMenuBar(Game& game, float& position, float step);
// Clears the menu area (20, 86)-(299, 189).
void clearMenuArea(Game& game);
// One pass of a menu's key loop: polls once, moves the bar on Up/Down (or the wheel) within
// 1..lastPosition and returns the key string for the menu's own tests; a left click on an item
// moves the bar there and returns Enter.
std::string menuKey(Game& game, float& position, float lastPosition);
// Sub-menus: clears menuArea and prints the items at column 4 on rows 13, 15, ... in colour 15.
void printSubMenu(Game& game, const std::vector<std::string>& items);
ScreenId optionsMenu(Game& game);
ScreenId moreOptionsMenu(Game& game);
ScreenId miscMenu(Game& game);
void helpPages(Game& game);
void aboutPages(Game& game);
ScreenId changeGraphics(Game& game);
ScreenId quitScreen(Game& game);

// A game.
ScreenId newGame(Game& game);
ScreenId playLoop(Game& game);
// What uncovering a square led to.
enum class Outcome { Continue, Won, Lost, Abandoned };
// The screen an outcome continues in: Play while the game goes on, else Win, Lose or Abandon.
ScreenId screenFor(Outcome outcome);
Outcome handleKey(Game& game, std::string& key, std::string& second);
// The mouse in play: a left click on a square moves the cursor there as one move and acts as
// Enter, a right click moves it there (uncovering nothing) and acts as T, a click on the
// continuous-mode indicator acts as M.
Outcome handleClick(Game& game, const MouseEvent& e);
Outcome moveCursor(Game& game, std::string& key, std::string& second, int dx, int dy);
void advanceCursorFrame(Game& game);
void updatePanel(Game& game);
void toggleTag(Game& game);
Outcome uncoverSquare(Game& game);
ScreenId abandonGame(Game& game);
ScreenId loseGame(Game& game);
ScreenId winGame(Game& game);
// The win siren: 40 rising sweeps of 37 tones of 0.05 ticks, about four seconds.
void playWinSiren(Game& game);
// The colour rule of the corner fans.
struct FanColours {
  bool random = false;
  float start = 17, low = 16, high = 31;
};
void drawCornerFans(Game& game, const FanColours& rule);
void drawGreyFrame(Game& game);

// High scores.
void checkHighScore(Game& game);
std::string askPlayerName(Game& game);
void showHighScoreList(Game& game);

}  // namespace tb

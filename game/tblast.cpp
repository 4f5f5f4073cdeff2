// The game's entry: start-up, then the loop over screens.
#include "game/tblast.h"

#include "game/endings.h"
#include "game/game.h"
#include "game/menus.h"
#include "game/play.h"
#include "game/title.h"

namespace tb {

namespace {

const Settings* gRunning = nullptr;

// Names the game's options as the running ones while it lives.
struct RunningSettings {
  explicit RunningSettings(const Settings& settings) { gRunning = &settings; }
  ~RunningSettings() { gRunning = nullptr; }
  RunningSettings(const RunningSettings&) = delete;
  RunningSettings& operator=(const RunningSettings&) = delete;
};

}  // namespace

const Settings* runningSettings() { return gRunning; }

int runTblast(Platform& platform) {
  Game game(platform);
  return runProgram(platform, "TBLAST", [&] {
    startUp(game);
    const RunningSettings running(game.settings);
    runGame(game, ScreenId::Intro);
  });
}

ScreenId runScreen(Game& game, ScreenId screen) {
  game.p.keyboard.beginScreen();
  switch (screen) {
    case ScreenId::Intro: return runIntro(game);
    case ScreenId::Title: return showTitleScreen(game);
    case ScreenId::MainMenu: return mainMenu(game);
    case ScreenId::NewGame: return newGame(game);
    case ScreenId::Play: return playLoop(game);
    case ScreenId::Lose: return loseGame(game);
    case ScreenId::Win: return winGame(game);
    case ScreenId::Abandon: return abandonGame(game);
    case ScreenId::Options: return optionsMenu(game);
    case ScreenId::MoreOptions: return moreOptionsMenu(game);
    case ScreenId::Misc: return miscMenu(game);
    case ScreenId::ChangeGraphics: return changeGraphics(game);
    case ScreenId::Quit: return quitScreen(game);
    case ScreenId::Exit: break;
  }
  return ScreenId::Exit;
}

// A loop, not calls from screen to screen: a thousand games leave the stack as it was.
void runGame(Game& game, ScreenId first) {
  for (ScreenId screen = first; screen != ScreenId::Exit;) {
    // Each screen offers the keys it takes once it takes them.
    game.p.keyboard.offer(KeyOffer::None);
    screen = runScreen(game, screen);
  }
}

void startUp(Game& game) {
  Platform& p = game.p;
  Screen& screen = p.screen;
  screen.clearScreen();  // the text screen the program was started from
  screen.setGraphicsScreen();
  // The only seeding of a run: every later random draw continues this one sequence.
  p.rng.seedRandom(p.clock.clockSeconds());
  game.settings = loadSettings(p.files);
  p.sound.playMusic("MF");
  screen.clearScreen();
  if (game.settings.customGraphics == 0) {
    buildTileSet(screen, game.tiles);
  } else if (game.settings.customGraphics == 1) {
    p.files.openInput(gfxFileName(game.settings.graphicsName));
    buildTileSet(screen, p.files, game.tiles);
    p.files.closeFile();
  } else {
    buildBlankTileSet(screen, game.tiles);
  }
  screen.clearScreen();
  // The menu pointer: the tenth row of the filled box is left out on purpose.
  screen.fillBox(1, 1, 280, 10, 20);
  game.menuBar = screen.captureBlock(1, 1, 280, 9);
  screen.clearScreen();
}

void confirmBeep(Game& game) {
  if (game.settings.soundOn != 1) return;
  game.p.sound.tone(1000, 0.5f);
  game.p.sound.tone(2000, 0.5f);
}

}  // namespace tb

#include "reset/tbclear.h"

#include <cmath>

#include "datafiles/highscores.h"
#include "datafiles/settings.h"

namespace tb {

int runTbclear(Platform& platform) {
  return runProgram(platform, "TBCLEAR", [&p = platform] {
    p.rng.seedRandom(p.clock.clockSeconds());

    // The high-score file is whole before the options file is opened.
    saveHighScores(p.files, defaultHighScores());
    saveSettings(p.files, Settings{});

    // Any colour but black, so the message never vanishes into the background.
    p.screen.setTextColour(std::nearbyint(p.rng.random() * 14.0f + 1.0f), 0);
    p.screen.printText("Tumbleblast High Scores and Options have been resetted.", true);
  });
}

}  // namespace tb

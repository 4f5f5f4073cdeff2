#include "reset/tbclear.h"

#include <cmath>

#include "game/highscores.h"
#include "game/settings.h"

namespace tb {

int runTbclear(Platform& platform) {
  return runProgram(platform, "TBCLEAR", [&p = platform] {
    p.rng.seedRandom(p.clock.clockSeconds());

    // The high-score file is whole before the options file is opened.
    p.files.openOutput(kHighScoreFile);
    for (int slot = 0; slot < 4; ++slot) {
      p.files.writeRecord(999.0f);
      p.files.writeRecord(std::string_view("Pim"));
    }
    p.files.closeFile();

    p.files.openOutput(kSettingsFile);
    for (float value : {10.0f, 10.0f, 10.0f, 200.0f, 1.0f, 0.0f, 1.0f, 0.0f}) p.files.writeRecord(value);
    p.files.writeRecord(std::string_view(""));
    p.files.closeFile();

    // Any colour but black, so the message never vanishes into the background.
    p.screen.setTextColour(std::nearbyint(p.rng.random() * 14.0f + 1.0f), 0);
    p.screen.printText("Tumbleblast High Scores and Options have been resetted.", true);
  });
}

}  // namespace tb

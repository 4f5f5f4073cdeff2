#include "reset/tbclear.h"

#include <cmath>
#include <string>

#include "datafiles/highscores.h"
#include "datafiles/settings.h"

namespace tb {

namespace {

// The defaults of the files, in the order the written ones are named.
struct DefaultFile {
  const char* name;
  void (*write)(TextFiles& files);
};
// clang-format off
constexpr DefaultFile kDefaultFiles[] = {
    {kSettingsFile, [](TextFiles& files) { saveSettings(files, Settings{}); }},
    {kHighScoreFile, [](TextFiles& files) { saveHighScores(files, defaultHighScores()); }},
};
// clang-format on

void writeMissingFiles(Platform& p) {
  std::string written;
  for (const DefaultFile& file : kDefaultFiles) {
    if (hasEntry(file.name)) continue;
    file.write(p.files);
    written += std::string(" ") + file.name;
  }
  if (!written.empty()) p.screen.printText("wrote the default" + written, true);
}

}  // namespace

int runTbclearMissing(Platform& platform) {
  return runProgram(platform, "TBCLEAR", [&platform] { writeMissingFiles(platform); });
}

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

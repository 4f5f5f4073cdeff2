// The record reader on the game's files: the bytes as TBLAST.DAT, TBLAST.HIS and a .GFX tile
// set, read as the game reads them. Running out of fields ("Input past end of file") is the
// one fatal error these reads may end in.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "fuzz/support.h"
#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "game/tiles.h"
#include "platform/fatal.h"
#include "platform/headless_host.h"
#include "platform/platform.h"

namespace {

// Runs a read; a fatal error other than running out of fields is a fault.
void read(const char* what, const std::function<void()>& action) {
  try {
    action();
  } catch (const tb::FatalError& e) {
    if (e.text != tb::message::inputPastEnd) tbfuzz::fault(std::string(what) + ": unexpected \"" + e.text + "\"");
  }
}

void checkText(const char* what, const std::string& text) {
  if (text.size() > tb::TextFiles::kMaxField) tbfuzz::fault(std::string(what) + ": a field longer than the limit");
}

void checkNumber(const char* what, float value) {
  if (std::isnan(value)) tbfuzz::fault(std::string(what) + ": a number field read as NaN");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tbfuzz::InPrivateFolder folder;
  for (const char* name : {tb::kSettingsFile, tb::kHighScoreFile, "FUZZ.GFX"}) tbfuzz::writeFile(name, data, size);

  tb::TextFiles files;
  read(tb::kSettingsFile, [&] {
    const tb::Settings s = tb::loadSettings(files);
    for (float v : {s.columns, s.rows, s.mineCount, s.animationDelay, s.soundOn, s.continuousAtStart, s.explosionOn,
                    s.customGraphics})
      checkNumber(tb::kSettingsFile, v);
    checkText(tb::kSettingsFile, s.graphicsName);
  });
  read(tb::kHighScoreFile, [&] {
    for (const auto& entry : tb::loadHighScores(files)) {
      checkNumber(tb::kHighScoreFile, entry.seconds);
      checkText(tb::kHighScoreFile, entry.name);
    }
  });
  if (files.isOpen()) files.closeFile();

  // The tile build: 1600 readNumber calls, each number plotted as the game draws it.
  tb::HeadlessHost host;
  tb::Platform platform(host);
  platform.screen.setGraphicsScreen();
  read("FUZZ.GFX", [&] {
    platform.files.openInput("FUZZ.GFX");
    tb::TileSet tiles;
    tb::buildTileSet(platform.screen, platform.files, tiles);
    platform.files.closeFile();
  });
  return 0;
}

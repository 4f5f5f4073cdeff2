// The game's page (index.html): tblast, with tbclear behind the page's "Reset scores and
// options" and for the first visit, when the browser's folder has no files yet.
#include <emscripten.h>

#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/highscores.h"
#include "game/settings.h"
#include "platform/headless_host.h"
#include "platform/web/page.h"
#include "platform/web/web_host.h"
#include "reset/tbclear.h"

namespace {

// Runs tbclear out of sight and stores its files; its line, or what went wrong.
std::string resetFiles() {
  tb::HeadlessHost host;
  host.console = false;
  tb::Platform platform(host);
  const int status = tb::runTbclear(platform);
  for (const char* name : {tb::kHighScoreFile, tb::kSettingsFile})
    if (std::filesystem::exists(name)) tb::storeWebFile(name);
  std::string line;
  for (const std::string& row : tb::readTextScreen(platform.display)) {
    std::string text = row.substr(0, row.find_last_not_of(' ') + 1);
    if (!text.empty()) {
      line = text;
      if (status == 0) break;
    }
  }
  return line;
}

}  // namespace

// The page's "Reset scores and options": tbclear, then the game afresh.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_web_reset() {
  static std::string line;
  line = resetFiles();
  tb::restartPageProgram();
  return line.c_str();
}

// The game afresh, with the files as they now are (an upload of TBLAST.DAT).
extern "C" EMSCRIPTEN_KEEPALIVE void tb_web_restart() { tb::restartPageProgram(); }

int main() {
  tb::runPage({tb::runTblast, [] {
                 if (!std::filesystem::exists(tb::kSettingsFile) || !std::filesystem::exists(tb::kHighScoreFile))
                   resetFiles();
               }});
}

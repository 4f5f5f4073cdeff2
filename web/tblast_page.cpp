// The game's page (index.html): tblast, with tbclear behind the page's "Reset scores and
// options" and for the first visit, when the browser's folder lacks the game's files.
#include <emscripten.h>

#include <filesystem>
#include <string>

#include "datafiles/settings.h"
#include "game/tblast.h"
#include "platform/headless_host.h"
#include "platform/text_reader.h"
#include "platform/web/web_host.h"
#include "reset/tbclear.h"
#include "web/page.h"

namespace {

// tbclear out of sight: each file it writes is stored in the browser.
class StoringHost : public tb::HeadlessHost {
 public:
  StoringHost() { console = false; }
  void fileWritten(const std::string& name) override { tb::storeWebFile(name); }
};

// Runs tbclear and stores its files; its line, or what went wrong.
std::string resetFiles() {
  StoringHost host;
  tb::Platform platform(host);
  const int status = tb::runTbclear(platform);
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

namespace {

// The first visit: tbclear --missing, so that a file already there (options uploaded before
// the first start) stays.
void makeMissingFiles() {
  StoringHost host;
  tb::Platform platform(host);
  tb::runTbclearMissing(platform);
}

}  // namespace

// The options of the running game, saved or not, written as TBLAST.DAT holds them in a folder of
// their own, for the page to keep when the tab closes; the file's path, or "" when no game runs.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tb_web_session_options() {
  namespace fs = std::filesystem;
  static std::string path;
  const tb::Settings* settings = tb::runningSettings();
  if (!settings) return "";
  const fs::path folder = fs::current_path();
  const fs::path session = "/session";
  std::error_code ec;
  fs::create_directories(session, ec);
  fs::current_path(session, ec);
  if (ec) return "";
  path.clear();
  try {
    tb::TextFiles files;
    tb::saveSettings(files, *settings);
    path = (session / tb::kSettingsFile).string();
  } catch (const tb::FatalError&) {}
  fs::current_path(folder, ec);
  return path.c_str();
}

int main() { tb::runPage({tb::runTblast, makeMissingFiles, true}); }

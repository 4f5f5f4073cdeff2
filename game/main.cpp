// tblast in a window; its farewell on the text screen stays on the terminal afterwards, as on DOS.
#include <string>

#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "game/tblast.h"
#include "platform/command_line.h"
#include "platform/sdl/window_main.h"

// Puts together the help text, lets the command line be read first, and opens the game's window
// only when that yields no exit status.
int main(int argc, char** argv) {
  const std::string files = std::string("Its files are in the current folder (or DIR): ") + tb::kSettingsFile +
                            " holds the options and " + tb::kHighScoreFile +
                            "\n"
                            "the best times (tbclear writes both), NAME.GFX are tile sets, and Ctrl+F5 saves the\n"
                            "picture as SHOT0001.PNG, SHOT0002.PNG, ... The launcher tumbleblast of the menu entry\n"
                            "starts the game in ~/.local/share/tumbleblast (or $XDG_DATA_HOME/tumbleblast), making\n"
                            "those two files there when they are missing.\n";
  // The usage holds a bare pointer into the files string, so that string must stay alive and
  // unchanged until the command line has been read.
  const tb::ProgramUsage usage{"tblast", "Tumbleblast, the mine-clearing game, in a window.", files.c_str()};
  // A status here means the run is already over, and it becomes the exit code.
  if (const auto status = tb::readCommandLine(argc, argv, usage)) return *status;
  return tb::runInWindow("tblast", tb::runTblast, true);
}

// tblast in a window; its farewell on the text screen stays on the terminal afterwards, as on DOS.
#include "game/tblast.h"
#include "platform/command_line.h"
#include "platform/sdl/window_main.h"

namespace {

constexpr tb::ProgramUsage kUsage{
    "tblast", "Tumbleblast, the mine-clearing game, in a window.",
    "Its files are in the current folder (or DIR): TBLAST.DAT holds the options and TBLAST.HIS\n"
    "the best times (tbclear writes both), NAME.GFX are tile sets, and Ctrl+F5 saves the\n"
    "picture as SHOT0001.PNG, SHOT0002.PNG, ... The launcher tumbleblast of the menu entry\n"
    "starts the game in ~/.local/share/tumbleblast (or $XDG_DATA_HOME/tumbleblast), making\n"
    "those two files there when they are missing.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (const auto status = tb::readCommandLine(argc, argv, kUsage)) return *status;
  return tb::runInWindow("tblast", tb::runTblast, true);
}

// pixsmith in a window.
#include "editor/pixsmith.h"
#include "platform/command_line.h"
#include "platform/sdl/window_main.h"

namespace {

// The adjacent literals of the last text join into one string, so its lines break only where \n is
// written.
constexpr tb::ProgramUsage kUsage{
    "pixsmith", "Pixsmith, the tile editor of Tumbleblast, in a window.",
    "It loads and saves tile sets as NAME.GFX in the current folder (or DIR), where the game\n"
    "finds them; Ctrl+F5 saves the picture there as SHOT0001.PNG, SHOT0002.PNG, ... The\n"
    "launcher tumbleblast-pixsmith starts it in the game's folder, ~/.local/share/tumbleblast\n"
    "(or $XDG_DATA_HOME/tumbleblast).\n"};

}  // namespace

int main(int argc, char** argv) {
  // Tests whether there is a status, not its value: even a status of 0 ends the program here,
  // before runInWindow is called.
  if (const auto status = tb::readCommandLine(argc, argv, kUsage)) return *status;
  return tb::runInWindow("pixsmith", tb::runPixsmith, false);
}

// tbclear: resets TBLAST.HIS and TBLAST.DAT in the current folder.
#include <string>

#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "platform/command_line.h"
#include "platform/terminal_host.h"
#include "reset/tbclear.h"

// Puts together the usage text, lets readCommandLine handle the arguments, and goes on to the data
// files only when that gives back no status. Any status it does give ends the program at once as
// the exit code, before a host or platform exists.
int main(int argc, char** argv) {
  // A named string that lives to the end of main, so the pointer from c_str() given to usage stays
  // valid while the command line is read.
  const std::string files =
      std::string("It writes ") + tb::kHighScoreFile + " (every best time 999 seconds, held by Pim) and " +
      tb::kSettingsFile +
      " (the\n"
      "options: a 10 x 10 grid with 10 mines, sound on) in the current folder (or DIR),\n"
      "replacing what they held. The game's launcher keeps them in ~/.local/share/tumbleblast\n"
      "(or $XDG_DATA_HOME/tumbleblast): reset those with tbclear --dir ~/.local/share/tumbleblast\n";
  const tb::ProgramUsage usage{"tbclear", "Resets Tumbleblast's best times and options to their defaults.",
                               files.c_str(), "missing", "write only the files that are missing, and name them"};
  bool missing = false;
  if (const auto status = tb::readCommandLine(argc, argv, usage, &missing)) return *status;
  tb::TerminalHost host;
  tb::Platform platform(host);
  return missing ? tb::runTbclearMissing(platform) : tb::runTbclear(platform);
}

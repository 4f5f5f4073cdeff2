// The command line the three programs share: --help, --version and --dir DIR, and a switch of
// a program's own. With no arguments a program runs as it always did, with its files in the
// current folder.
#pragma once
#include <optional>

namespace tb {

// What a program tells of itself in its --help.
struct ProgramUsage {
  const char* name;                  // the executable's name, such as "tblast"
  const char* about;                 // one line: what the program is
  const char* files;                 // lines on the files it reads and writes, each ending in a line end
  const char* option = nullptr;      // the name of its own switch (such as "missing"), if any
  const char* optionHelp = nullptr;  // what the switch does, in a few words
};

// Reads argv: nothing to do but run (in DIR after --dir), or the status to end with at once:
// 0 after --help or --version, 2 with the usage on standard error for a wrong command line,
// 1 for a DIR that cannot be entered. Only --dir touches anything: the current folder. The
// program's own switch, when it has one, sets optionGiven.
std::optional<int> readCommandLine(int argc, char** argv, const ProgramUsage& usage, bool* optionGiven = nullptr);

}  // namespace tb

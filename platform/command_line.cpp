/*
 * Turns argv into either permission to run or an exit status. A first pass accepts only whole
 * option names, then getopt_long collects the choices, and only after both have succeeded is
 * anything acted on. A wrong argument therefore ends with the usage before help is printed or the
 * folder changes.
 */
#include "platform/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tb {

namespace {

// The program's own switch is padded to 12 characters, the width of "--dir DIR" and its gap, so
// the descriptions line up; a name too long for that still gets one space.
void printUsage(std::FILE* to, const ProgramUsage& usage) {
  std::string switchUse, switchLine;
  if (usage.option != nullptr) {
    switchUse = std::string(" [--") + usage.option + "]";
    std::string name = std::string("--") + usage.option;
    name.resize(std::max<std::size_t>(name.size() + 1, 12), ' ');
    switchLine = "  " + name + usage.optionHelp + "\n";
  }
  std::fprintf(to,
               "usage: %s [--dir DIR]%s\n"
               "%s\n"
               "\n"
               "  --dir DIR   use the files in DIR, as if started there\n"
               "%s"
               "  --help      show this help and end\n"
               "  --version   show the version and end\n"
               "\n"
               "%s",
               usage.name, switchUse.c_str(), usage.about, switchLine.c_str(), usage.files);
}

int wrongUsage(const ProgramUsage& usage, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", usage.name, what.c_str());
  printUsage(stderr, usage);
  return 2;
}

}  // namespace

std::optional<int> readCommandLine(int argc, char** argv, const ProgramUsage& usage, bool* optionGiven) {
  enum { kHelp = 1, kVersion, kDir, kOwn };
  std::vector<option> options = {{"help", no_argument, nullptr, kHelp},
                                 {"version", no_argument, nullptr, kVersion},
                                 {"dir", required_argument, nullptr, kDir}};
  if (usage.option != nullptr) options.push_back({usage.option, no_argument, nullptr, kOwn});
  // The all-null entry ends the table both for getopt_long and for the name search below.
  options.push_back({nullptr, 0, nullptr, 0});
  bool help = false;
  bool version = false;
  const char* dir = nullptr;
  opterr = 0;  // the messages below name the program, not the path it was started by
  // getopt_long takes any unique beginning of a name (--vers for --version): only whole names
  // count, as the usage says. Up to a lone --, skipping the folder that follows --dir.
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const char* arg = argv[i];
    if (std::strncmp(arg, "--", 2) != 0) continue;
    const std::string name(arg + 2, std::strcspn(arg + 2, "="));
    bool known = false;
    for (const option* o = options.data(); o->name != nullptr; ++o) known = known || name == o->name;
    if (!known) return wrongUsage(usage, std::string("unknown option ") + arg);
    // In "--dir --x" the second word is the folder's name, so it is stepped over; "--dir=x"
    // carries its folder with it and skips nothing.
    if (name == "dir" && std::strchr(arg, '=') == nullptr) ++i;
  }
  // The leading colon makes a missing folder come back as ':' instead of '?'. No letters follow
  // it, so every short option is unknown.
  for (int c; (c = getopt_long(argc, argv, ":", options.data(), nullptr)) != -1;) {
    switch (c) {
      case kHelp: help = true; break;
      case kVersion: version = true; break;
      case kDir: dir = optarg; break;
      case kOwn:
        if (optionGiven != nullptr) *optionGiven = true;
        break;
      case ':': return wrongUsage(usage, std::string(argv[optind - 1]) + " needs a folder");
      // For "--help=1" optopt holds the small enum value, not a letter, so the test against the
      // space picks the whole argument for the message.
      default:
        // A short option leaves its letter in optopt; a long one is the argument just read.
        return wrongUsage(usage, "unknown option " + (optopt > ' ' ? std::string("-") + static_cast<char>(optopt)
                                                                   : std::string(argv[optind - 1])));
    }
  }
  if (optind < argc) return wrongUsage(usage, std::string("unexpected argument ") + argv[optind]);
  // Help wins over version, and both return before the folder is tried, so a bad DIR does not
  // matter to them.
  if (help) {
    printUsage(stdout, usage);
    return 0;
  }
  if (version) {
    std::printf("%s (Tumbleblast) %s\nBrindlewick Software\n", usage.name, TB_VERSION);
    return 0;
  }
  if (dir != nullptr && ::chdir(dir) != 0) {
    std::fprintf(stderr, "%s: cannot use the folder %s: %s\n", usage.name, dir, std::strerror(errno));
    return 1;
  }
  return std::nullopt;
}

}  // namespace tb

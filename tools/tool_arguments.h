// The tile tools' command line (a header of the tools alone: it names the build's version).
#pragma once
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "datafiles/tile_sheet.h"

namespace tbtools {

// A tool's command line: --help and --version (whole words only, as the programs take them) and
// count file names; "--" ends the options, so that a file may be named "--help". Gives the
// status to end with at once, or nothing with the names in files.
inline std::optional<int> readArguments(int argc, char** argv, const char* usageLine, const char* about, int count,
                                        std::vector<std::string>& files) {
  const char* tool = usageLine;
  const std::string name(tool, std::strcspn(tool, " "));
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--help") {
      std::printf("usage: %s\n%s\n\n  --help      show this help and end\n  --version   show the version and end\n",
                  usageLine, about);
      return 0;
    } else if (options && argument == "--version") {
      std::printf("%s (Tumbleblast) %s\nBrindlewick Software\n", name.c_str(), TB_VERSION);
      return 0;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "%s: unknown option %s\n", name.c_str(), argument.c_str());
      return usage(usageLine);
    } else {
      files.push_back(argument);
    }
  }
  if (static_cast<int>(files.size()) != count) return usage(usageLine);
  return std::nullopt;
}

}  // namespace tbtools

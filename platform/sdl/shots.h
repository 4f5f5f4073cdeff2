// Screenshot names: SHOT0001.PNG, SHOT0002.PNG, ... in the current folder.
#pragma once
#include <cstdio>
#include <filesystem>
#include <string>

namespace tb {

// The first of SHOT0001.PNG to SHOT9999.PNG not yet in the current folder (in either case),
// or "" when all are taken.
inline std::string nextShotName() {
  for (int n = 1; n <= 9999; ++n) {
    char upper[16];
    char lower[16];
    std::snprintf(upper, sizeof upper, "SHOT%04d.PNG", n);
    std::snprintf(lower, sizeof lower, "shot%04d.png", n);
    std::error_code ec;
    if (!std::filesystem::exists(upper, ec) && !std::filesystem::exists(lower, ec)) return upper;
  }
  return "";
}

}  // namespace tb

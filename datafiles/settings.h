// The nine options that survive between runs, kept in TBLAST.DAT.
#pragma once
#include <string>

#include "platform/files.h"

namespace tb {

// The defaults are the options tbclear writes.
struct Settings {
  float columns = 10;
  float rows = 10;
  float mineCount = 10;
  float animationDelay = 200;
  float soundOn = 1;
  float continuousAtStart = 0;
  float explosionOn = 1;
  float customGraphics = 0;
  std::string graphicsName;
};

inline constexpr const char* kSettingsFile = "TBLAST.DAT";
// Its records: the eight numbers from columns to customGraphics, then graphicsName.
constexpr int kSettingsNumbers = 8;

// Reads the nine fields of TBLAST.DAT in file order, with no range test.
Settings loadSettings(TextFiles& files);
// Writes the nine fields to TBLAST.DAT, one record each.
void saveSettings(TextFiles& files, const Settings& settings);

}  // namespace tb

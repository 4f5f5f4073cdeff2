/*
 * Loads and saves the options through one table of member pointers, so both directions take the
 * numbers in the same order, with the text last.
 */
#include "datafiles/settings.h"

#include <iterator>

#include "datafiles/reset_files.h"

namespace tb {

namespace {

// Fields 1 to 8, in file order; field 9, graphicsName, follows them.
// clang-format off
constexpr float Settings::*kNumberFields[] = {
    &Settings::columns,        &Settings::rows,    &Settings::mineCount,
    &Settings::animationDelay, &Settings::soundOn, &Settings::continuousAtStart,
    &Settings::explosionOn,    &Settings::customGraphics,
};
// clang-format on
static_assert(std::size(kNumberFields) == kSettingsNumbers);

}  // namespace

Settings loadSettings(TextFiles& files) {
  Settings settings;
  openResetFile(files, kSettingsFile);
  // Position alone decides which option a record fills: the third number read becomes mineCount.
  for (auto field : kNumberFields) settings.*field = files.readNumber();
  settings.graphicsName = files.readText();
  files.closeFile();
  return settings;
}

void saveSettings(TextFiles& files, const Settings& settings) {
  files.openOutput(kSettingsFile);
  // A further number needs its pointer in kNumberFields and a higher kSettingsNumbers, which
  // recordLayout also uses.
  for (auto field : kNumberFields) files.writeRecord(settings.*field);
  files.writeRecord(std::string_view(settings.graphicsName));
  files.closeFile();
}

}  // namespace tb

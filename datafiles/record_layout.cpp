/*
 * Maps a file name to its record kinds, then reads an open file by them and drops the values, so
 * only a failed read matters.
 */
#include "datafiles/record_layout.h"

#include "datafiles/gfx_file.h"
#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "platform/ascii.h"

namespace tb {

std::string recordLayout(std::string_view fileName) {
  const std::string name = upper(fileName);
  if (name == kSettingsFile) return std::string(kSettingsNumbers, 'n') + 't';
  if (name == kHighScoreFile) {
    std::string layout;
    // The count follows the table's size: four slots give "ntntntnt".
    for (std::size_t slot = 0; slot < HighScoreTable().size(); ++slot) layout += "nt";
    return layout;
  }
  // The length test turns away a bare ".GFX", which has no base name.
  if (name.size() > 4 && name.ends_with(".GFX")) return std::string(kTileNumbers, 'n');
  return "";
}

void readRecords(TextFiles& files, std::string_view layout) {
  for (char kind : layout) {
    if (kind == 'n')
      (void)files.readNumber();
    else
      (void)files.readText();
  }
}

}  // namespace tb

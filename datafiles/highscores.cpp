/*
 * Keeps the score table on disk as alternating number and text records, slot by slot; loading and
 * saving must walk the fields in the same order.
 */
#include "datafiles/highscores.h"

#include "datafiles/reset_files.h"

namespace tb {

HighScoreTable defaultHighScores() {
  HighScoreTable table;
  table.fill(HighScoreEntry{999, "Pim"});
  return table;
}

HighScoreTable loadHighScores(TextFiles& files) {
  HighScoreTable table;
  openResetFile(files, kHighScoreFile);
  for (auto& entry : table) {
    // Seconds come before the name, matching the "nt" pair recordLayout gives each slot.
    entry.seconds = files.readNumber();
    entry.name = files.readText();
  }
  files.closeFile();
  return table;
}

void saveHighScores(TextFiles& files, const HighScoreTable& table) {
  files.openOutput(kHighScoreFile);
  for (const auto& entry : table) {
    files.writeRecord(entry.seconds);
    files.writeRecord(std::string_view(entry.name));
  }
  files.closeFile();
}

}  // namespace tb

// The high-score file TBLAST.HIS: one best time and name per GameMode.
#pragma once
#include <array>
#include <string>

#include "datafiles/grid_classes.h"
#include "platform/files.h"

namespace tb {

struct HighScoreEntry {
  float seconds = 0;
  std::string name;
};

// One slot per grid class, in GameMode order (slotOf).
using HighScoreTable = std::array<HighScoreEntry, kGridClassCount>;

inline constexpr const char* kHighScoreFile = "TBLAST.HIS";

// The table tbclear writes: 999 seconds, held by Pim, in every slot.
HighScoreTable defaultHighScores();

// Reads the eight fields of TBLAST.HIS in file order.
HighScoreTable loadHighScores(TextFiles& files);
// Writes the eight fields, one record each.
void saveHighScores(TextFiles& files, const HighScoreTable& table);

}  // namespace tb

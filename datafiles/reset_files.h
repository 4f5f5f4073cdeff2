// The files tbclear writes with their defaults, TBLAST.DAT and TBLAST.HIS: the game cannot do
// without them, and a missing one says how to make it.
#pragma once
#include <string_view>

#include "datafiles/highscores.h"
#include "datafiles/settings.h"
#include "platform/files.h"

namespace tb {

// In the order tbclear names them when it writes the missing ones.
inline constexpr const char* kResetFiles[] = {kSettingsFile, kHighScoreFile};

// What the report of a missing one adds (as its cause).
inline constexpr const char* kMissingResetFileHint = "run tbclear in this folder to create it";

// Opens one of them for reading, as TextFiles::openInput does; a missing one is the fatal
// "File not found" with the hint.
void openResetFile(TextFiles& files, std::string_view name);

}  // namespace tb

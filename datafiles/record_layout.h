// What each data file holds, record by record, for the tools and the browser's uploads that
// check a file before it is taken.
#pragma once
#include <string>
#include <string_view>

#include "platform/files.h"

namespace tb {

// The records of the data file of this name (TBLAST.DAT, TBLAST.HIS or NAME.GFX, case as DOS
// ignores it), one letter each: 'n' a number, 't' a text; "" for any other name.
std::string recordLayout(std::string_view fileName);
// Reads the open file's records as layout has them; a short file ends in TextFiles' report.
void readRecords(TextFiles& files, std::string_view layout);

}  // namespace tb

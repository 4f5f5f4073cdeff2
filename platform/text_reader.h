// Reading back what the screens show, for tests, the runner and the game's page (tbclear's
// line): the text of either screen, and the raw frame.
#pragma once
#include <string>
#include <vector>

#include "platform/display.h"

namespace tb {

// The text standing on the graphics screen, read back cell by cell against the 8 × 8 glyphs
// (any one colour on black); unreadable cells read as '?'. 25 rows of 40 characters.
std::vector<std::string> readGraphicsText(const Display& display);
// The text screen's characters: 25 rows of 80.
std::vector<std::string> readTextScreen(const Display& display);
// What stands on the current screen, whichever it is.
std::vector<std::string> readScreenText(const Display& display);

// Writes the 64,000 palette indices of the frame.
void saveRawFrame(const Display& display, const std::string& path);

}  // namespace tb

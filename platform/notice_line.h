// A line of text over a host's picture: a failure the person would otherwise not see.
#pragma once
#include <string>

#include "platform/display.h"

namespace tb {

// Seconds a window shows such a line.
constexpr double kNoticeSeconds = 6;

// Draws text in yellow on a black band across the foot of the picture, in the 8 × 8 font
// enlarged as the picture is (320 pixels wide is one to one); text beyond the width is cut.
void drawNoticeLine(Image& image, const std::string& text);

}  // namespace tb

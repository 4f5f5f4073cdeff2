// Pictures as the browser's canvases hold them: four bytes a pixel, red, green, blue, alpha.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace tb {

// The picture with an opaque alpha byte per pixel.
void toRgba(const Image& image, std::vector<std::uint8_t>& out);
// A picture of width × height from RGBA bytes; the first pixel not opaque goes to firstClear.
Image fromRgba(const std::uint8_t* rgba, int width, int height);

}  // namespace tb

// From the window to the picture: where a mouse position falls on the 320 × 200 picture shown
// in the window's 4:3 area (platform/view_geometry.h), whichever screen is showing.
#pragma once
#include <algorithm>
#include <cmath>

#include "platform/display.h"
#include "platform/view_geometry.h"

namespace tb {

struct PicturePoint {
  int x = 0;
  int y = 0;
  bool operator==(const PicturePoint&) const = default;
};

// The picture point under window point (x, y), for a window of windowW × windowH points drawn
// at outputW × outputH pixels (the two differ on high-density screens). Points in the black
// bars lie outside 0..319 × 0..199.
inline PicturePoint pictureFromWindow(double x, double y, int windowW, int windowH, int outputW, int outputH) {
  const ViewRect area = fitFourThree(outputW, outputH);
  const double px = x * outputW / std::max(windowW, 1);
  const double py = y * outputH / std::max(windowH, 1);
  // Far outside the window (a drag beyond the screen) still maps to a point well off the picture.
  auto toPicture = [](double offset, int size, int pictureSize) {
    const double v = std::floor(offset * pictureSize / size);
    if (!(v >= -1000)) return -1000;  // also for a value that is not a number
    return v > 1000 ? 1000 : static_cast<int>(v);
  };
  return {toPicture(px - area.x, area.w, kFrameWidth), toPicture(py - area.y, area.h, kFrameHeight)};
}

}  // namespace tb

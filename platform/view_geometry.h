// Where the picture goes in the window: a 4:3 area (pixels 1.2 times as tall as wide, as on a
// VGA monitor), and the whole-number enlargement made before the smooth fit into that area.
#pragma once
#include <algorithm>

namespace tb {

struct ViewRect {
  int x = 0;
  int y = 0;
  int w = 1;
  int h = 1;
  bool operator==(const ViewRect&) const = default;
};

// The largest 4:3 rectangle centred in a window of width × height (black bars around it).
inline ViewRect fitFourThree(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  ViewRect r;
  if (static_cast<long long>(width) * 3 > static_cast<long long>(height) * 4) {
    r.h = height;
    r.w = std::max(1, static_cast<int>(static_cast<long long>(height) * 4 / 3));
  } else {
    r.w = width;
    r.h = std::max(1, static_cast<int>(static_cast<long long>(width) * 3 / 4));
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

struct Prescale {
  int x = 1;
  int y = 1;
  bool operator==(const Prescale&) const = default;
};

// The whole-number factors that enlarge a source of width × height with nearest pixels to at
// least the area's size, so the smooth fit only ever shrinks a little and every source row
// keeps the same height; each enlarged side stays within maxSide.
inline Prescale prescaleFor(int width, int height, const ViewRect& area, int maxSide) {
  auto factor = [maxSide](int source, int target) {
    int f = (target + source - 1) / source;
    f = std::min(f, maxSide / source);
    return std::max(f, 1);
  };
  return {factor(width, area.w), factor(height, area.h)};
}

}  // namespace tb

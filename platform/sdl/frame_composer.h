// The graphics screen's picture composed in the same storage frame after frame, turning only the
// rows whose palette indices changed into colours: no SDL here, so it is tested without a window.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/display.h"

namespace tb {

// The part of a picture that changed since the one before: rows [top, bottom), columns
// [left, right); empty when top == bottom.
struct Region {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// Composes the graphics screen's picture in the same storage frame after frame, turning only the
// rows whose palette indices changed into colours, and says which part changed. Other pictures
// (the text screen, the input line's cursor, a notice over the picture) are composed whole.
class FrameComposer {
 public:
  // Composes display's picture into image; true with *changed set when only that part changed.
  bool compose(const Display& display, Image& image, Region* changed) {
    composedVersion_ = display.version;
    const bool graphics = display.mode == ScreenMode::Graphics && !display.cursorShown;
    if (!graphics || !known_ || image.width != kFrameWidth || image.height != kFrameHeight) {
      composeImage(display, image);
      known_ = graphics;
      if (graphics) indices_ = display.frame;
      return false;
    }
    const auto& palette = paletteColours();
    Region r{kFrameHeight, 0, kFrameWidth, 0};
    for (int y = 0; y < kFrameHeight; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kFrameWidth;
      const std::uint8_t* now = display.frame.data() + at;
      std::uint8_t* was = indices_.data() + at;
      if (std::memcmp(now, was, kFrameWidth) == 0) continue;
      int x0 = 0, x1 = kFrameWidth;
      while (now[x0] == was[x0]) ++x0;
      while (now[x1 - 1] == was[x1 - 1]) --x1;
      std::uint32_t* out = image.rgb.data() + at;
      for (int x = x0; x < x1; ++x) out[x] = palette[now[x]];
      std::memcpy(was + x0, now + x0, static_cast<std::size_t>(x1 - x0));
      r = Region{std::min(r.top, y), y + 1, std::min(r.left, x0), std::max(r.right, x1)};
    }
    if (r.bottom == 0) r = Region{};
    *changed = r;
    return true;
  }
  // The picture composed last was drawn over (a notice): the next is composed whole.
  void forget() { known_ = false; }

  // The version of display's picture as a frame planner is to see it: a picture drawn back to
  // the one composed last (a flashing bar put back) keeps that one's version, since a frame of
  // it would show nothing new; the frames go to the pictures that differ from the screen.
  std::uint64_t version(const Display& display) {
    if (display.version == composedVersion_ || !known_) return display.version;
    if (checkedVersion_ != display.version) {
      checkedVersion_ = display.version;
      same_ = display.mode == ScreenMode::Graphics && !display.cursorShown && display.frame == indices_;
    }
    return same_ ? composedVersion_ : display.version;
  }

 private:
  std::uint64_t composedVersion_ = 0;     // the version of the picture composed last
  std::uint64_t checkedVersion_ = ~0ull;  // the version same_ tells of: whether it is that picture
  bool same_ = false;
  bool known_ = false;
  std::array<std::uint8_t, kFrameWidth * kFrameHeight> indices_{};  // those of the picture composed
};

}  // namespace tb

// What the browser's host decides without a browser: which rows of a picture go to the canvas
// again, and what a polling loop does after a pass (run on, sleep, show its picture). Every
// wake-up costs the page far more than the passes do, so the loops run ahead of their passes'
// times and sleep off the lead, as the window's do (RunAhead), and a picture is put on the
// canvas as the pass that changed it comes due, with no animation frame of its own.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/display.h"
#include "platform/pacing.h"
#include "platform/sharp_scaler.h"

namespace tb {

// Rows top to bottom - 1 of a picture; none when top == bottom.
struct RowSpan {
  int top = 0;
  int bottom = 0;
};

// Whether the count bytes from a and b are the same. Eight at a time: the browser's memcmp goes
// byte by byte, and a picture's rows are compared on every change of it.
inline bool sameBytes(const void* a, const void* b, std::size_t count) {
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, p + i, sizeof x);
    std::memcpy(&y, q + i, sizeof y);
    if (x != y) return false;
  }
  for (; i < count; ++i)
    if (p[i] != q[i]) return false;
  return true;
}

// The rows of after that differ from before: all of them when before has another size.
inline RowSpan changedRows(const Image& before, const Image& after) {
  RowSpan rows{0, after.height};
  if (before.width != after.width || before.height != after.height || before.rgb.size() != after.rgb.size())
    return rows;
  const std::size_t width = static_cast<std::size_t>(after.width);
  auto same = [&](int y) {
    const std::size_t at = static_cast<std::size_t>(y) * width;
    return sameBytes(before.rgb.data() + at, after.rgb.data() + at, width * sizeof(std::uint32_t));
  };
  while (rows.top < rows.bottom && same(rows.top)) ++rows.top;
  while (rows.bottom > rows.top && same(rows.bottom - 1)) --rows.bottom;
  return rows;
}

// Columns left to right - 1 of rows top to bottom - 1; none when the rows are none.
struct PictureArea {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The least rectangle of after that holds every pixel differing from before (the cursor's small
// square, not the whole rows it spans): all of it when before has another size.
inline PictureArea changedArea(const Image& before, const Image& after) {
  const RowSpan rows = changedRows(before, after);
  PictureArea area{0, rows.top, after.width, rows.bottom};
  if (rows.top == rows.bottom) return {0, rows.top, 0, rows.bottom};
  if (before.width != after.width || before.height != after.height || before.rgb.size() != after.rgb.size())
    return area;
  const std::size_t width = static_cast<std::size_t>(after.width);
  auto sameColumn = [&](int x) {
    for (int y = rows.top; y < rows.bottom; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x);
      if (before.rgb[at] != after.rgb[at]) return false;
    }
    return true;
  };
  while (area.left < area.right && sameColumn(area.left)) ++area.left;
  while (area.right > area.left && sameColumn(area.right - 1)) --area.right;
  return area;
}

// The picture on the canvas, kept to compare the display with. A graphics picture is compared by
// its palette indices (a byte a pixel, eight at a time) and only the rectangle that differs is
// composed: composing and comparing the whole picture at every change of it cost the page more
// than the passes did. The text screen, and a picture under the input line's cursor, are
// composed whole.
class ShownPicture {
 public:
  // The least rectangle in which display's picture differs from the one shown: all of it before
  // any was shown, none when they look the same.
  PictureArea differs(const Display& display) {
    if (checked_ && checkedVersion_ == display.version) return area_;
    checked_ = true;
    checkedVersion_ = display.version;
    if (indexed_ && indexable(display)) {
      indexRows_ = changedIndexRows(display);
      area_ = colourArea(display, indexRows_);
    } else {
      composeImage(display, composed_);
      area_ = any_ ? changedArea(image_, composed_) : PictureArea{0, 0, composed_.width, composed_.height};
    }
    return area_;
  }
  // Makes display's picture the one shown: the rectangle that changed.
  PictureArea take(const Display& display) {
    const PictureArea changed = differs(display);
    if (indexed_ && indexable(display)) {
      const auto& colours = paletteColours();
      for (int y = changed.top; y < changed.bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * kFrameWidth;
        for (int x = changed.left; x < changed.right; ++x)
          image_.rgb[at + static_cast<std::size_t>(x)] = colours[display.frame[at + static_cast<std::size_t>(x)]];
      }
      // Indices that changed to the same colours are taken too, so the next comparison is exact.
      const std::size_t from = static_cast<std::size_t>(indexRows_.top) * kFrameWidth;
      const std::size_t to = static_cast<std::size_t>(indexRows_.bottom) * kFrameWidth;
      std::copy(display.frame.begin() + static_cast<std::ptrdiff_t>(from),
                display.frame.begin() + static_cast<std::ptrdiff_t>(to),
                indices_.begin() + static_cast<std::ptrdiff_t>(from));
    } else {
      std::swap(image_, composed_);
      indexed_ = indexable(display);
      if (indexed_) indices_ = display.frame;
    }
    any_ = true;
    area_ = PictureArea{0, changed.top, 0, changed.top};
    indexRows_ = RowSpan{};
    return changed;
  }
  // Nothing is shown any more (another display): the next picture is taken whole.
  void forget() { any_ = indexed_ = checked_ = false; }
  bool any() const { return any_; }
  const Image& image() const { return image_; }
  Image& image() { return image_; }

 private:
  static bool indexable(const Display& display) { return display.mode == ScreenMode::Graphics && !display.cursorShown; }
  // The rows whose indices differ from those shown.
  RowSpan changedIndexRows(const Display& display) const {
    auto same = [&](int y) {
      const std::size_t at = static_cast<std::size_t>(y) * kFrameWidth;
      return sameBytes(display.frame.data() + at, indices_.data() + at, kFrameWidth);
    };
    RowSpan span{0, kFrameHeight};
    while (span.top < span.bottom && same(span.top)) ++span.top;
    while (span.bottom > span.top && same(span.bottom - 1)) --span.bottom;
    return span;
  }
  // The least rectangle of those rows whose colours differ from those shown.
  PictureArea colourArea(const Display& display, RowSpan span) const {
    const auto& colours = paletteColours();
    PictureArea area{kFrameWidth, kFrameHeight, 0, 0};
    for (int y = span.top; y < span.bottom; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kFrameWidth;
      for (int x = 0; x < kFrameWidth; ++x) {
        const std::size_t i = at + static_cast<std::size_t>(x);
        if (display.frame[i] == indices_[i] || colours[display.frame[i]] == image_.rgb[i]) continue;
        area = PictureArea{std::min(area.left, x), std::min(area.top, y), std::max(area.right, x + 1), y + 1};
      }
    }
    if (area.right == 0) return PictureArea{0, span.top, 0, span.top};
    return area;
  }

  bool any_ = false;      // a picture was taken
  bool indexed_ = false;  // image_ is indices_ in colours
  bool checked_ = false;  // area_ says how the display at checkedVersion_ differs
  std::uint64_t checkedVersion_ = 0;
  PictureArea area_;
  RowSpan indexRows_;
  Image image_;     // the picture shown
  Image composed_;  // the display's picture composed whole, when it is not compared by its indices
  std::array<std::uint8_t, kFrameWidth * kFrameHeight> indices_{};
};

// The canvas's rectangle that a changed rectangle of the picture reaches once scaled (its
// neighbours' seams blend into it); none for no change.
inline PictureArea canvasArea(const SharpScaler& scaler, const PictureArea& changed) {
  if (changed.top >= changed.bottom || changed.left >= changed.right) return {};
  const auto [top, bottom] = scaler.rowsReached(changed.top, changed.bottom);
  const auto [left, right] = scaler.columnsReached(changed.left, changed.right);
  if (top >= bottom || left >= right) return {};
  return {left, top, right, bottom};
}

// The picture as the canvas holds it: scaled to exactly the canvas's size in device pixels, as
// the window shows it, four bytes a pixel (red, green, blue, opaque alpha). Only what a change
// reaches is scaled again, so the browser copies and resamples no bitmap of its own.
class ScaledCanvas {
 public:
  static constexpr int kMaxPrescaledSide = 16384;  // only the seams' weights depend on it

  // Puts image onto a canvas of width x height, of which only the rectangle changed differs from
  // the picture put there last; everything when the canvas or the picture has another size, or
  // when whole. The canvas rectangle rewritten.
  PictureArea put(const Image& image, const PictureArea& changed, int width, int height, bool whole) {
    if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return {};
    if (!scaler_.plannedFor(image.width, image.height, width, height)) {
      scaler_.plan(image.width, image.height, width, height, kMaxPrescaledSide);
      whole = true;  // the seams lie elsewhere
    }
    if (width_ != width || height_ != height) {
      pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
      width_ = width;
      height_ = height;
      whole = true;  // a new canvas holds nothing
    }
    const PictureArea area = whole ? PictureArea{0, 0, width, height} : canvasArea(scaler_, changed);
    if (area.top >= area.bottom) return area;
    const std::size_t pitch = static_cast<std::size_t>(width);
    std::uint32_t* band = pixels_.data() + static_cast<std::size_t>(area.top) * pitch;
    scaler_.scaleRows(image.rgb.data(), area.top, area.bottom, band, pitch, area.left, area.right);
    // 0xRRGGBB made into the canvas's bytes where it lies.
    for (int y = area.top; y < area.bottom; ++y) {
      std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * pitch;
      for (int x = area.left; x < area.right; ++x) {
        const std::uint32_t pixel = row[x];
        auto* bytes = reinterpret_cast<std::uint8_t*>(row + x);
        bytes[0] = static_cast<std::uint8_t>(pixel >> 16);
        bytes[1] = static_cast<std::uint8_t>(pixel >> 8);
        bytes[2] = static_cast<std::uint8_t>(pixel);
        bytes[3] = 255;
      }
    }
    return area;
  }
  // The canvas's bytes, width x height x 4.
  const std::uint8_t* bytes() const { return reinterpret_cast<const std::uint8_t*>(pixels_.data()); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  SharpScaler scaler_;
  std::vector<std::uint32_t> pixels_;
  int width_ = 0, height_ = 0;
};

// A polling loop's passes in the page: ahead of their times while nothing is due, a changed
// picture shown at its pass's time, a key's answer at once. The host counts each pass with
// pass() and, only when that says so, reads its clock and asks next().
class PagePasses {
 public:
  static constexpr double kRefresh = 1.0 / 60;  // pictures go to the canvas at once at most this often

  struct Step {
    double sleepUntil = 0;  // sleep until then, or until a key comes; a time not after now is no sleep
    bool show = false;      // then show the changed picture
  };

  explicit PagePasses(int batch) : pacer_(batch) {}

  // Counts a pass that leaves the picture at version: true when the host must read the clock
  // and ask next() (a batch of passes is complete, the picture changed, or the time of day's
  // text changes).
  bool pass(std::uint64_t version) {
    batch_ = pacer_.pass();
    changed_ = version != passVersion_;
    answering_ = answerPasses_ > 0;
    if (answering_) --answerPasses_;
    if (!batch_ && !changed_ && pacer_.at() < clockChange_) return false;
    passVersion_ = version;
    return true;
  }

  // After a pass that pass() asked about, the clock reading now.
  Step next(double now) {
    const double due = batch_ ? pacer_.due(now) : pacer_.at();
    if (changed_ && answering_) return {now, true};
    return {RunAhead::sleepUntil(now, due, changed_, soundEnd_, clockChange_, held_), changed_};
  }

  // A picture shown now goes to the canvas at once (false: on the next animation frame, which
  // the browser paces to its display).
  bool showNow(double now) const { return !(now - lastShown_ < kRefresh * 0.95); }
  void shown(double now) { lastShown_ = now; }

  // The program took a key or a click: the picture it changes, in the pass or two after, is its answer.
  void answer() { answerPasses_ = 2; }
  // A mouse button went down (true) or up (false).
  void mouseHeld(bool held) { held_ = held; }
  // A tone was scheduled to end at end.
  void toneUntil(double end) { soundEnd_ = end > soundEnd_ ? end : soundEnd_; }
  // The time of day's text changes next at t.
  void clockChangesAt(double t) { clockChange_ = t; }
  double clockChange() const { return clockChange_; }
  // Passes after t start their own count (after a wait the loop owes nothing).
  void restart(double t) { pacer_.restart(t); }

 private:
  PassPacer pacer_;
  bool batch_ = false;
  bool changed_ = false;
  bool answering_ = false;
  bool held_ = false;              // a mouse button is down
  std::uint64_t passVersion_ = 0;  // the picture as the last pass that looked saw it
  int answerPasses_ = 0;           // passes left in which a changed picture answers a key
  double clockChange_ = 0;
  double soundEnd_ = 0;  // where the last tone scheduled ends
  double lastShown_ = -1e9;
};

}  // namespace tb

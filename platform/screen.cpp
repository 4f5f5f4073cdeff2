#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/fatal.h"
#include "platform/font.h"
#include "platform/numbers.h"

namespace tb {

namespace {

constexpr int kMaxX = kFrameWidth - 1;
constexpr int kMaxY = kFrameHeight - 1;
constexpr int kScrollRows = 24;  // rows 1 to 24 scroll; row 25 stays

// Wide enough for the products of exact line stepping (coordinates below 2^61).
__extension__ typedef unsigned __int128 Wide;

// A coordinate or size rounded with ties to even. Infinities become the largest float, so
// every later step works on finite numbers; NaN stays NaN for the caller to decide.
double rounded(float v) {
  const double d = std::clamp(static_cast<double>(v), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX));
  return std::nearbyint(d);
}

// A rounded value known to lie in [lo, hi] (so the cast is safe), or false.
bool wholeIn(float v, int lo, int hi, int& out) {
  const double r = rounded(v);
  if (!(r >= lo && r <= hi)) return false;  // NaN fails here too
  out = static_cast<int>(r);
  return true;
}

// A rounded value clamped into [lo, hi]; the value must not be NaN.
int clampedInt(double r, int lo, int hi) {
  if (r < lo) return lo;
  if (r > hi) return hi;
  return static_cast<int>(r);
}

// Colour numbers keep their low eight bits, as two's complement integers would. Floats of
// 2^31 or more are multiples of 256, so infinities (and NaN, which has no bits) give 0.
std::uint8_t colourIndex(float colour) {
  if (!std::isfinite(colour)) return 0;
  double m = std::fmod(std::nearbyint(static_cast<double>(colour)), 256.0);
  if (m < 0) m += 256.0;
  return static_cast<std::uint8_t>(m);
}

// The eight pixels of a glyph row: 0xFF where its bit is set, from the top bit leftwards.
constexpr std::array<std::array<std::uint8_t, 8>, 256> kGlyphRowMasks = [] {
  std::array<std::array<std::uint8_t, 8>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int dx = 0; dx < 8; ++dx) masks[bits][dx] = (bits & (0x80 >> dx)) ? 0xFF : 0;
  return masks;
}();

}  // namespace

Screen::Screen(Display& display, Host& host) : display_(display), host_(host) {}

// ---- Modes and text state ----

void Screen::setGraphicsScreen() {
  display_.mode = ScreenMode::Graphics;
  display_.frame.fill(0);
  foreground_ = 15;
  row_ = 1;
  column_ = 1;
  display_.touch();
}

void Screen::setTextScreen() {
  display_.mode = ScreenMode::Text;
  foreground_ = 7;
  background_ = 0;
  clearScreen();
}

std::uint8_t Screen::attribute() const {
  return static_cast<std::uint8_t>((foreground_ & 0x0F) | ((background_ & 0x07) << 4));
}

void Screen::clearScreen() {
  if (mode() == ScreenMode::Graphics) {
    display_.frame.fill(0);
  } else {
    display_.text.fill(TextCell{' ', attribute()});
  }
  row_ = 1;
  column_ = 1;
  display_.touch();
}

void Screen::setTextColour(float foreground) {
  int fg = 0;
  const int most = mode() == ScreenMode::Graphics ? 255 : 15;
  if (!wholeIn(foreground, 0, most, fg)) fatalError(message::illegalFunctionCall, where::setTextColour);
  foreground_ = fg;
}

void Screen::setTextColour(float foreground, float background) {
  if (mode() == ScreenMode::Graphics) {
    // The graphics screen has no text background: only the foreground counts.
    setTextColour(foreground);
    return;
  }
  int fg = 0;
  int bg = 0;
  if (!wholeIn(foreground, 0, 15, fg) || !wholeIn(background, 0, 7, bg))
    fatalError(message::illegalFunctionCall, where::setTextColour);
  foreground_ = fg;
  background_ = bg;
}

void Screen::locate(float row, float column) {
  int r = 0;
  int c = 0;
  if (!wholeIn(row, 1, kTextRows, r) || !wholeIn(column, 1, lineWidth(), c))
    fatalError(message::illegalFunctionCall, where::locate);
  row_ = r;
  column_ = c;
}

void Screen::locate(float row) {
  int r = 0;
  if (!wholeIn(row, 1, kTextRows, r)) fatalError(message::illegalFunctionCall, where::locate);
  row_ = r;
}

void Screen::setCursor(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, lineWidth() + 1);
}

// ---- Printing ----

void Screen::printItem(std::string_view item, bool withLineEnd) {
  const auto width = static_cast<std::size_t>(lineWidth());
  if (column_ != 1 && static_cast<std::size_t>(column_ - 1) + item.size() > width) lineEnd();
  for (char ch : item) writeChar(ch);
  if (withLineEnd) lineEnd();
  if (mode() == ScreenMode::Text) host_.echoText(std::string(item), foreground_, background_, withLineEnd);
}

void Screen::printText(std::string_view text, bool withLineEnd) { printItem(text, withLineEnd); }

void Screen::printNumber(float value, bool withLineEnd) { printItem(printedNumber(value), withLineEnd); }

void Screen::printAt(float row, float column, float colour, std::string_view text, bool withLineEnd) {
  setTextColour(colour);
  locate(row, column);
  printItem(text, withLineEnd);
}

void Screen::writeChar(char ch) {
  if (column_ > lineWidth()) lineEnd();
  const auto code = static_cast<std::uint8_t>(ch);
  if (mode() == ScreenMode::Graphics) {
    const auto colour = static_cast<std::uint8_t>(foreground_);
    const int x0 = 8 * (column_ - 1);
    const int y0 = 8 * (row_ - 1);
    // Each glyph row is eight bytes at once: its mask, taken in the colour.
    const std::uint64_t ink = colour * 0x0101010101010101ULL;
    for (int dy = 0; dy < 8; ++dy) {
      std::uint64_t row = 0;
      std::memcpy(&row, kGlyphRowMasks[kFont8x8[code][dy]].data(), sizeof row);
      row &= ink;
      std::memcpy(&display_.pixel(x0, y0 + dy), &row, sizeof row);
    }
  } else {
    display_.cell(row_, column_) = TextCell{code, attribute()};
  }
  ++column_;
  display_.touch();
}

void Screen::lineEnd() {
  column_ = 1;
  if (row_ < kScrollRows) {
    ++row_;
    return;
  }
  row_ = kScrollRows;
  ++scrolls_;
  if (mode() == ScreenMode::Graphics) {
    auto* frame = display_.frame.data();
    constexpr std::size_t rowBytes = kFrameWidth * 8;
    std::memmove(frame, frame + rowBytes, rowBytes * (kScrollRows - 1));
    std::memset(frame + rowBytes * (kScrollRows - 1), 0, rowBytes);
  } else {
    auto* text = display_.text.data();
    std::move(text + kTextColumns, text + kTextColumns * kScrollRows, text);
    std::fill(text + kTextColumns * (kScrollRows - 1), text + kTextColumns * kScrollRows, TextCell{' ', attribute()});
  }
  display_.touch();
}

// ---- Drawing ----

void Screen::plot(float x, float y, float colour) {
  lastX_ = x;
  lastY_ = y;
  int px = 0;
  int py = 0;
  if (!wholeIn(x, 0, kMaxX, px) || !wholeIn(y, 0, kMaxY, py)) return;
  display_.pixel(px, py) = colourIndex(colour);
  display_.touch();
}

namespace {

// Unsigned whole numbers of up to 320 bits: enough for the exact line between any two float
// end points (differences below 2^129, products below 2^260).
class Big {
 public:
  Big() = default;
  // v is a whole number, 0 <= v < 2^160.
  explicit Big(double v) {
    int exponent = 0;
    const double fraction = std::frexp(v, &exponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    int shift = exponent - 53;
    if (shift < 0) {
      mantissa >>= -shift;  // only zero bits go: v is whole
      shift = 0;
    }
    for (int i = 0; i < 64; ++i)
      if ((mantissa >> i) & 1) setBit(i + shift);
  }
  friend Big operator+(Big a, const Big& b) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      carry += std::uint64_t{a.limb_[i]} + b.limb_[i];
      a.limb_[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    return a;
  }
  // a − b for a >= b.
  friend Big operator-(Big a, const Big& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      std::int64_t d = std::int64_t{a.limb_[i]} - b.limb_[i] - borrow;
      borrow = d < 0;
      a.limb_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    return a;
  }
  friend Big operator*(const Big& a, const Big& b) {
    Big out;
    for (std::size_t i = 0; i < kLimbs; ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; i + j < kLimbs; ++j) {
        carry += std::uint64_t{a.limb_[i]} * b.limb_[j] + out.limb_[i + j];
        out.limb_[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
    }
    return out;
  }
  // floor(a / b) for b > 0, by binary long division.
  friend Big operator/(const Big& a, const Big& b) {
    Big quotient;
    Big rest;
    std::size_t top = kLimbs;
    while (top > 0 && a.limb_[top - 1] == 0) --top;
    for (int bit = static_cast<int>(top) * 32 - 1; bit >= 0; --bit) {
      rest = rest + rest;
      if (a.testBit(bit)) rest.setBit(0);
      if (!(rest < b)) {
        rest = rest - b;
        quotient.setBit(bit);
      }
    }
    return quotient;
  }
  friend bool operator<(const Big& a, const Big& b) {
    for (std::size_t i = kLimbs; i-- > 0;)
      if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i];
    return false;
  }
  // The value when it is below 2^31, else -1.
  friend long long toSmall(const Big& a) {
    for (std::size_t i = 1; i < kLimbs; ++i)
      if (a.limb_[i] != 0) return -1;
    return a.limb_[0] < 0x80000000u ? static_cast<long long>(a.limb_[0]) : -1;
  }

 private:
  static constexpr std::size_t kLimbs = 10;
  void setBit(int i) { limb_[static_cast<std::size_t>(i / 32)] |= 1u << (i % 32); }
  bool testBit(int i) const { return (limb_[static_cast<std::size_t>(i / 32)] >> (i % 32)) & 1; }
  std::array<std::uint32_t, kLimbs> limb_{};
};

long long toSmall(Wide a) { return a < 0x80000000u ? static_cast<long long>(a) : -1; }

// |a − b| for whole numbers, exactly.
template <class Num>
Num absDiff(double a, double b) {
  const auto ma = static_cast<Num>(std::fabs(a));
  const auto mb = static_cast<Num>(std::fabs(b));
  if ((a < 0) != (b < 0)) return ma + mb;
  return ma < mb ? mb - ma : ma - mb;
}

// base + sign × offset when it lies in [0, most], else -1.
template <class Num>
long long offsetValue(double base, int sign, const Num& offset, long long most) {
  const auto magnitude = static_cast<Num>(std::fabs(base));
  const int baseSign = base < 0 ? -1 : 1;
  long long value = 0;
  if (baseSign == sign || base == 0) {
    value = toSmall(magnitude + offset);
    if (sign < 0 && value != 0) return -1;
  } else if (offset < magnitude) {
    value = toSmall(magnitude - offset);
    if (baseSign < 0 && value != 0) return -1;
  } else {
    value = toSmall(offset - magnitude);
    if (sign < 0 && value != 0) return -1;
  }
  return value <= most ? value : -1;
}

}  // namespace

// Bresenham's line between whole-number end points, drawn only where it crosses the screen.
// Each pixel is found from its distance to the start in closed form, so a line reaching far off
// the screen costs no more than its visible part and lights exactly the pixels of the whole
// line. Along the longer axis, step j lies round(j × minor / major) off the start, halves
// rounding towards the start. Num holds the exact products: 128 bits while the end points stay
// within 2^60, 320 bits beyond (rasterNearLine draws those within 2^30, every line a program draws).
template <class Num>
void Screen::rasterLine(double x1, double y1, double x2, double y2, std::uint8_t colour) {
  const bool xMajor = !(absDiff<Num>(x1, x2) < absDiff<Num>(y1, y2));
  if (!xMajor) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  const Num major = absDiff<Num>(x1, x2);
  const Num minor = absDiff<Num>(y1, y2);
  const auto one = static_cast<Num>(1.0);
  const Num twiceMajor = major + major;
  const int sy = y2 >= y1 ? 1 : -1;
  const int limitU = xMajor ? kMaxX : kMaxY;
  const int limitV = xMajor ? kMaxY : kMaxX;
  const double lo = std::max(std::min(x1, x2), 0.0);
  const double hi = std::min(std::max(x1, x2), static_cast<double>(limitU));
  for (double u = lo; u <= hi; ++u) {
    Num offset{};
    if (!(major < one)) {
      const Num j = absDiff<Num>(u, x1);
      offset = (minor * j + minor * j + major - one) / twiceMajor;
    }
    const long long v = offsetValue(y1, sy, offset, limitV);
    if (v < 0) continue;
    const int iu = static_cast<int>(u);
    const int iv = static_cast<int>(v);
    display_.pixel(xMajor ? iu : iv, xMajor ? iv : iu) = colour;
  }
}

// rasterLine's pixels for end points within 2^30, where every product fits in 64 bits: the
// first visible pixel's offset by one division, each next one by Bresenham's step from it (the
// numerator 2 × minor × j + major − 1 grows by 2 × minor a step; each time it passes a multiple
// of 2 × major the offset moves one pixel).
void Screen::rasterNearLine(double x1, double y1, double x2, double y2, std::uint8_t colour) {
  const bool xMajor = !(std::fabs(x1 - x2) < std::fabs(y1 - y2));
  if (!xMajor) {
    std::swap(x1, y1);
    std::swap(x2, y2);
  }
  const int limitU = xMajor ? kMaxX : kMaxY;
  const int limitV = xMajor ? kMaxY : kMaxX;
  const auto u1 = static_cast<long long>(x1), u2 = static_cast<long long>(x2);
  const auto v1 = static_cast<long long>(y1), v2 = static_cast<long long>(y2);
  const long long lo = std::max(std::min(u1, u2), 0LL);
  const long long hi = std::min(std::max(u1, u2), static_cast<long long>(limitU));
  if (lo > hi) return;
  const long long major = u1 < u2 ? u2 - u1 : u1 - u2;
  const long long minor = v1 < v2 ? v2 - v1 : v1 - v2;
  const long long sv = v2 >= v1 ? 1 : -1;
  auto put = [&](long long u, long long v) {
    if (v < 0 || v > limitV) return;
    const int iu = static_cast<int>(u), iv = static_cast<int>(v);
    display_.pixel(xMajor ? iu : iv, xMajor ? iv : iu) = colour;
  };
  if (major == 0) {
    put(u1, v1);
    return;
  }
  const long long twiceMajor = major + major, twiceMinor = minor + minor;
  const bool away = u1 <= lo;  // j = |u − u1| grows with u from the start's end, else shrinks
  const long long j = away ? lo - u1 : u1 - lo;
  const long long numerator = twiceMinor * j + major - 1;
  long long v = v1 + sv * (numerator / twiceMajor);
  long long rest = numerator % twiceMajor;
  // A step along u, and one of v towards the line's far end, move this far in the frame.
  const long long stepU = xMajor ? 1 : kFrameWidth;
  const long long towards = away ? sv : -sv;
  const long long stepV = (xMajor ? kFrameWidth : 1) * towards;
  const long long restStep = away ? twiceMinor : -twiceMinor;
  std::uint8_t* const frame = display_.frame.data();
  long long at = xMajor ? v * kFrameWidth + lo : lo * kFrameWidth + v;  // meaningful while v is on the screen
  for (long long u = lo;; ++u) {
    if (static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(limitV)) frame[at] = colour;
    if (u == hi) break;
    at += stepU;
    rest += restStep;
    if (rest >= twiceMajor || rest < 0) {
      rest -= away ? twiceMajor : -twiceMajor;
      v += towards;
      at += stepV;
    }
  }
}

void Screen::drawSegment(float fx1, float fy1, float fx2, float fy2, std::uint8_t colour) {
  const double x1 = rounded(fx1), y1 = rounded(fy1), x2 = rounded(fx2), y2 = rounded(fy2);
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  const double reach = std::max({std::fabs(x1), std::fabs(y1), std::fabs(x2), std::fabs(y2)});
  // 2 × minor × j + major stays below 2^63 for differences below 2^31.
  if (reach <= 0x1p30)
    rasterNearLine(x1, y1, x2, y2, colour);
  else if (reach <= 0x1p60)
    rasterLine<Wide>(x1, y1, x2, y2, colour);
  else
    rasterLine<Big>(x1, y1, x2, y2, colour);
}

void Screen::drawLine(float x1, float y1, float x2, float y2, float colour) {
  lastX_ = x2;
  lastY_ = y2;
  drawSegment(x1, y1, x2, y2, colourIndex(colour));
  display_.touch();
}

void Screen::drawLineTo(float x2, float y2, float colour) { drawLine(lastX_, lastY_, x2, y2, colour); }

// Sets lastPoint, then gives the rectangle's corners rounded, ordered and clipped to the
// screen, or false when it misses the screen. Each edge also says whether the box really
// reaches it (for the outline).
bool Screen::startBox(float x1, float y1, float x2, float y2, BoxClip& box) {
  lastX_ = x2;
  lastY_ = y2;
  double ax = rounded(x1), ay = rounded(y1), bx = rounded(x2), by = rounded(y2);
  if (std::isnan(ax) || std::isnan(ay) || std::isnan(bx) || std::isnan(by)) return false;
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  if (bx < 0 || ax > kMaxX || by < 0 || ay > kMaxY) return false;
  box.left = clampedInt(ax, 0, kMaxX);
  box.right = clampedInt(bx, 0, kMaxX);
  box.top = clampedInt(ay, 0, kMaxY);
  box.bottom = clampedInt(by, 0, kMaxY);
  box.hasLeft = ax >= 0;
  box.hasRight = bx <= kMaxX;
  box.hasTop = ay >= 0;
  box.hasBottom = by <= kMaxY;
  return true;
}

void Screen::drawBox(float x1, float y1, float x2, float y2, float colour) {
  BoxClip b;
  if (!startBox(x1, y1, x2, y2, b)) return;
  const std::uint8_t c = colourIndex(colour);
  for (int x = b.left; x <= b.right; ++x) {
    if (b.hasTop) display_.pixel(x, b.top) = c;
    if (b.hasBottom) display_.pixel(x, b.bottom) = c;
  }
  for (int y = b.top; y <= b.bottom; ++y) {
    if (b.hasLeft) display_.pixel(b.left, y) = c;
    if (b.hasRight) display_.pixel(b.right, y) = c;
  }
  display_.touch();
}

void Screen::fillBox(float x1, float y1, float x2, float y2, float colour) {
  BoxClip b;
  if (!startBox(x1, y1, x2, y2, b)) return;
  const std::uint8_t c = colourIndex(colour);
  for (int y = b.top; y <= b.bottom; ++y) std::fill_n(&display_.pixel(b.left, y), b.right - b.left + 1, c);
  display_.touch();
}

// The outline is the border of the filled ellipse: row j (from the centre) holds the pixels
// within a' × sqrt(1 − (j / b')²) of the centre, with a' and b' the half-axes plus half a pixel.
// Each row draws, on either side, from just past the narrower of its two neighbour rows out to
// its own width, so consecutive rows touch and the outline has no gaps; the top and bottom rows
// are drawn whole. Only rows and columns on the screen are visited, whatever the radius.
void Screen::drawEllipse(float cx, float cy, float radius, float colour, float aspect) {
  const double r = rounded(radius);
  if (!(r >= 0) || std::isnan(aspect)) fatalError(message::illegalFunctionCall, where::drawEllipse);
  const double x0 = rounded(cx);
  const double y0 = rounded(cy);
  // An outline at infinity, or around a centre nowhere, is wholly off the screen.
  if (std::isinf(radius) || std::isnan(x0) || std::isnan(y0)) return;
  const double ratio = std::fabs(static_cast<double>(aspect));
  const double a = (ratio <= 1 ? r : r / ratio) + 0.5;
  const double b = (ratio <= 1 ? r * ratio : r) + 0.5;
  const double lastRow = std::floor(b);
  const std::uint8_t c = colourIndex(colour);

  auto width = [&](double j) {
    if (std::fabs(j) > lastRow) return -1.0;
    const double t = j / b;
    return std::floor(a * std::sqrt(std::max(0.0, 1 - t * t)));
  };
  auto span = [&](double from, double to, int y) {
    if (to < 0 || from > kMaxX) return;
    const int l = clampedInt(from, 0, kMaxX);
    const int h = clampedInt(to, 0, kMaxX);
    std::fill_n(&display_.pixel(l, y), h - l + 1, c);
  };
  auto row = [&](int y, double w, double above, double below) {
    const double inner = std::min(std::min(above, below) + 1, w);
    span(x0 + inner, x0 + w, y);
    span(x0 - w, x0 - inner, y);
  };
  if (std::fabs(y0) + lastRow < 0x1p52) {
    // Every row offset is a whole number held exactly: only the rows the outline reaches, each
    // row's width worked out once and handed on to its neighbours.
    const int top = clampedInt(y0 - lastRow, 0, kMaxY + 1);
    const int bottom = clampedInt(y0 + lastRow, -1, kMaxY);
    double above = width(top - 1 - y0);
    double w = width(top - y0);
    for (int y = top; y <= bottom; ++y) {
      const double below = width(y + 1 - y0);
      row(y, w, above, below);
      above = w;
      w = below;
    }
  } else {
    for (int y = 0; y <= kMaxY; ++y) {
      const double j = y - y0;
      const double w = width(j);
      if (w >= 0) row(y, w, width(j - 1), width(j + 1));
    }
  }
  display_.touch();
}

void Screen::floodFill(float x, float y, float colour) {
  int sx = 0;
  int sy = 0;
  if (!wholeIn(x, 0, kMaxX, sx) || !wholeIn(y, 0, kMaxY, sy)) return;
  const std::uint8_t c = colourIndex(colour);
  if (display_.pixel(sx, sy) == c) return;

  // Scanline fill: paint a whole run, then seed one point per run of the rows above and below.
  std::vector<std::pair<int, int>> seeds{{sx, sy}};
  while (!seeds.empty()) {
    auto [px, py] = seeds.back();
    seeds.pop_back();
    if (display_.pixel(px, py) == c) continue;
    int l = px;
    int h = px;
    while (l > 0 && display_.pixel(l - 1, py) != c) --l;
    while (h < kMaxX && display_.pixel(h + 1, py) != c) ++h;
    std::fill_n(&display_.pixel(l, py), h - l + 1, c);
    for (int ny : {py - 1, py + 1}) {
      if (ny < 0 || ny > kMaxY) continue;
      for (int nx = l; nx <= h; ++nx) {
        if (display_.pixel(nx, ny) != c && (nx == l || display_.pixel(nx - 1, ny) == c)) seeds.emplace_back(nx, ny);
      }
    }
  }
  display_.touch();
}

Block Screen::captureBlock(float x1, float y1, float x2, float y2) {
  int ax = 0, ay = 0, bx = 0, by = 0;
  if (!wholeIn(x1, 0, kMaxX, ax) || !wholeIn(y1, 0, kMaxY, ay) || !wholeIn(x2, 0, kMaxX, bx) ||
      !wholeIn(y2, 0, kMaxY, by))
    fatalError(message::illegalFunctionCall, where::captureBlock);
  if (ax > bx) std::swap(ax, bx);
  if (ay > by) std::swap(ay, by);
  Block block;
  block.width = bx - ax + 1;
  block.height = by - ay + 1;
  block.pixels.reserve(static_cast<std::size_t>(block.width * block.height));
  for (int y = ay; y <= by; ++y)
    for (int x = ax; x <= bx; ++x) block.pixels.push_back(display_.pixel(x, y));
  return block;
}

void Screen::putBlock(float x, float y, const Block& block, PutMode mode) {
  const bool wellFormed = block.width >= 1 && block.width <= kFrameWidth && block.height >= 1 &&
                          block.height <= kFrameHeight &&
                          block.pixels.size() == static_cast<std::size_t>(block.width * block.height);
  int px = 0;
  int py = 0;
  if (!wellFormed || !wholeIn(x, 0, kFrameWidth - block.width, px) || !wholeIn(y, 0, kFrameHeight - block.height, py))
    fatalError(message::illegalFunctionCall, where::putBlock);
  const std::uint8_t* src = block.pixels.data();
  for (int row = 0; row < block.height; ++row) {
    std::uint8_t* dst = &display_.pixel(px, py + row);
    for (int col = 0; col < block.width; ++col, ++src) dst[col] = mode == PutMode::Xor ? dst[col] ^ *src : *src;
  }
  display_.touch();
}

}  // namespace tb

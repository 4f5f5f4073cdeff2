#include "platform/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/view_geometry.h"

namespace tb {

namespace {

// p and q mixed, q weighing weight / 256, channel by channel.
inline std::uint32_t mix(std::uint32_t p, std::uint32_t q, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  const std::uint32_t redBlue = ((p & 0xFF00FF) * keep + (q & 0xFF00FF) * weight) >> 8 & 0xFF00FF;
  const std::uint32_t green = ((p & 0x00FF00) * keep + (q & 0x00FF00) * weight) >> 8 & 0x00FF00;
  return redBlue | green;
}

// A row of p and q mixed into out, q weighing weight / 256; out overlaps neither, which lets
// the compiler work on several pixels at once.
void blend(const std::uint32_t* __restrict p, const std::uint32_t* __restrict q, std::uint32_t* __restrict out,
           std::size_t n, std::uint32_t weight) {
  for (std::size_t x = 0; x < n; ++x) out[x] = mix(p[x], q[x], weight);
}

}  // namespace

// Output pixel i samples the enlarged picture at its centre, as a linear texture fetch does:
// between enlarged pixels k and k + 1, each standing for source pixel k / factor.
std::vector<SharpScaler::Tap> SharpScaler::taps(int source, int factor, int target) {
  std::vector<Tap> out(static_cast<std::size_t>(target));
  const int enlarged = source * factor;
  for (int i = 0; i < target; ++i) {
    const double u = (i + 0.5) * enlarged / target - 0.5;
    const double k = std::floor(u);
    const int k0 = std::clamp(static_cast<int>(k), 0, enlarged - 1);
    const int k1 = std::clamp(static_cast<int>(k) + 1, 0, enlarged - 1);
    Tap& t = out[static_cast<std::size_t>(i)];
    t.a = k0 / factor;
    t.b = k1 / factor;
    t.weight = t.a == t.b ? 0 : static_cast<std::uint32_t>(std::lround((u - k) * 256));
    if (t.weight == 256) t = Tap{t.b, t.b, 0};
    if (t.weight == 0) t.b = t.a;
  }
  return out;
}

void SharpScaler::plan(int srcW, int srcH, int dstW, int dstH, int maxSide) {
  srcW_ = std::max(srcW, 1);
  srcH_ = std::max(srcH, 1);
  dstW_ = std::max(dstW, 1);
  dstH_ = std::max(dstH, 1);
  const Prescale f = prescaleFor(srcW_, srcH_, ViewRect{0, 0, dstW_, dstH_}, maxSide);
  columns_ = taps(srcW_, f.x, dstW_);
  rows_ = taps(srcH_, f.y, dstH_);
  for (auto& c : cache_) c.assign(static_cast<std::size_t>(dstW_), 0);
  cached_[0] = cached_[1] = -1;
}

bool SharpScaler::plannedFor(int srcW, int srcH, int dstW, int dstH) const {
  return srcW == srcW_ && srcH == srcH_ && dstW == dstW_ && dstH == dstH_ && !rows_.empty();
}

std::pair<int, int> SharpScaler::reached(const std::vector<Tap>& taps, int from, int to) {
  int first = static_cast<int>(taps.size()), last = 0;
  for (int i = 0; i < static_cast<int>(taps.size()); ++i) {
    const Tap& t = taps[static_cast<std::size_t>(i)];
    if (t.b >= from && t.a < to) {
      first = std::min(first, i);
      last = i + 1;
    }
  }
  return first < last ? std::make_pair(first, last) : std::make_pair(0, 0);
}

std::pair<int, int> SharpScaler::rowsReached(int top, int bottom) const { return reached(rows_, top, bottom); }

std::pair<int, int> SharpScaler::columnsReached(int left, int right) const { return reached(columns_, left, right); }

const std::uint32_t* SharpScaler::across(const std::uint32_t* src, int row, int slot) {
  std::uint32_t* out = cache_[slot].data();
  if (cached_[slot] == row) return out;
  const std::uint32_t* line = src + static_cast<std::size_t>(row) * static_cast<std::size_t>(srcW_);
  for (int x = left_; x < right_; ++x) {
    const Tap& t = columns_[static_cast<std::size_t>(x)];
    out[x] = t.weight == 0 ? line[t.a] : mix(line[t.a], line[t.b], t.weight);
  }
  cached_[slot] = row;
  return out;
}

void SharpScaler::scaleRows(const std::uint32_t* src, int first, int last, std::uint32_t* out, std::size_t pitch,
                            int left, int right) {
  cached_[0] = cached_[1] = -1;  // a new picture each call
  first = std::max(first, 0);
  last = std::min(last, dstH_);
  left_ = std::clamp(left, 0, dstW_);
  right_ = right < 0 ? dstW_ : std::clamp(right, left_, dstW_);
  const auto width = static_cast<std::size_t>(right_ - left_);
  out += left_;
  for (int y = first; y < last; ++y, out += pitch) {
    const Tap& t = rows_[static_cast<std::size_t>(y)];
    // Rows come in order, so the upper source row of one output row is often the lower of the
    // one before: slots alternate by source row parity.
    const std::uint32_t* upper = across(src, t.a, t.a & 1) + left_;
    if (t.weight == 0) {
      std::memcpy(out, upper, width * sizeof *out);
      continue;
    }
    const std::uint32_t* lower = across(src, t.b, t.b & 1) + left_;
    blend(upper, lower, out, width, t.weight);
  }
}

}  // namespace tb

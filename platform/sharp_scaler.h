// Sharp-bilinear scaling in one pass, for a host that draws the window's pixels itself: the
// picture as if enlarged by whole numbers with nearest pixels (prescaleFor) and then fitted
// smoothly into the target, so that every picture pixel keeps its colour and only the seams
// between pixels are blended. Each output pixel mixes at most two source pixels across and two
// down, with weights worked out once per size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tb {

class SharpScaler {
 public:
  // Plans scaling a source of srcW × srcH into dstW × dstH; the whole-number enlargement keeps
  // each side within maxSide, as a texture would have to.
  void plan(int srcW, int srcH, int dstW, int dstH, int maxSide);
  // Whether the plan is for exactly these sizes.
  bool plannedFor(int srcW, int srcH, int dstW, int dstH) const;
  // The output rows [first, last) that source rows [top, bottom) reach.
  std::pair<int, int> rowsReached(int top, int bottom) const;
  // The output columns [first, last) that source columns [left, right) reach.
  std::pair<int, int> columnsReached(int left, int right) const;
  // Writes output rows [first, last) of src (0xRRGGBB pixels, srcW a row) to out, which holds
  // row `first`; consecutive rows lie pitch pixels apart. Only output columns [left, right)
  // are written (out still points at column 0); the default is every column.
  void scaleRows(const std::uint32_t* src, int first, int last, std::uint32_t* out, std::size_t pitch, int left = 0,
                 int right = -1);

 private:
  // One output column or row: source pixels a and b, and b's weight out of 256.
  struct Tap {
    int a = 0;
    int b = 0;
    std::uint32_t weight = 0;
  };
  static std::vector<Tap> taps(int source, int factor, int target);
  static std::pair<int, int> reached(const std::vector<Tap>& taps, int from, int to);
  // Output columns [left_, right_) of source row `row` scaled across into cache slot `slot`,
  // unless they are there already.
  const std::uint32_t* across(const std::uint32_t* src, int row, int slot);

  int srcW_ = 0, srcH_ = 0, dstW_ = 0, dstH_ = 0;
  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<std::uint32_t> cache_[2];  // two source rows scaled across
  int cached_[2] = {-1, -1};
  int left_ = 0, right_ = 0;  // the columns of the call in progress
};

}  // namespace tb

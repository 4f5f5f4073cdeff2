// The one-pass sharp-bilinear scaler: every picture pixel keeps its colour at its centre, the
// seams between pixels blend, and a band of rows comes out as the whole picture has it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sharp_scaler.h"

namespace {

std::vector<std::uint32_t> checkerboard(int w, int h) {
  std::vector<std::uint32_t> src(static_cast<std::size_t>(w * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      src[static_cast<std::size_t>(y * w + x)] = (x + y) % 2 ? 0xFFFFFFu : static_cast<std::uint32_t>(x * 0x010000 + y);
  return src;
}

TEST(SharpScaler, EveryPixelsCentreKeepsItsColour) {
  struct Case {
    int srcW, srcH, dstW, dstH;
  };
  // The first window, wider and taller ones, odd sizes, the text screen and the smallest window
  // with two window pixels to a picture pixel; the centres are sampled as the window test reads
  // them.
  for (const Case& c : {Case{320, 200, 960, 720}, Case{320, 200, 1280, 960}, Case{320, 200, 1440, 1080},
                        Case{320, 200, 1001, 751}, Case{640, 400, 960, 720}, Case{320, 200, 640, 480}}) {
    const auto src = checkerboard(c.srcW, c.srcH);
    tb::SharpScaler scaler;
    scaler.plan(c.srcW, c.srcH, c.dstW, c.dstH, 4096);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(c.dstW * c.dstH));
    scaler.scaleRows(src.data(), 0, c.dstH, out.data(), static_cast<std::size_t>(c.dstW));
    int wrong = 0;
    for (int y = 0; y < c.srcH; ++y)
      for (int x = 0; x < c.srcW; ++x) {
        const int wx = (2 * x + 1) * c.dstW / (2 * c.srcW), wy = (2 * y + 1) * c.dstH / (2 * c.srcH);
        wrong += out[static_cast<std::size_t>(wy * c.dstW + wx)] != src[static_cast<std::size_t>(y * c.srcW + x)];
      }
    EXPECT_EQ(wrong, 0) << c.srcW << "x" << c.srcH << " into " << c.dstW << "x" << c.dstH;
  }
}

TEST(SharpScaler, SeamsBlendOnlyWhereTheFitIsNotWhole) {
  // 200 rows into 720: enlarged four times to 800, then shrunk smoothly; some output rows mix
  // two picture rows. 320 columns into 960 are three whole pixels each: no column mixes.
  std::vector<std::uint32_t> src(320 * 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) src[static_cast<std::size_t>(y * 320 + x)] = y % 2 ? 0xFFFFFFu : 0;
  tb::SharpScaler scaler;
  scaler.plan(320, 200, 960, 720, 4096);
  std::vector<std::uint32_t> out(960 * 720);
  scaler.scaleRows(src.data(), 0, 720, out.data(), 960);
  int mixed = 0;
  for (int y = 0; y < 720; ++y) {
    const std::uint32_t first = out[static_cast<std::size_t>(y * 960)];
    for (int x = 1; x < 960; ++x) ASSERT_EQ(out[static_cast<std::size_t>(y * 960 + x)], first) << y;
    if (first != 0 && first != 0xFFFFFFu) {
      ++mixed;
      EXPECT_EQ(first & 0xFF, first >> 16 & 0xFF);  // a grey, channel for channel
    }
  }
  EXPECT_GT(mixed, 100);
  EXPECT_LT(mixed, 250);
}

TEST(SharpScaler, ABandOfRowsIsTheWholePicturesRows) {
  const auto src = checkerboard(320, 200);
  tb::SharpScaler scaler;
  scaler.plan(320, 200, 1001, 751, 4096);
  std::vector<std::uint32_t> whole(1001 * 751);
  scaler.scaleRows(src.data(), 0, 751, whole.data(), 1001);
  // Picture rows 50 to 59 changed: the rows they reach, drawn alone, match the whole.
  const auto [first, last] = scaler.rowsReached(50, 60);
  EXPECT_LE(first, 50 * 751 / 200);
  EXPECT_GE(last, 60 * 751 / 200);
  EXPECT_LT(last - first, 12 * 751 / 200);
  std::vector<std::uint32_t> band(static_cast<std::size_t>(1001 * (last - first)));
  scaler.scaleRows(src.data(), first, last, band.data(), 1001);
  for (std::size_t i = 0; i < band.size(); ++i) ASSERT_EQ(band[i], whole[static_cast<std::size_t>(first) * 1001 + i]);
  // Picture columns 100 to 139 of those rows: only the columns they reach are written, and
  // those as in the whole.
  const auto [from, to] = scaler.columnsReached(100, 140);
  EXPECT_LE(from, 100 * 1001 / 320);
  EXPECT_GE(to, 140 * 1001 / 320);
  EXPECT_LT(to - from, 42 * 1001 / 320);
  std::vector<std::uint32_t> part(band.size(), 0xABCDEF);
  scaler.scaleRows(src.data(), first, last, part.data(), 1001, from, to);
  for (std::size_t i = 0; i < part.size(); ++i) {
    const auto x = static_cast<int>(i % 1001);
    ASSERT_EQ(part[i], x >= from && x < to ? band[i] : 0xABCDEFu) << "row " << i / 1001 << ", column " << x;
  }
  EXPECT_TRUE(scaler.plannedFor(320, 200, 1001, 751));
  EXPECT_FALSE(scaler.plannedFor(320, 200, 1000, 751));
}

}  // namespace

/*
 * Checks which source blocks the draft scaler averages for each destination pixel, what colour
 * comes out, and when it leaves averaging for another sampler. Tests of block geometry switch to
 * the per-pixel way, then put a recorder in the global BoxAverage slot, so a draw through the
 * fixture logs each block before the plain kernel averages it. The remaining tests compare
 * destination pixels with worked values or with a direct call to the linear stretch or kernel
 * resampler. Source and destination bitmaps live in the fixture and are sized by each test before
 * it draws.
 */
#include "quadrelle/draft_scale.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "quadrelle/kernel_resample.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/linear_stretch.h"
#include "quadrelle/resampling_kernels.h"
#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/resampling_reference.h"

namespace quadrelle {
namespace {

using testing::CopyPixels;
using testing::FillPixels;
using testing::SamePixels;

// One block the draft resampler averaged, in source coordinates.
struct TBlock {
  std::int32_t Left, Top, Width, Height;
  friend bool operator==(const TBlock&, const TBlock&) = default;
};

// Stands in the BoxAverage slot for one test and records the blocks asked for, in order.
class TBlockRecorder {
 public:
  // The slot's previous function is kept here and put back by the destructor, so the replacement
  // lasts exactly as long as the recorder and must cover the whole draw.
  explicit TBlockRecorder(const TBitmap32& src) : saved_(BoxAverage) {
    source_ = &src;
    blocks_ = &Blocks;
    BoxAverage = &Record;
  }
  // A copy would restore the slot a second time, while the static pointer went on filling the
  // first object's list.
  TBlockRecorder(const TBlockRecorder&) = delete;
  TBlockRecorder& operator=(const TBlockRecorder&) = delete;
  ~TBlockRecorder() { BoxAverage = saved_; }

  std::vector<TBlock> Blocks;

  std::vector<std::int32_t> Widths() const {
    std::vector<std::int32_t> widths;
    for (const TBlock& block : Blocks) widths.push_back(block.Width);
    return widths;
  }

 private:
  static TColor32 Record(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                         std::uint32_t OffSrc) {
    EXPECT_EQ(OffSrc, static_cast<std::uint32_t>(source_->Width()) * 4u);
    // The distance from the first pixel, split by the row width, gives the block's corner: in a
    // bitmap 640 wide, offset 1600 is column 1600 % 640 = 320 of row 1600 / 640 = 2.
    const auto offset = static_cast<std::int32_t>(RowSrc - source_->Bits());
    blocks_->push_back({offset % source_->Width(), offset / source_->Width(),
                        static_cast<std::int32_t>(Dlx), static_cast<std::int32_t>(Dly)});
    // The real mean is still returned, so recording does not disturb the drawn result.
    return BoxAverage_Plain(Dlx, Dly, RowSrc, OffSrc);
  }

  // Static because a plain function in the slot has no object to reach. Constructing another
  // recorder redirects both pointers, so recorders must not overlap in use.
  static inline const TBitmap32* source_ = nullptr;
  static inline std::vector<TBlock>* blocks_ = nullptr;
  TBoxAverage saved_;
};

class DraftScaleTest : public testing::KernelBindingTest {
 protected:
  // A block recorder sees only the blocks the per-pixel way asks BoxAverage for.
  void PerPixel() const { BindLevel(fpNone); }
  void Draw(const TRect& dstRect, const TRect& clip, const TRect& srcRect,
            TDrawMode drawMode = dmOpaque) {
    DraftScale(dst, dstRect, clip, src, srcRect, TLinearKernel(), drawMode, {});
  }

  TBitmap32 src, dst;
};

TEST_P(DraftScaleTest, SixHundredFortyColumnsOntoOneHundredLeaveTheLastColumnUnread) {
  PerPixel();
  src.SetSize(640, 1);
  dst.SetSize(100, 1);
  TBlockRecorder recorder(src);
  Draw({0, 0, 100, 1}, {0, 0, 100, 1}, src.BoundsRect());
  const std::vector<std::int32_t> widths = recorder.Widths();
  ASSERT_EQ(widths.size(), 100u);
  // Each edge is the truncated multiple of the 16.16 step, 6.4 * 65536 cut to 419430. Five steps
  // reach 31.99997, so the fifth block ends at 31 rather than 32 and is 6 wide.
  EXPECT_EQ(std::vector<std::int32_t>(widths.begin(), widths.begin() + 12),
            (std::vector<std::int32_t>{6, 6, 7, 6, 6, 7, 6, 7, 6, 6, 7, 6}));
  // Blocks touch without overlapping and end at column 639, exclusive.
  std::int32_t next = 0;
  for (const TBlock& block : recorder.Blocks) {
    EXPECT_EQ(block.Left, next);
    next += block.Width;
  }
  // A hundred steps make 41943000 / 65536 = 639.9994, which truncates to 639.
  EXPECT_EQ(next, 639);
}

TEST_P(DraftScaleTest, WorkedBlockPatterns) {
  PerPixel();
  struct Case {
    std::int32_t sourceWidth, destinationWidth;
    std::vector<std::int32_t> widths;
  };
  // Going from 3 to 2 has step 1.5: the edges 1.5 and 3 truncate to 1 and 3, giving widths 1 and
  // 2. Whole-number steps give equal blocks.
  for (const Case& c : {Case{320, 160, std::vector<std::int32_t>(160, 2)}, Case{3, 2, {1, 2}},
                        Case{5, 5, {1, 1, 1, 1, 1}}}) {
    src.SetSize(c.sourceWidth, 2);
    dst.SetSize(c.destinationWidth, 1);
    TBlockRecorder recorder(src);
    Draw(dst.BoundsRect(), dst.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(recorder.Widths(), c.widths) << c.sourceWidth << " onto " << c.destinationWidth;
    for (const TBlock& block : recorder.Blocks) EXPECT_EQ(block.Height, 2);
  }
}

TEST_P(DraftScaleTest, ClippedDrawStartsItsBlocksAfreshAtTheFirstVisibleColumn) {
  PerPixel();
  src.SetSize(640, 4);
  dst.SetSize(100, 3);
  {
    TBlockRecorder recorder(src);
    Draw({0, 0, 100, 2}, {50, 1, 52, 2}, src.BoundsRect());
    // trunc(50 * 6.4000001) = 320, width trunc(sx) = 6; rows: trunc(1 * 2) = 2, height 2.
    EXPECT_EQ(recorder.Blocks, (std::vector<TBlock>{{320, 2, 6, 2}, {326, 2, 6, 2}}));
  }
  TBlockRecorder unclipped(src);
  Draw({0, 0, 100, 2}, {0, 0, 100, 2}, src.BoundsRect());
  // Without the clip, column 50 starts at 50 * 419430 / 65536 = 319.9997, cut to 319. That is one
  // column left of the clipped draw, so a partial redraw need not reproduce the pixels of a full
  // one.
  EXPECT_EQ(unclipped.Blocks[50].Left, 319);
}

TEST_P(DraftScaleTest, SourceRectangleOffsetsEveryBlock) {
  PerPixel();
  src.SetSize(20, 10);
  dst.SetSize(4, 4);
  TBlockRecorder recorder(src);
  Draw({1, 1, 4, 3}, {2, 2, 4, 3}, {5, 3, 14, 7});
  // sx = 3, sy = 2; the clip starts one column and one row into the destination rectangle.
  EXPECT_EQ(recorder.Blocks, (std::vector<TBlock>{{8, 5, 3, 2}, {11, 5, 3, 2}}));
}

TEST_P(DraftScaleTest, UniformAreasKeepTheirColourOnlyForPowerOfTwoBlocks) {
  struct Case {
    TColor32 color;
    std::int32_t sourceWidth, sourceHeight;
    TColor32 mean;
  };
  // The mean multiplies each lane's sum by 0x1000000 / area, truncated, and shifts right by 24.
  // For three white pixels 765 * 5592405 falls just short of 255 << 24 and yields 254; an area
  // that is a power of two divides exactly.
  for (const Case& c : {Case{0xFFFFFFFFu, 6, 1, 0xFEFEFEFEu}, Case{0x01010101u, 10, 1, 0x00000000u},
                        Case{0xFFFFFFFFu, 4, 2, 0xFFFFFFFFu}, Case{0x80402001u, 8, 8, 0x80402001u},
                        Case{0x80402001u, 6, 2, 0x7F3F1F00u}}) {
    src.SetSize(c.sourceWidth, c.sourceHeight);
    dst.SetSize(2, 1);
    FillPixels(src, c.color);
    Draw(dst.BoundsRect(), dst.BoundsRect(), src.BoundsRect());
    EXPECT_EQ(dst.GetPixel(0, 0), c.mean) << std::hex << c.color << " over " << std::dec
                                          << c.sourceWidth / 2 << " x " << c.sourceHeight;
    EXPECT_EQ(dst.GetPixel(1, 0), c.mean);
  }
}

TEST_P(DraftScaleTest, EqualWidthCopiesColumnsAndAveragesRows) {
  src.SetSize(3, 4);
  dst.SetSize(3, 2);
  // Each column uses a different colour lane, so any mixing between neighbouring columns would
  // show up as a second nonzero lane.
  const TColor32 column[] = {0x00000010u, 0x00001000u, 0x00100000u};
  for (std::int32_t y = 0; y < 4; ++y)
    for (std::int32_t x = 0; x < 3; ++x)
      *src.GetPixelPtr(x, y) = column[x] * static_cast<TColor32>(y + 1);
  Draw(dst.BoundsRect(), dst.BoundsRect(), src.BoundsRect());
  for (std::int32_t x = 0; x < 3; ++x) {
    EXPECT_EQ(dst.GetPixel(x, 0),
              column[x] * 3 / 2);  // rows 1 and 2: (16 + 32) / 2 = 24 in its lane
    EXPECT_EQ(dst.GetPixel(x, 1), column[x] * 7 / 2);
  }
}

TEST_P(DraftScaleTest, EnlargingHandsOverToTheStretchOrToTheKernel) {
  std::mt19937 random(5);
  struct Case {
    const char* name;
    TRect srcRect, dstRect, clip;
    bool kernel;
  };
  // Growing in either direction is enough to leave averaging. The stretch takes source rectangles
  // at least two pixels each way; one pixel wide or high goes to the kernel.
  const Case cases[] = {
      {"wider but shorter", {1, 0, 5, 4}, {0, 0, 9, 3}, {2, 1, 9, 3}, false},
      {"taller only", {0, 0, 6, 3}, {0, 0, 6, 5}, {0, 0, 6, 5}, false},
      {"one pixel high, wider", {0, 2, 6, 3}, {0, 0, 9, 5}, {1, 0, 9, 5}, true},
      {"one pixel wide, taller", {3, 0, 4, 4}, {0, 0, 1, 6}, {0, 0, 1, 6}, true},
  };
  src.SetSize(6, 4);
  FillPixels(src, random);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dst.SetSize(9, 6);
    // Random content copied to both bitmaps makes the final comparison cover the pixels outside
    // the clip too, which must stay as they were.
    FillPixels(dst, random);
    TBitmap32 expected;
    CopyPixels(dst, expected);
    if (c.kernel)
      KernelResample(expected, c.dstRect, c.clip, src, c.srcRect, TLinearKernel(), dmOpaque, {});
    else
      LinearStretch(expected, c.dstRect, c.clip, src, c.srcRect, dmOpaque, {});
    Draw(c.dstRect, c.clip, c.srcRect);
    EXPECT_TRUE(SamePixels(expected, dst));
  }
}

TEST_P(DraftScaleTest, TransparentSkipsBlockMeansEqualToTheOuterColour) {
  src.SetSize(4, 2);
  dst.SetSize(2, 1);
  FillPixels(src, 0xFFFFFFFFu);
  *src.GetPixelPtr(3, 0) = 0xFFFFFFF1u;
  src.OuterColor = 0xFFFFFFFFu;
  FillPixels(dst, 0x12345678u);
  Draw(dst.BoundsRect(), dst.BoundsRect(), src.BoundsRect(), dmTransparent);
  EXPECT_EQ(dst.GetPixel(0, 0), 0x12345678u);
  // The comparison is made on the mean, not on source pixels: three of these four equal the outer
  // colour, yet the block is drawn.
  EXPECT_EQ(dst.GetPixel(1, 0), 0xFFFFFFFBu);  // blue: (3 * 255 + 241) / 4, truncated
}

// The 16.16 step holds scales below 32768 only: a wider source is not averaged through a
// wrapped step (negative block widths) but sampled through the kernel.
TEST_P(DraftScaleTest, SourceMoreThan32767TimesWiderIsSampledThroughTheKernel) {
  // As a 16.16 step, 40000 would be 40000 * 65536 = 2621440000, beyond the signed 32-bit maximum
  // of 2147483647.
  src.SetSize(40000, 1);
  dst.SetSize(1, 1);
  for (std::int32_t x = 0; x < src.Width(); ++x) *src.GetPixelPtr(x, 0) = static_cast<TColor32>(x);
  TBitmap32 expected;
  expected.SetSize(1, 1);
  KernelResample(expected, dst.BoundsRect(), dst.BoundsRect(), src, src.BoundsRect(),
                 TLinearKernel(), dmOpaque, {});
  Draw(dst.BoundsRect(), dst.BoundsRect(), src.BoundsRect());
  EXPECT_EQ(dst.GetPixel(0, 0), expected.GetPixel(0, 0));
  // The fixed value guards against both calls agreeing on a wrong pixel; 19999 is the column just
  // left of the source's centre.
  EXPECT_EQ(dst.GetPixel(0, 0), 19999u);
}

QUADRELLE_INSTANTIATE_BINDINGS(DraftScaleTest);

}  // namespace
}  // namespace quadrelle

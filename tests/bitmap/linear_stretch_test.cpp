#include "quadrelle/linear_stretch.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/printers.h"
#include "support/resampling_reference.h"

namespace quadrelle {
namespace {

using testing::CopyPixels;
using testing::FillPixels;
using testing::SamePixels;

using Map = std::vector<TClusterEntry>;

// Weights are stored packed, w in both 16-bit halves.
constexpr TClusterEntry Entry(std::int32_t position, std::int32_t share) {
  return {position, share * 65537};
}

TEST(LinearStretchMapTest, TwoPixelsOntoFourShareTheirColumnsByQuarters) {
  // t = -0.25 (clamped to 0), 0.25, 0.75, 1.25 (clamped to 1, then moved back by the tail fix).
  const Map expected{Entry(0, 256), Entry(0, 192), Entry(0, 64), Entry(0, 0)};
  EXPECT_EQ(MakeLinearStretchMap(0, 4, 0, 4, 0, 2, 2), expected);
}

TEST(LinearStretchMapTest, HalfwayWeightsRoundToEven) {
  // Two source columns over 512: the scale is exactly 1/256, and columns 128 to 131 land at
  // 0.5, 1.5, 2.5 and 3.5 256ths past source column 0.
  const Map expected{Entry(0, 256), Entry(0, 254), Entry(0, 254), Entry(0, 252)};
  EXPECT_EQ(MakeLinearStretchMap(0, 512, 128, 132, 0, 2, 2), expected);
}

TEST(LinearStretchMapTest, ClampIsAgainstTheWholeBitmapNotTheSourceSpan) {
  // Span 3..6 of a 10-wide bitmap onto 9: the first centre, 2.67, mixes in column 2.
  const Map map = MakeLinearStretchMap(0, 9, 0, 9, 3, 6, 10);
  EXPECT_EQ(map.front(), Entry(2, 85));
  // The same span at the bitmap's left edge is clamped onto column 0 instead.
  EXPECT_EQ(MakeLinearStretchMap(0, 9, 0, 9, 0, 3, 10).front(), Entry(0, 256));
}

TEST(LinearStretchMapTest, TailFixWalksBackOnlyOverEntriesOnTheSpansLastPosition) {
  // Clipped to the right edge of 2 onto 8, every entry sits on the last column and is fixed.
  EXPECT_EQ(MakeLinearStretchMap(0, 8, 6, 8, 0, 2, 2), (Map{Entry(0, 0), Entry(0, 0)}));
  // 3 onto 6: centres 0 (clamped), 0.25, 0.75, 1.25, 1.75, 2.25; only the last reaches column 2.
  EXPECT_EQ(
      MakeLinearStretchMap(0, 6, 0, 6, 0, 3, 3),
      (Map{Entry(0, 256), Entry(0, 192), Entry(0, 64), Entry(1, 192), Entry(1, 64), Entry(1, 0)}));
}

TEST(LinearStretchMapTest, ShrinkingAxisStaysInsideTheSourceSpan) {
  // 4 rows onto 3 while the columns enlarge: the row scale is above 1.
  for (const TClusterEntry& row : MakeLinearStretchMap(0, 3, 0, 3, 0, 4, 4)) {
    EXPECT_GE(row.Position, 0);
    EXPECT_LE(row.Position, 2);  // Position + 1 is read too
  }
}

TEST(LinearStretchMapTest, EmptyClipMapsNothing) {
  EXPECT_TRUE(MakeLinearStretchMap(0, 4, 2, 2, 0, 2, 2).empty());
}

class LinearStretchTest : public testing::KernelBindingTest {};

TEST_P(LinearStretchTest, CornersOfTheEnlargedImageAreTheSourceCornersExactly) {
  TBitmap32 src, dst;
  src.SetSize(2, 2);
  dst.SetSize(4, 4);
  const TColor32 corners[] = {0xFF102030u, 0x80FFEEDDu, 0x00000001u, 0xFEFEFEFEu};
  for (int i = 0; i < 4; ++i) *src.GetPixelPtr(i % 2, i / 2) = corners[i];
  LinearStretch(dst, dst.BoundsRect(), dst.BoundsRect(), src, src.BoundsRect(), dmOpaque, {});
  EXPECT_EQ(dst.GetPixel(0, 0), corners[0]);
  EXPECT_EQ(dst.GetPixel(3, 0), corners[1]);
  EXPECT_EQ(dst.GetPixel(0, 3), corners[2]);
  EXPECT_EQ(dst.GetPixel(3, 3), corners[3]);
}

// Wider but shorter, clipped anywhere, every draw mode: the pixels of the reference, and
// nothing outside the clip.
TEST_P(LinearStretchTest, ClippedDrawsMatchTheReference) {
  std::mt19937 random(3);
  TBitmap32 src;
  src.SetSize(7, 6);
  FillPixels(src, random);
  src.OuterColor = src.GetPixel(2, 2);
  src.SetMasterAlpha(200);
  struct Case {
    TRect dstRect, clip, srcRect;
    TDrawMode drawMode;
  };
  const Case cases[] = {
      {{0, 0, 16, 12}, {0, 0, 16, 12}, {0, 0, 7, 6}, dmOpaque},
      {{-3, 2, 14, 6}, {1, 3, 9, 6}, {1, 1, 5, 5}, dmBlend},
      {{2, 1, 12, 11}, {9, 1, 12, 11}, {2, 0, 6, 3}, dmTransparent},
      {{0, 0, 20, 3}, {4, 0, 16, 3}, {3, 2, 7, 6}, dmBlend},
  };
  for (const Case& c : cases) {
    TBitmap32 dst, expected;
    dst.SetSize(16, 12);
    FillPixels(dst, random);
    CopyPixels(dst, expected);
    reference::StretchTransferPixels(expected, c.dstRect, c.clip, src, c.srcRect,
                                     reference::TResamplerKind::Draft, TLinearKernel(), c.drawMode,
                                     {}, Bilinear());
    LinearStretch(dst, c.dstRect, c.clip, src, c.srcRect, c.drawMode, {});
    EXPECT_TRUE(SamePixels(expected, dst)) << ::testing::PrintToString(c.dstRect);
  }
}

QUADRELLE_INSTANTIATE_BINDINGS(LinearStretchTest);

}  // namespace
}  // namespace quadrelle

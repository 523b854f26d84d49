/*
 * Checks how the kernel resampler turns a source span into weighted pixel clusters, and what it
 * then draws with them. The table tests call MakeMappingTable alone and compare literal clusters,
 * whose weights count in 256ths; the drawing tests run KernelResample on real bitmaps through a
 * parameterised fixture. Both rest on the same rules: the weights of a cluster total 256 and its
 * positions stay inside the source span, which is why a uniform area keeps its colour. The fixture
 * refills its bitmaps from a fixed seed before each test and keeps a copy of the destination, so a
 * draw can be compared with the state before it.
 */
#include "quadrelle/kernel_resample.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/printers.h"
#include "support/resampling_reference.h"

namespace quadrelle {
namespace {

using testing::CopyPixels;
using testing::FillPixels;
using testing::SamePixels;

// Zero everywhere: every tap of every cluster rounds away.
class TNothingKernel final : public TCustomKernel {
 public:
  const char* ClassName() const override { return "TNothingKernel"; }
  float Filter(float) const override { return 0.0f; }
  float GetWidth() const override { return 1.0f; }
};

// A Lanczos-like kernel with strong negative lobes, with or without the clamp of the results.
class TRingingKernel final : public TCustomKernel {
 public:
  explicit TRingingKernel(bool rangeCheck) : rangeCheck_(rangeCheck) {}
  const char* ClassName() const override { return "TRingingKernel"; }
  // The only difference between the two instances the clamp test draws with, so a pixel that
  // differs between its two results comes from the clamp.
  bool RangeCheck() const override { return rangeCheck_; }
  float Filter(float value) const override { return TLanczosKernel().Filter(value); }
  float GetWidth() const override { return 3.0f; }

 private:
  bool rangeCheck_;
};

TEST(MappingTableTest, WorkedExamplesGiveTheirClusters) {
  const TLinearKernel tent;
  // The scale is 2.5, so column 0 has its centre at 0.5 * 2.5 - 0.5 = 0.75 and the tent is widened
  // to 2.5 pixels each way. Pixel 0 lies 0.75 away and weighs (1 - 0.75 / 2.5) / 2.5 * 256 =
  // 71.68, rounded to 72. The tap at -1 weighs 31 and is moved onto pixel 0 as an entry of its
  // own, not merged with the 72.
  const TMappingTable shrunk = MakeMappingTable(0, 40, 0, 40, 0, 100, tent);
  ASSERT_EQ(shrunk.size(), 40u);
  EXPECT_EQ(shrunk[0], (TCluster{{0, 31}, {0, 72}, {1, 92}, {2, 51}, {3, 10}}));
  EXPECT_EQ(shrunk[39], (TCluster{{96, 10}, {97, 51}, {98, 92}, {99, 72}, {99, 31}}));

  // When enlarging, the tent keeps its width of 1. Column 0 has its centre at 0.5 * 0.4 - 0.5 =
  // -0.3, so the tap at -1 weighs 0.3 * 256 = 77 and is read from pixel 0, which itself weighs 0.7
  // * 256 = 179.
  EXPECT_EQ(MakeMappingTable(0, 5, 0, 5, 0, 2, tent), (TMappingTable{{{0, 77}, {0, 179}},
                                                                     {{0, 230}, {1, 26}},
                                                                     {{0, 128}, {1, 128}},
                                                                     {{0, 26}, {1, 230}},
                                                                     {{1, 179}, {1, 77}}}));
  EXPECT_EQ(MakeMappingTable(0, 3, 0, 3, 0, 1, tent), (TMappingTable(3, TCluster{{0, 256}})));
  EXPECT_EQ(MakeMappingTable(10, 13, 11, 13, 5, 6, tent), (TMappingTable(2, TCluster{{5, 256}})));
}

TEST(MappingTableTest, ClipSelectsTheClustersOfItsPositions) {
  const TLinearKernel tent;
  // The destination starts at -4, so the clip's position 10 is entry 10 - (-4) = 14 of the whole
  // table. A clip must not shift the centres, which depend on the unclipped span.
  const TMappingTable whole = MakeMappingTable(-4, 36, -4, 36, 3, 103, tent);
  const TMappingTable clipped = MakeMappingTable(-4, 36, 10, 13, 3, 103, tent);
  EXPECT_EQ(clipped, (TMappingTable{whole[14], whole[15], whole[16]}));
}

TEST(MappingTableTest, EmptySourceOrClipGivesAnEmptyTable) {
  const TLinearKernel tent;
  EXPECT_TRUE(MakeMappingTable(0, 5, 0, 5, 3, 3, tent).empty());
  EXPECT_TRUE(MakeMappingTable(0, 5, 2, 2, 0, 4, tent).empty());
  // An empty clip also wins for a one-pixel source, whose positions would otherwise each get a
  // single full cluster.
  EXPECT_TRUE(MakeMappingTable(0, 5, 2, 2, 0, 1, tent).empty());
}

TEST(MappingTableTest, ClustersSumTo256AndStayInsideTheSourceSpan) {
  const TLinearKernel tent;
  const TBoxKernel box;
  const TLanczosKernel lanczos;
  const TMitchellKernel mitchell;
  // The casts give the braced list one element type; pointers to four different classes would not
  // let it be deduced.
  for (const TCustomKernel* kernel :
       {static_cast<const TCustomKernel*>(&tent), static_cast<const TCustomKernel*>(&box),
        static_cast<const TCustomKernel*>(&lanczos), static_cast<const TCustomKernel*>(&mitchell)})
    for (const auto& [sourceSize, destinationSize] :
         {std::pair{7, 3}, {3, 7}, {13, 5}, {5, 13}, {2, 9}, {9, 9}}) {
      SCOPED_TRACE(std::string(kernel->ClassName()) + " " + std::to_string(sourceSize) + " onto " +
                   std::to_string(destinationSize));
      // The span starts at 4, not 0, so a position left relative to the span's start shows up as
      // one below 4.
      for (const TCluster& cluster :
           MakeMappingTable(0, destinationSize, 0, destinationSize, 4, 4 + sourceSize, *kernel)) {
        // Rounding each tap on its own can total 255 or 257, and that error would brighten or
        // darken a flat area. The sum is signed because a kernel with negative lobes gives
        // negative weights.
        EXPECT_EQ(
            std::accumulate(cluster.begin(), cluster.end(), 0,
                            [](int sum, const TClusterEntry& entry) { return sum + entry.Weight; }),
            256);
        for (const TClusterEntry& entry : cluster) {
          EXPECT_GE(entry.Position, 4);
          EXPECT_LT(entry.Position, 4 + sourceSize);
        }
      }
    }
}

// A fallback entry carries the full 256, so such a cluster still meets the sum rule. The expected
// positions are the centres rounded down: 499.5 gives 499 and 0.75 gives 0.
TEST(MappingTableTest, ClusterWhoseTapsAllRoundAwayTakesThePixelUnderItsCentre) {
  // Shrinking 1000 onto 1 weighs every tap below half a 256th; the centre is 499.5.
  EXPECT_EQ(MakeMappingTable(0, 1, 0, 1, 0, 1000, TLinearKernel()), (TMappingTable{{{499, 256}}}));
  // Enlarging 2 onto 4 through a kernel that is zero everywhere: centres -0.25, 0.25, 0.75 and
  // 1.25, the outer two kept inside the span.
  EXPECT_EQ(MakeMappingTable(0, 4, 0, 4, 0, 2, TNothingKernel()),
            (TMappingTable{{{0, 256}}, {{0, 256}}, {{0, 256}}, {{1, 256}}}));
}

class KernelResampleTest : public testing::KernelBindingTest {
 protected:
  void SetUp() override {
    KernelBindingTest::SetUp();
    std::mt19937 random(11);
    // Drawing the whole source onto the whole destination enlarges it three times across and twice
    // down.
    src.SetSize(10, 6);
    dst.SetSize(30, 12);
    FillPixels(src, random);
    FillPixels(dst, random);
    CopyPixels(dst, before);
  }

  // `before` holds the destination as it was filled, for tests that expect pixels to stay
  // untouched.
  TBitmap32 src, dst, before;
};

TEST_P(KernelResampleTest, OnePixelWideSourceIsReadAtItsOwnColumnOnly) {
  // Only column 5 is in the source rectangle, while columns 4 and 6 hold other random colours that
  // would show if they were mixed in. Six rows onto six put each centre exactly on a source row,
  // so no vertical blending hides an error.
  KernelResample(dst, {0, 0, 30, 6}, {0, 0, 30, 6}, src, {5, 0, 6, 6}, TLinearKernel(), dmOpaque,
                 {});
  for (std::int32_t y = 0; y < 6; ++y)
    for (std::int32_t x = 0; x < 30; ++x)
      ASSERT_EQ(dst.GetPixel(x, y), src.GetPixel(5, y)) << x << ", " << y;
}

TEST_P(KernelResampleTest, TentKeepsAUniformAreaExactly) {
  testing::FillPixels(src, 0x7F3A01FEu);
  // The 8 by 5 source is enlarged both ways, then shrunk both ways, then shrunk across while
  // enlarged down. Tent weights are not negative and total 256, so a lane value c sums to 256 * c
  // and comes back as c.
  for (const TRect& dstRect : {TRect{0, 0, 30, 12}, TRect{0, 0, 4, 3}, TRect{0, 0, 7, 12}}) {
    KernelResample(dst, dstRect, dstRect, src, {1, 1, 9, 6}, TLinearKernel(), dmOpaque, {});
    for (std::int32_t y = dstRect.Top; y < dstRect.Bottom; ++y)
      for (std::int32_t x = dstRect.Left; x < dstRect.Right; ++x)
        ASSERT_EQ(dst.GetPixel(x, y), 0x7F3A01FEu);
  }
}

TEST_P(KernelResampleTest, RangeCheckClampsOvershootInsteadOfWrappingIt) {
  // A hard edge from black to white rings on both sides.
  for (std::int32_t y = 0; y < src.Height(); ++y)
    for (std::int32_t x = 0; x < src.Width(); ++x)
      *src.GetPixelPtr(x, y) = x < 5 ? 0xFF000000u : 0xFFFFFFFFu;
  TBitmap32 wrapped;
  CopyPixels(dst, wrapped);
  KernelResample(dst, {0, 0, 30, 6}, {0, 0, 30, 6}, src, src.BoundsRect(), TRingingKernel(true),
                 dmOpaque, {});
  KernelResample(wrapped, {0, 0, 30, 6}, {0, 0, 30, 6}, src, src.BoundsRect(),
                 TRingingKernel(false), dmOpaque, {});
  int differing = 0;
  for (std::int32_t x = 0; x < 30; ++x) {
    const TColor32 clamped = dst.GetPixel(x, 0), unclamped = wrapped.GetPixel(x, 0);
    // Columns where both draws agree had no overshoot to clamp. Where they differ, the clamped
    // pixel must sit at the limit it ran past, so it is pure black or pure white.
    if (clamped == unclamped) continue;
    ++differing;
    EXPECT_TRUE(clamped == 0xFF000000u || clamped == 0xFFFFFFFFu) << x;
  }
  // Without this the loop would also pass if the kernel caused no overshoot at all.
  EXPECT_GT(differing, 0);
}

// A kernel with zeros inside its support: the cluster of the clip's first column stands on one
// pixel while the next cluster reaches two columns further left.
TEST_P(KernelResampleTest, KernelWithZerosInsideItsSupportReadsOnlyWhatItNames) {
  const TLanczosKernel lanczos;
  const TRect dstRect{0, 0, 30, 12}, clip{7, 1, 30, 12};
  const TMappingTable columns =
      MakeMappingTable(dstRect.Left, dstRect.Right, clip.Left, clip.Right, 0, 10, lanczos);
  // Column 7 has its centre at 7.5 / 3 - 0.5 = 2, where the other taps fall on the zeros of the
  // kernel. These two checks make sure the clip still produces the case the test is about.
  ASSERT_EQ(columns.front(), (TCluster{{2, 256}}));
  ASSERT_LT(columns[1].front().Position, 2);

  TBitmap32 expected;
  CopyPixels(before, expected);
  reference::StretchTransferPixels(expected, dstRect, clip, src, src.BoundsRect(),
                                   reference::TResamplerKind::Kernel, lanczos, dmOpaque, {},
                                   Bilinear());
  KernelResample(dst, dstRect, clip, src, src.BoundsRect(), lanczos, dmOpaque, {});
  // Both bitmaps started from the same pixels and are compared whole, so a write outside the clip
  // fails as well.
  EXPECT_TRUE(SamePixels(expected, dst));
}

TEST_P(KernelResampleTest, InvisibleBlendAndOuterColourLeaveTheDestination) {
  src.SetMasterAlpha(0);
  KernelResample(dst, {0, 0, 30, 12}, {0, 0, 30, 12}, src, src.BoundsRect(), TLinearKernel(),
                 dmBlend, {});
  EXPECT_TRUE(SamePixels(before, dst));

  // Full alpha is restored so that the next draw can leave the destination alone only because of
  // the colour match. That match needs the resampled colour to equal OuterColor to the bit, which
  // a uniform source under the tent gives.
  src.SetMasterAlpha(255);
  testing::FillPixels(src, 0x11223344u);
  src.OuterColor = 0x11223344u;
  KernelResample(dst, {0, 0, 30, 12}, {0, 0, 30, 12}, src, src.BoundsRect(), TLinearKernel(),
                 dmTransparent, {});
  EXPECT_TRUE(SamePixels(before, dst));
  // One step in the lowest lane is enough to end the match, and the same draw now writes its
  // pixels.
  src.OuterColor = 0x11223345u;
  KernelResample(dst, {0, 0, 30, 12}, {0, 0, 30, 12}, src, src.BoundsRect(), TLinearKernel(),
                 dmTransparent, {});
  EXPECT_EQ(dst.GetPixel(17, 5), 0x11223344u);
}

QUADRELLE_INSTANTIATE_BINDINGS(KernelResampleTest);

}  // namespace
}  // namespace quadrelle

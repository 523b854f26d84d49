// The whole-row fast paths against the per-pixel way, on every instruction-set level the
// processor has, under the plain and the vector kernel variants. Every case derives from its
// seed alone, so a failure names the seed that replays it.

#include "quadrelle_internal/fast_paths.h"
#include "quadrelle_internal/mean_factors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle/kernel_resample.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/kernels.h"
#include "quadrelle/linear_stretch.h"
#include "quadrelle/resamplers.h"
#include "quadrelle/transfers.h"
#include "support/area_log.h"
#include "support/guarded_area.h"
#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/random_cases.h"

namespace quadrelle {
namespace {

using testing::Between;
using testing::TGuardedArea;

constexpr TColor32 ExpectedFill = 0x5A5A5A5Au;
constexpr TColor32 ActualFill = 0xA5A5A5A5u;

// The kernel group and fast-path level of the parameter; Fast() and PerPixel() switch the level's
// fast paths on and off.
class FastPathTest : public testing::KernelBindingTest {
 protected:
  void Fast() const { BindLevel(GetParam().Level); }
  void PerPixel() const { BindLevel(fpNone); }
  void ExpectBoxAveragesOfRandomDraw(std::mt19937& random, TFixed stepX, TFixed stepY,
                                     std::int32_t width, std::int32_t height) const;
};

// A 16.16 step of at least 1.0 with a whole part up to maxWhole: exact whole numbers, fractions
// just above and below them, and anything between.
TFixed RandomStep(std::mt19937& random, std::int32_t maxWhole) {
  const TFixed whole = Between(random, 1, maxWhole) << 16;
  switch (Between(random, 0, 3)) {
    case 0: return whole;
    case 1: return whole + Between(random, 1, 3);
    case 2: return whole + 0xFFFF - Between(random, 0, 2);
    default: return whole + Between(random, 0, 0xFFFF);
  }
}

// What BoxAverage makes of the draw's blocks, into the area.
void BoxAveragesOf(const TBlockAverageDraw& draw, TGuardedArea& area) {
  for (std::int32_t j = 0; j < draw.Height; ++j)
    for (std::int32_t i = 0; i < draw.Width; ++i) {
      const std::int32_t left = FixedMul(i, draw.StepX), top = FixedMul(j, draw.StepY);
      area.Area()[j * area.Stride() + i] =
          BoxAverage(static_cast<std::uint32_t>(FixedMul(i + 1, draw.StepX) - left),
                     static_cast<std::uint32_t>(FixedMul(j + 1, draw.StepY) - top),
                     draw.Source + static_cast<std::ptrdiff_t>(top) * draw.SourceStride + left,
                     static_cast<std::uint32_t>(draw.SourceStride) * 4);
    }
  EMMS();
}

// One draw of width x height blocks of the steps, by the fast path and by BoxAverage. The source
// ends where the last block does, so reading past it is caught.
void FastPathTest::ExpectBoxAveragesOfRandomDraw(std::mt19937& random, TFixed stepX, TFixed stepY,
                                                 std::int32_t width, std::int32_t height) const {
  const std::int32_t coveredWidth = FixedMul(width, stepX);
  const std::int32_t coveredHeight = FixedMul(height, stepY);
  const std::int32_t sourceStride = coveredWidth + Between(random, 0, 3);
  std::vector<TColor32> source(static_cast<std::size_t>(sourceStride) *
                                   static_cast<std::size_t>(coveredHeight - 1) +
                               static_cast<std::size_t>(coveredWidth));
  for (TColor32& pixel : source) pixel = static_cast<TColor32>(random());

  TGuardedArea expected(width, height, ExpectedFill);
  TGuardedArea actual(width, height, ActualFill);
  const TBlockAverageDraw draw{source.data(), sourceStride, actual.Area(), actual.Stride(),
                               width,         height,       stepX,         stepY};
  BoxAveragesOf(draw, expected);
  Fast();
  ASSERT_TRUE(FastBlockAverage(draw));
  ASSERT_TRUE(SameArea(expected, actual));
}

TEST_P(FastPathTest, BlockAveragesAreBoxAveragesOfTheSameBlocks) {
  for (auto&& [seed, random] : testing::SeededCases(400)) {
    // Every fourth case has blocks too large for 16-bit sums.
    const bool largeBlocks = seed % 4 == 3;
    const TFixed stepX = RandomStep(random, largeBlocks ? 40 : 9);
    const TFixed stepY = RandomStep(random, largeBlocks ? 12 : 9);
    const std::int32_t width = Between(random, 1, largeBlocks ? 12 : 70);
    const std::int32_t height = Between(random, 1, largeBlocks ? 6 : 24);
    ExpectBoxAveragesOfRandomDraw(random, stepX, stepY, width, height);
  }
}

// A frame shrunk by less than half: blocks of 1 or 2 pixels each way, the last column a block of
// its own or not, down to a single destination column or row.
TEST_P(FastPathTest, BlockAveragesOfOneOrTwoPixelsAreBoxAverages) {
  for (auto&& [seed, random] : testing::SeededCases(400)) {
    const TFixed stepX = RandomStep(random, 1);
    const TFixed stepY = RandomStep(random, 1);
    ExpectBoxAveragesOfRandomDraw(random, stepX, stepY, Between(random, 1, 70),
                                  Between(random, 1, 12));
  }
}

// Draws made together, several of them from one source (walking down it together, in groups of
// up to four), others from a second source or with sums too large for 16-bit lanes. Every
// fourth case has bright sources only, whose block sums come near the top of 16 bits.
TEST_P(FastPathTest, BlockAveragesMadeTogetherAreBoxAveragesOfTheSameBlocks) {
  for (auto&& [seed, random] : testing::SeededCases(200)) {
    const TColor32 brightBits = seed % 4 == 3 ? 0xF0F0F0F0u : 0;
    std::vector<std::vector<TColor32>> sources(2);
    std::vector<std::int32_t> sourceWidths, sourceHeights;
    for (std::vector<TColor32>& source : sources) {
      sourceWidths.push_back(Between(random, 1, 300));
      sourceHeights.push_back(Between(random, 1, 120));
      source.resize(static_cast<std::size_t>(sourceWidths.back()) *
                    static_cast<std::size_t>(sourceHeights.back()));
      for (TColor32& pixel : source) pixel = static_cast<TColor32>(random()) | brightBits;
    }
    const std::int32_t drawCount = Between(random, 1, 6);
    std::vector<TBlockAverageDraw> draws;
    std::vector<TGuardedArea> expected, actual;
    for (std::int32_t d = 0; d < drawCount; ++d) {
      // Mostly the first source, as the stages of one frame.
      const std::size_t s = Between(random, 0, 3) == 0 ? 1 : 0;
      const bool largeBlocks = Between(random, 0, 5) == 0;
      const TFixed stepX = RandomStep(random, largeBlocks ? 40 : 16);
      const TFixed stepY = RandomStep(random, largeBlocks ? 20 : 16);
      // As many blocks as the source holds, or fewer; at least one.
      const std::int32_t width = Between(random, 1, std::max(1, sourceWidths[s] * 65536 / stepX));
      const std::int32_t height = Between(random, 1, std::max(1, sourceHeights[s] * 65536 / stepY));
      if (FixedMul(width, stepX) > sourceWidths[s] || FixedMul(height, stepY) > sourceHeights[s])
        continue;
      expected.emplace_back(width, height, ExpectedFill);
      actual.emplace_back(width, height, ActualFill);
      draws.push_back(
          {sources[s].data(), sourceWidths[s], nullptr, 0, width, height, stepX, stepY});
    }
    for (std::size_t d = 0; d < draws.size(); ++d) {
      draws[d].Destination = actual[d].Area();
      draws[d].DestinationStride = actual[d].Stride();
      BoxAveragesOf(draws[d], expected[d]);
    }
    Fast();
    ASSERT_TRUE(FastBlockAveragesTogether(draws));
    for (std::size_t d = 0; d < draws.size(); ++d)
      ASSERT_TRUE(SameArea(expected[d], actual[d])) << "draw " << d;
  }
}

TEST_P(FastPathTest, StretchedPixelsAreTheBoundBilinearCombine) {
  for (auto&& [seed, random] : testing::SeededCases(400)) {
    TBitmap32 src;
    src.SetSize(Between(random, 2, 90), Between(random, 2, 40));
    testing::FillPixels(src, random);
    const std::int32_t srcLeft = Between(random, 0, src.Width() - 2);
    const std::int32_t srcTop = Between(random, 0, src.Height() - 2);
    const TRect srcRect{srcLeft, srcTop, Between(random, srcLeft + 2, src.Width()),
                        Between(random, srcTop + 2, src.Height())};
    // Any size, enlarging or not in either direction, partly clipped at any edge.
    const TRect dstRect{0, 0, Between(random, 1, 120), Between(random, 1, 90)};
    const std::int32_t clipLeft = Between(random, 0, dstRect.Right - 1);
    const std::int32_t clipTop = Between(random, 0, dstRect.Bottom - 1);
    const TRect clip{clipLeft, clipTop, Between(random, clipLeft + 1, dstRect.Right),
                     Between(random, clipTop + 1, dstRect.Bottom)};
    const std::vector<TClusterEntry> columns =
        MakeLinearStretchMap(dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left,
                             srcRect.Right, src.Width());
    const std::vector<TClusterEntry> rows =
        MakeLinearStretchMap(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top,
                             srcRect.Bottom, src.Height());

    TGuardedArea expected(clip.Width(), clip.Height(), ExpectedFill);
    for (std::int32_t j = 0; j < clip.Height(); ++j)
      for (std::int32_t i = 0; i < clip.Width(); ++i) {
        const TClusterEntry& column = columns[static_cast<std::size_t>(i)];
        const TClusterEntry& row = rows[static_cast<std::size_t>(j)];
        expected.Area()[j * expected.Stride() + i] = BilinearCombine(
            static_cast<std::uint32_t>(column.Weight), static_cast<std::uint32_t>(row.Weight),
            src.GetPixelPtr(column.Position, row.Position),
            src.GetPixelPtr(column.Position, row.Position + 1));
      }
    EMMS();

    TGuardedArea actual(clip.Width(), clip.Height(), ActualFill);
    Fast();
    ASSERT_TRUE(FastLinearStretch(src, columns, rows, actual.Area(), actual.Stride()));
    ASSERT_TRUE(SameArea(expected, actual));
  }
}

// Whole draws through the transfers, which choose the fast paths for opaque draws and the
// per-pixel way for the rest.
TEST_P(FastPathTest, DrawsMatchThePerPixelWay) {
  for (auto&& [seed, random] : testing::SeededCases(300)) {
    TBitmap32 src;
    src.SetSize(Between(random, 1, 90), Between(random, 1, 90));
    testing::FillPixels(src, random);
    src.SetStretchFilter(Between(random, 0, 3) == 0 ? sfLinear : sfDraft);
    src.SetDrawMode(Between(random, 0, 2) == 0 ? static_cast<TDrawMode>(Between(random, 1, 3))
                                               : dmOpaque);
    src.SetMasterAlpha(static_cast<std::uint32_t>(Between(random, 1, 255)));
    src.OuterColor = src.GetPixel(0, 0);
    TBitmap32 before;
    before.SetSize(Between(random, 1, 110), Between(random, 1, 110));
    testing::FillPixels(before, random);
    const std::int32_t clipLeft = Between(random, 0, before.Width() - 1);
    const std::int32_t clipTop = Between(random, 0, before.Height() - 1);
    const TRect clip{clipLeft, clipTop, Between(random, clipLeft + 1, before.Width() + 3),
                     Between(random, clipTop + 1, before.Height() + 3)};
    const std::int32_t left = Between(random, -20, before.Width() - 1);
    const std::int32_t top = Between(random, -20, before.Height() - 1);
    const TRect dstRect{left, top, left + Between(random, 1, 140), top + Between(random, 1, 140)};
    const TRect srcRect{Between(random, 0, src.Width() - 1), Between(random, 0, src.Height() - 1),
                        src.Width(), src.Height()};

    TBitmap32 expected;
    testing::CopyPixels(before, expected);
    expected.SetClipRect(clip);
    testing::TAreaLog expectedLog(expected);
    PerPixel();
    src.DrawTo(&expected, dstRect, srcRect);

    TBitmap32 actual;
    testing::CopyPixels(before, actual);
    actual.SetClipRect(clip);
    testing::TAreaLog actualLog(actual);
    Fast();
    src.DrawTo(&actual, dstRect, srcRect);

    ASSERT_TRUE(testing::SamePixels(expected, actual));
    ASSERT_EQ(expectedLog.Areas, actualLog.Areas);
  }
}

// Lanczos scaled by Gain, with the clamp or without it: ringing that wraps around when
// unclamped, and from a gain of about 128 on, weights beyond 16 bits.
class TScaledLanczosKernel final : public TCustomKernel {
 public:
  TScaledLanczosKernel(float gain, bool rangeCheck) : gain_(gain), rangeCheck_(rangeCheck) {}
  const char* ClassName() const override { return "TScaledLanczosKernel"; }
  bool RangeCheck() const override { return rangeCheck_; }
  float Filter(float value) const override { return gain_ * TLanczosKernel().Filter(value); }
  float GetWidth() const override { return 3.0f; }

 private:
  float gain_;
  bool rangeCheck_;
};

// Whole kernel resamples, shrinking far enough for clusters of dozens of taps and enlarging,
// drawn opaque or blended, into another bitmap or into the source itself.
TEST_P(FastPathTest, KernelResamplesMatchThePerPixelWay) {
  const TLanczosKernel lanczos;
  const TMitchellKernel mitchell;
  const TSplineKernel spline;
  const TLinearKernel tent;
  const TScaledLanczosKernel wrapping(1.0f, false), outOfSixteenBits(200.0f, true);
  const TCustomKernel* const kernels[] = {&lanczos, &mitchell, &spline,
                                          &tent,    &wrapping, &outOfSixteenBits};
  for (auto&& [seed, random] : testing::SeededCases(200)) {
    const bool intoSource = seed % 5 == 4;
    TBitmap32 src;
    src.SetSize(Between(random, 1, 160), Between(random, 1, 60));
    testing::FillPixels(src, random);
    src.SetMasterAlpha(static_cast<std::uint32_t>(Between(random, 1, 255)));
    const TDrawMode drawMode = Between(random, 0, 3) == 0 ? dmBlend : dmOpaque;
    const TCustomKernel& kernel =
        *kernels[Between(random, 0, static_cast<std::int32_t>(std::size(kernels)) - 1)];
    const std::int32_t srcLeft = Between(random, 0, src.Width() - 1),
                       srcTop = Between(random, 0, src.Height() - 1);
    const TRect srcRect{srcLeft, srcTop, Between(random, srcLeft + 1, src.Width()),
                        Between(random, srcTop + 1, src.Height())};
    TBitmap32 before;
    if (intoSource)
      testing::CopyPixels(src, before);
    else {
      before.SetSize(Between(random, 1, 120), Between(random, 1, 50));
      testing::FillPixels(before, random);
    }
    const std::int32_t left = Between(random, -10, before.Width() - 1),
                       top = Between(random, -10, before.Height() - 1);
    const TRect dstRect{left, top, left + Between(random, 1, 200), top + Between(random, 1, 80)};
    TRect clip;
    IntersectRect(clip, dstRect, before.BoundsRect());
    if (IsRectEmpty(clip)) continue;

    auto resample = [&](TBitmap32& dst) {
      KernelResample(dst, dstRect, clip, intoSource ? dst : src, srcRect, kernel, drawMode, {});
    };
    TBitmap32 expected, actual;
    testing::CopyPixels(before, expected);
    testing::CopyPixels(before, actual);
    PerPixel();
    resample(expected);
    Fast();
    resample(actual);
    ASSERT_TRUE(testing::SamePixels(expected, actual));
  }
}

TEST_P(FastPathTest, ClearsWriteWhatFillLongwordWrites) {
  const TColor32 colors[] = {0x00000000u, 0xFFFFFFFFu, 0x7F7F7F7Fu,
                             0xFF000000u, 0x12345678u, 0x00FF00FFu};
  for (const TColor32 color : colors) {
    TBitmap32 expected;
    expected.SetSize(37, 11);
    testing::FillPixels(expected, 0xDEADBEEFu);
    PerPixel();
    expected.Clear(color);
    TBitmap32 actual;
    actual.SetSize(37, 11);
    testing::FillPixels(actual, 0xDEADBEEFu);
    testing::TAreaLog log(actual);
    Fast();
    actual.Clear(color);
    EXPECT_TRUE(testing::SamePixels(expected, actual)) << std::hex << color;
    EXPECT_EQ(log.Areas, std::vector<TRect>{actual.BoundsRect()});
  }
}

INSTANTIATE_TEST_SUITE_P(Bindings, FastPathTest,
                         ::testing::ValuesIn(std::span(testing::EveryBinding).subspan(2)),
                         testing::BindingParamName);

// The binding chooses the fast paths from the features it binds the kernels from: none without
// SSE2, and the widest level the features offer.
TEST(FastPathBindingTest, TheKernelBindingChoosesTheFastPathsFromTheSameFeatures) {
  StartupEngine();
  const TProcessorFeatures detected = TProcessorFeatures::Detect();
  const TColor32 source[4] = {1, 2, 3, 4};
  TColor32 destination = 0xCAFEF00Du;
  const TBlockAverageDraw draw{source, 2, &destination, 1, 1, 1, 2 << 16, 2 << 16};

  BindKernels(MaskedToFastPathLevel(detected, fpNone));
  EXPECT_EQ(BoundFastPathLevel(), fpNone);
  EXPECT_FALSE(FastBlockAverage(draw));
  EXPECT_EQ(destination, 0xCAFEF00Du);

  BindKernels(detected);
  EXPECT_EQ(BoundFastPathLevel(), BestFastPathLevel(detected));
  EXPECT_EQ(BestFastPathLevel(TProcessorFeatures{}), fpNone);
  if (BoundFastPathLevel() != fpNone) {
    EXPECT_TRUE(FastBlockAverage(draw));
    EXPECT_EQ(destination, 0x00000002u);  // (1 + 2 + 3 + 4) / 4 in the blue lane
  }
}

// The two factors make BoxAverage's mean of every sum a block of their area can have, at every
// shift they are offered for, and every area of the grouped draws' usual sizes has them, so that
// their means take the shorter way; so do the two widths of one height but for a few.
TEST(MeanFactorsTest, TheFactorsMakeTheMeanOfEverySumOfTheirArea) {
  for (std::uint32_t area = 1; area <= LargestAreaWithMeanFactors; ++area) {
    const int finest = MeanFactorRangeOf(area).Shift;
    EXPECT_TRUE(finest != 0 || area <= 2 || area > 200) << "area " << area;
    for (int shift = 1; shift <= finest; ++shift) {
      const TMeanFactors factors = MeanFactorsOf(area, shift);
      if (factors.First == 0) continue;
      const std::uint64_t scale = 0x1000000u / area;
      for (std::uint32_t sum = 0; sum <= 255 * area; ++sum) {
        const std::uint32_t high = sum * factors.First >> 16;
        ASSERT_EQ(high * factors.Second >> 16, sum * scale >> 24)
            << "area " << area << " shift " << shift << " sum " << sum;
      }
    }
  }
  int unshared = 0;
  for (std::uint64_t height = 1; height <= 40; ++height)
    for (std::uint64_t width = 2; (width + 1) * height <= 200; ++width)
      unshared += SharedMeanShift(width * height, (width + 1) * height) == 0 ? 1 : 0;
  EXPECT_LE(unshared, 5);
}

}  // namespace
}  // namespace quadrelle

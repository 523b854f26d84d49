// The whole-row fast paths against the per-pixel way, on every instruction-set level the
// processor has, under the plain and the vector kernel variants. Every case derives from its
// seed alone, so a failure names the seed that replays it.

#include "quadrelle/fast_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/linear_stretch.h"
#include "quadrelle/resamplers.h"
#include "quadrelle/transfers.h"
#include "support/area_log.h"
#include "support/kernel_binding.h"
#include "support/pixel_testing.h"

namespace quadrelle {
namespace {

using testing::TBindingKind;

std::int32_t Between(std::mt19937& random, std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

// A destination area inside a frame of guard pixels. The per-pixel way and the fast path each
// draw into their own, pre-filled with different colours, so a pixel either of them forgets to
// write differs, and a pixel written outside the area breaks its guard.
class TGuardedArea {
 public:
  static constexpr std::int32_t Guard = 19;

  TGuardedArea(std::int32_t width, std::int32_t height, TColor32 fill)
      : width_(width), height_(height), fill_(fill),
        pixels_(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(height + 2 * Guard), fill) {}

  TColor32* Area() { return &pixels_[static_cast<std::size_t>(Guard * Stride() + Guard)]; }
  std::int32_t Stride() const { return width_ + 2 * Guard; }

  TColor32 At(std::int32_t x, std::int32_t y) const {
    return pixels_[static_cast<std::size_t>((y + Guard) * Stride() + x + Guard)];
  }
  bool GuardsIntact() const {
    for (std::int32_t y = -Guard; y < height_ + Guard; ++y)
      for (std::int32_t x = -Guard; x < width_ + Guard; ++x) {
        const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
        if (!inside && At(x, y) != fill_) return false;
      }
    return true;
  }

  // Equal inside, and both guards as they were filled.
  friend ::testing::AssertionResult SameArea(const TGuardedArea& expected, const TGuardedArea& actual) {
    if (!expected.GuardsIntact()) return ::testing::AssertionFailure() << "the per-pixel way wrote outside";
    if (!actual.GuardsIntact()) return ::testing::AssertionFailure() << "the fast path wrote outside";
    for (std::int32_t y = 0; y < expected.height_; ++y)
      for (std::int32_t x = 0; x < expected.width_; ++x)
        if (expected.At(x, y) != actual.At(x, y)) {
          std::ostringstream message;
          message << "first difference at (" << x << ", " << y << "): expected 0x" << std::hex << expected.At(x, y)
                  << ", actual 0x" << actual.At(x, y);
          return ::testing::AssertionFailure() << message.str();
        }
    return ::testing::AssertionSuccess();
  }

 private:
  std::int32_t width_;
  std::int32_t height_;
  TColor32 fill_;
  std::vector<TColor32> pixels_;
};

constexpr TColor32 ExpectedFill = 0x5A5A5A5Au;
constexpr TColor32 ActualFill = 0xA5A5A5A5u;

using TFastPathParam = std::tuple<TFastPathLevel, TBindingKind>;

std::string ParamName(const ::testing::TestParamInfo<TFastPathParam>& info) {
  static const char* const levels[] = {"None", "SSE2", "AVX2", "AVX512"};
  return std::string(levels[std::get<0>(info.param)]) +
         (std::get<1>(info.param) == TBindingKind::Plain ? "_Plain" : "_Vector");
}

// Binds the kernel group of the parameter; Fast() and PerPixel() then switch the fast paths of
// the parameter's level on and off.
class FastPathTest : public ::testing::TestWithParam<TFastPathParam> {
 protected:
  void SetUp() override {
    StartupEngine();
    const TProcessorFeatures detected = TProcessorFeatures::Detect();
    if (Level() > BestFastPathLevel(detected)) GTEST_SKIP() << "the processor lacks this instruction set";
    if (std::get<1>(GetParam()) == TBindingKind::Vector && !detected.MMX) GTEST_SKIP() << "no vector kernels";
    BindKernels(std::get<1>(GetParam()) == TBindingKind::Plain ? TProcessorFeatures{} : detected);
  }
  void TearDown() override { BindKernels(TProcessorFeatures::Detect()); }

  TFastPathLevel Level() const { return std::get<0>(GetParam()); }
  void Fast() const { BindFastPaths(Level()); }
  static void PerPixel() { BindFastPaths(fpNone); }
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

TEST_P(FastPathTest, BlockAveragesAreBoxAveragesOfTheSameBlocks) {
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    std::mt19937 random(seed);
    // Every fourth case has blocks too large for 16-bit sums.
    const bool largeBlocks = seed % 4 == 3;
    const TFixed stepX = RandomStep(random, largeBlocks ? 40 : 9);
    const TFixed stepY = RandomStep(random, largeBlocks ? 12 : 9);
    const std::int32_t width = Between(random, 1, largeBlocks ? 12 : 70);
    const std::int32_t height = Between(random, 1, largeBlocks ? 6 : 24);
    // The source ends where the last block does, so reading past it is caught.
    const std::int32_t coveredWidth = FixedMul(width, stepX);
    const std::int32_t coveredHeight = FixedMul(height, stepY);
    const std::int32_t sourceStride = coveredWidth + Between(random, 0, 3);
    std::vector<TColor32> source(static_cast<std::size_t>(sourceStride) * static_cast<std::size_t>(coveredHeight - 1) +
                                 static_cast<std::size_t>(coveredWidth));
    for (TColor32& pixel : source) pixel = static_cast<TColor32>(random());

    TGuardedArea expected(width, height, ExpectedFill);
    TGuardedArea actual(width, height, ActualFill);
    const TBlockAverageDraw draw{source.data(), sourceStride, actual.Area(), actual.Stride(),
                                 width,         height,       stepX,         stepY};
    BoxAveragesOf(draw, expected);
    Fast();
    ASSERT_TRUE(FastBlockAverage(draw));
    ASSERT_TRUE(SameArea(expected, actual)) << "seed " << seed;
  }
}

// Draws held by a batch, several of them from one source (walking down it together, in groups
// of up to three), others from a second source or with sums too large for 16-bit lanes.
TEST_P(FastPathTest, BatchedBlockAveragesAreBoxAveragesOfTheSameBlocks) {
  for (std::uint32_t seed = 0; seed < 200; ++seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<TColor32>> sources(2);
    std::vector<std::int32_t> sourceWidths, sourceHeights;
    for (std::vector<TColor32>& source : sources) {
      sourceWidths.push_back(Between(random, 1, 300));
      sourceHeights.push_back(Between(random, 1, 120));
      source.resize(static_cast<std::size_t>(sourceWidths.back()) * static_cast<std::size_t>(sourceHeights.back()));
      for (TColor32& pixel : source) pixel = static_cast<TColor32>(random());
    }
    const std::int32_t drawCount = Between(random, 1, 5);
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
      if (FixedMul(width, stepX) > sourceWidths[s] || FixedMul(height, stepY) > sourceHeights[s]) continue;
      expected.emplace_back(width, height, ExpectedFill);
      actual.emplace_back(width, height, ActualFill);
      draws.push_back({sources[s].data(), sourceWidths[s], nullptr, 0, width, height, stepX, stepY});
    }
    for (std::size_t d = 0; d < draws.size(); ++d) {
      draws[d].Destination = actual[d].Area();
      draws[d].DestinationStride = actual[d].Stride();
      BoxAveragesOf(draws[d], expected[d]);
    }
    Fast();
    {
      TBlockAverageBatch batch(0);
      for (const TBlockAverageDraw& draw : draws) ASSERT_TRUE(FastBlockAverage(draw));
      // Nothing is drawn before the batch closes.
      for (const TGuardedArea& area : actual) ASSERT_EQ(area.At(0, 0), ActualFill) << "seed " << seed;
    }
    for (std::size_t d = 0; d < draws.size(); ++d)
      ASSERT_TRUE(SameArea(expected[d], actual[d])) << "seed " << seed << ", draw " << d;
  }
}

TEST_P(FastPathTest, StretchedPixelsAreTheBoundBilinearCombine) {
  for (std::uint32_t seed = 0; seed < 400; ++seed) {
    std::mt19937 random(seed);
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
    const std::vector<TClusterEntry> columns = MakeLinearStretchMap(
        dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left, srcRect.Right, src.Width());
    const std::vector<TClusterEntry> rows = MakeLinearStretchMap(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom,
                                                                 srcRect.Top, srcRect.Bottom, src.Height());

    TGuardedArea expected(clip.Width(), clip.Height(), ExpectedFill);
    for (std::int32_t j = 0; j < clip.Height(); ++j)
      for (std::int32_t i = 0; i < clip.Width(); ++i) {
        const TClusterEntry& column = columns[static_cast<std::size_t>(i)];
        const TClusterEntry& row = rows[static_cast<std::size_t>(j)];
        expected.Area()[j * expected.Stride() + i] = BilinearCombine(
            static_cast<std::uint32_t>(column.Weight), static_cast<std::uint32_t>(row.Weight),
            src.GetPixelPtr(column.Position, row.Position), src.GetPixelPtr(column.Position, row.Position + 1));
      }
    EMMS();

    TGuardedArea actual(clip.Width(), clip.Height(), ActualFill);
    Fast();
    ASSERT_TRUE(FastLinearStretch(src, columns, rows, actual.Area(), actual.Stride()));
    ASSERT_TRUE(SameArea(expected, actual)) << "seed " << seed;
  }
}

// Whole draws through the transfers, which choose the fast paths for opaque draws and the
// per-pixel way for the rest.
TEST_P(FastPathTest, DrawsMatchThePerPixelWay) {
  for (std::uint32_t seed = 0; seed < 300; ++seed) {
    std::mt19937 random(seed);
    TBitmap32 src;
    src.SetSize(Between(random, 1, 90), Between(random, 1, 90));
    testing::FillPixels(src, random);
    src.SetStretchFilter(Between(random, 0, 3) == 0 ? sfLinear : sfDraft);
    src.SetDrawMode(Between(random, 0, 2) == 0 ? static_cast<TDrawMode>(Between(random, 1, 3)) : dmOpaque);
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
    const TRect srcRect{Between(random, 0, src.Width() - 1), Between(random, 0, src.Height() - 1), src.Width(),
                        src.Height()};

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

    ASSERT_TRUE(testing::SamePixels(expected, actual)) << "seed " << seed;
    ASSERT_EQ(expectedLog.Areas, actualLog.Areas) << "seed " << seed;
  }
}

TEST_P(FastPathTest, ClearsWriteWhatFillLongwordWrites) {
  const TColor32 colors[] = {0x00000000u, 0xFFFFFFFFu, 0x7F7F7F7Fu, 0xFF000000u, 0x12345678u, 0x00FF00FFu};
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

INSTANTIATE_TEST_SUITE_P(Levels, FastPathTest,
                         ::testing::Combine(::testing::Values(fpSSE2, fpAVX2, fpAVX512),
                                            ::testing::Values(TBindingKind::Plain, TBindingKind::Vector)),
                         ParamName);

TColor32 GreyBlock(std::uint32_t, std::uint32_t, const TColor32*, std::uint32_t) { return 0x80808080u; }

TEST(FastPathBindingTest, FastPathsStandInOnlyForTheVariantsTheyWereBoundFor) {
  StartupEngine();
  BindKernels(TProcessorFeatures::Detect());
  EXPECT_EQ(BoundFastPathLevel(), BestFastPathLevel(TProcessorFeatures::Detect()));
  EXPECT_EQ(BestFastPathLevel(TProcessorFeatures{}), fpNone);

  const TColor32 source[4] = {1, 2, 3, 4};
  TColor32 destination = 0xCAFEF00Du;
  const TBlockAverageDraw draw{source, 2, &destination, 1, 1, 1, 2 << 16, 2 << 16};
  // A slot rebound after the binding (here to a stand-in) sends the draw the per-pixel way.
  const TBoxAverage bound = BoxAverage;
  BoxAverage = &GreyBlock;
  EXPECT_FALSE(FastBlockAverage(draw));
  BoxAverage = bound;
  BindFastPaths(fpNone);
  EXPECT_FALSE(FastBlockAverage(draw));
  EXPECT_EQ(destination, 0xCAFEF00Du);

  BindKernels(TProcessorFeatures::Detect());
  if (BoundFastPathLevel() != fpNone) {
    EXPECT_TRUE(FastBlockAverage(draw));
    EXPECT_EQ(destination, 0x00000002u);  // (1 + 2 + 3 + 4) / 4 in the blue lane
  }
}

}  // namespace
}  // namespace quadrelle

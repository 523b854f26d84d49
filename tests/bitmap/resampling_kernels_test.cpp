#include "quadrelle/resampling_kernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quadrelle/blend.h"
#include "quadrelle/engine.h"
#include "quadrelle/processor.h"
#include "quadrelle_internal/kernel_variants.h"
#include "support/kernel_variant_test.h"
#include "support/random_cases.h"

namespace quadrelle {
namespace {

TColor32 RandomColor(std::mt19937& random) { return static_cast<TColor32>(random()); }

// ---------------------------------------------------------------------------------------------
// Block average

// A source bitmap; the block is addressed as the resamplers address it, by its top-left pixel
// and the row distance in bytes. The store is sized exactly, so a block in the bottom-right
// corner ends flush with the allocation and any overread shows under AddressSanitizer.
struct TSource {
  std::uint32_t Width;
  std::uint32_t Height;
  std::vector<TColor32> Pixels;

  TSource(std::uint32_t width, std::uint32_t height, TColor32 fill)
      : Width(width), Height(height), Pixels(std::size_t{width} * height, fill) {}
  const TColor32* At(std::uint32_t x, std::uint32_t y) const {
    return Pixels.data() + std::size_t{y} * Width + x;
  }
  std::uint32_t Stride() const { return Width * 4; }
};

struct TBlock {
  std::uint32_t Left, Top, Width, Height;
};

// floor(Sum * floor(2^24 / N) / 2^24) per lane, from 64-bit sums that cannot wrap.
TColor32 BoxAverageModel(const TSource& source, const TBlock& block) {
  std::uint64_t sums[4] = {};
  for (std::uint32_t y = 0; y < block.Height; ++y)
    for (std::uint32_t x = 0; x < block.Width; ++x)
      for (int lane = 0; lane < 4; ++lane)
        sums[lane] += (*source.At(block.Left + x, block.Top + y) >> (8 * lane)) & 0xFFu;
  const std::uint64_t scale = 0x1000000u / (std::uint64_t{block.Width} * block.Height);
  TColor32 result = 0;
  for (int lane = 0; lane < 4; ++lane)
    result |= static_cast<TColor32>((sums[lane] * scale) >> 24) << (8 * lane);
  return result;
}

using BoxAverageVariantTest = VariantTest<TBoxAverage>;

TColor32 Average(const TKernelVariant<TBoxAverage>& variant, const TSource& source,
                 const TBlock& block) {
  return variant.Kernel(block.Width, block.Height, source.At(block.Left, block.Top),
                        source.Stride());
}

TEST_P(BoxAverageVariantTest, OnePixelBlockIsThatPixel) {
  std::mt19937 random(1);
  TSource source(3, 2, 0);
  for (TColor32& pixel : source.Pixels) pixel = RandomColor(random);
  for (std::uint32_t y = 0; y < source.Height; ++y)
    for (std::uint32_t x = 0; x < source.Width; ++x)
      EXPECT_EQ(Average(GetParam(), source, {x, y, 1, 1}), *source.At(x, y)) << x << ", " << y;
}

// The reciprocal is rounded down: a uniform lane value c comes back as c only when the area is
// a power of two, as c - 1 otherwise.
TEST_P(BoxAverageVariantTest, UniformBlocksLoseOneUnlessTheAreaIsAPowerOfTwo) {
  constexpr TColor32 Uniform = 0xFF018025u;  // lanes 255, 1, 128, 37
  const std::pair<std::uint32_t, std::uint32_t> shapes[] = {
      {1, 1}, {2, 1},  {1, 2},   {3, 1},   {1, 3},     {2, 2},    {5, 1},  {3, 2},
      {7, 1}, {2, 4},  {3, 3},   {9, 1},   {5, 2},     {4, 4},    {17, 1}, {5, 5},
      {8, 8}, {31, 1}, {16, 16}, {257, 1}, {256, 256}, {257, 256}};
  for (const auto& [width, height] : shapes) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const TSource source(width, height, Uniform);
    const TColor32 oneLess = std::has_single_bit(width * height) ? 0 : 0x01010101u;
    EXPECT_EQ(Average(GetParam(), source, {0, 0, width, height}), Uniform - oneLess);
  }
}

TEST_P(BoxAverageVariantTest, OpaqueWhiteRowOf300Gives254InEveryLane) {
  const TSource source(300, 1, clWhite32);
  EXPECT_EQ(Average(GetParam(), source, {0, 0, 300, 1}), 0xFEFEFEFEu);
}

// From the 258th full-valued pixel of a row on, a 16-bit lane sum would pass 65,535.
TEST_P(BoxAverageVariantTest, LongRowsOfFullLanesDoNotWrap) {
  for (const std::uint32_t width :
       {255u, 256u, 257u, 258u, 259u, 513u, 514u, 515u, 516u, 1028u, 1031u, 4099u}) {
    for (const std::uint32_t height : {1u, 2u, 3u}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
      TSource source(width + 1, height, clWhite32);
      // A darker column left of the block shows whether a row starts where it should.
      for (std::uint32_t y = 0; y < height; ++y) source.Pixels[std::size_t{y} * source.Width] = 0;
      const TBlock block{1, 0, width, height};
      EXPECT_EQ(Average(GetParam(), source, block), BoxAverageModel(source, block));
    }
  }
}

TEST_P(BoxAverageVariantTest, TallBlocks) {
  std::mt19937 random(7);
  for (const auto& [width, height] : {std::pair{1u, 300u}, {2u, 1000u}, {3u, 517u}, {1u, 70000u}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    TSource source(width + 2, height, 0);
    for (TColor32& pixel : source.Pixels) pixel = RandomColor(random) | 0xF0F0F0F0u;
    const TBlock block{2, 0, width, height};
    EXPECT_EQ(Average(GetParam(), source, block), BoxAverageModel(source, block));
  }
}

// Every choice comes from the seed, so a failing case can be replayed alone.
TEST_P(BoxAverageVariantTest, RandomBlocksMatchTheReference) {
  for (auto&& [seed, random] : testing::SeededCases(300)) {
    const auto pick = [&](std::uint32_t low, std::uint32_t high) {
      return low + testing::Below(random, high - low + 1);
    };
    TSource source(pick(1, 80), pick(1, 40), 0);
    for (TColor32& pixel : source.Pixels) pixel = RandomColor(random);
    TBlock block{0, 0, pick(1, source.Width), pick(1, source.Height)};
    // Every third block sits in the bottom-right corner, flush with the end of the store.
    const bool inCorner = seed % 3 == 0;
    block.Left = inCorner ? source.Width - block.Width : pick(0, source.Width - block.Width);
    block.Top = inCorner ? source.Height - block.Height : pick(0, source.Height - block.Height);
    ASSERT_EQ(Average(GetParam(), source, block), BoxAverageModel(source, block))
        << "seed " << seed << ": block " << block.Width << " x " << block.Height << " at "
        << block.Left << ", " << block.Top << " of " << source.Width << " x " << source.Height;
  }
}

TEST_P(BoxAverageVariantTest, EmptyBlockAveragesToZero) {
  const TSource source(2, 2, clWhite32);
  EXPECT_EQ(GetParam().Kernel(0, 2, source.At(0, 0), source.Stride()), 0u);
  EXPECT_EQ(GetParam().Kernel(2, 0, source.At(0, 0), source.Stride()), 0u);
}

INSTANTIATE_TEST_SUITE_P(Variants, BoxAverageVariantTest, ::testing::ValuesIn(BoxAverageVariants),
                         VariantName<TBoxAverage>);

// ---------------------------------------------------------------------------------------------
// Bilinear mix and interpolator

// The plain mixes go through the CombineReg slot; binding the plain group puts the plain
// combine there, as it is whenever the plain mixes are bound.
template <class TKernel>
class MixVariantTest : public VariantTest<TKernel> {
 protected:
  static void SetUpTestSuite() { BindKernels(TProcessorFeatures{}); }
  static void TearDownTestSuite() { BindKernels(TProcessorFeatures::Detect()); }
};

std::uint32_t Lane(TColor32 color, int lane) { return (color >> (8 * lane)) & 0xFFu; }

// One 16-bit lane of the vector mix: ((a - b) * w + (b << 8)) >> 8 with 16-bit wrap-around.
std::uint32_t WeighLane(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  return static_cast<std::uint16_t>((a - b) * w + (b << 8)) >> 8;
}

// Blue and red take the low halves of the packed weights, green and alpha the high ones.
TColor32 VectorMixModel(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                        const TColor32* C21) {
  TColor32 result = 0;
  for (int lane = 0; lane < 4; ++lane) {
    const int half = 16 * (lane % 2);
    const std::uint32_t wx = (WX >> half) & 0xFFFFu;
    const std::uint32_t wy = (WY >> half) & 0xFFFFu;
    const std::uint32_t upper = WeighLane(Lane(C11[0], lane), Lane(C11[1], lane), wx);
    const std::uint32_t lower = WeighLane(Lane(C21[0], lane), Lane(C21[1], lane), wx);
    result |= WeighLane(upper, lower, wy) << (8 * lane);
  }
  return result;
}

TColor32 PlainMixModel(std::uint32_t wx, std::uint32_t wy, const TColor32* C11,
                       const TColor32* C21) {
  return CombineReg_Plain(CombineReg_Plain(C11[0], C11[1], wx),
                          CombineReg_Plain(C21[0], C21[1], wx), wy);
}

TColor32 BilinearCombinePlainModel(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                                   const TColor32* C21) {
  return PlainMixModel(std::min(WX >> 16, 255u), std::min(WY >> 16, 255u), C11, C21);
}

TColor32 InterpolatorPlainModel(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                                const TColor32* C21) {
  return PlainMixModel(std::min(WX, 255u), std::min(WY, 255u), C11, C21);
}

TColor32 InterpolatorVectorModel(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                                 const TColor32* C21) {
  return VectorMixModel((WX & 0xFFFFu) * 0x10001u, (WY & 0xFFFFu) * 0x10001u, C11, C21);
}

// Each variant against the model of its own definition; a new variant without one fails.
TBilinearCombine ModelOf(std::string_view variant) {
  if (variant == "BilinearCombine_Plain") return &BilinearCombinePlainModel;
  if (variant == "BilinearCombine_MMX") return &VectorMixModel;
  if (variant == "Interpolator_Plain") return &InterpolatorPlainModel;
  if (variant == "Interpolator_MMX") return &InterpolatorVectorModel;
  return nullptr;
}

constexpr std::uint32_t Packed(std::uint32_t w) { return w * 0x10001u; }

// Two rows of two pixels each, as the kernels read them.
struct TNeighbourhood {
  TColor32 Upper[2];
  TColor32 Lower[2];
};

TNeighbourhood RandomNeighbourhood(std::mt19937& random) {
  return {{RandomColor(random), RandomColor(random)}, {RandomColor(random), RandomColor(random)}};
}

using BilinearCombineVariantTest = MixVariantTest<TBilinearCombine>;

TEST_P(BilinearCombineVariantTest, FullWeightsSelectOnePixel) {
  const TNeighbourhood n{{0x80FF0102u, 0x11223344u}, {0xA0B0C0D0u, 0x01020304u}};
  const TBilinearCombine mix = GetParam().Kernel;
  EXPECT_EQ(mix(Packed(256), Packed(256), n.Upper, n.Lower), n.Upper[0]);
  EXPECT_EQ(mix(0, Packed(256), n.Upper, n.Lower), n.Upper[1]);
  EXPECT_EQ(mix(Packed(256), 0, n.Upper, n.Lower), n.Lower[0]);
  EXPECT_EQ(mix(0, 0, n.Upper, n.Lower), n.Lower[1]);
}

TEST_P(BilinearCombineVariantTest, MatchesItsOwnDefinitionOverEveryPackedWeight) {
  const TBilinearCombine model = ModelOf(GetParam().Name);
  ASSERT_NE(model, nullptr) << "no model for " << GetParam().Name;
  for (auto&& [seed, random] : testing::SeededCases(4)) {
    const TNeighbourhood n = RandomNeighbourhood(random);
    for (std::uint32_t wx = 0; wx <= 256; ++wx)
      for (std::uint32_t wy = 0; wy <= 256; ++wy)
        ASSERT_EQ(GetParam().Kernel(Packed(wx), Packed(wy), n.Upper, n.Lower),
                  model(Packed(wx), Packed(wy), n.Upper, n.Lower))
            << "seed " << seed << ", wx " << wx << ", wy " << wy;
  }
}

// Halves that differ show which lane takes which half of the packed weight.
TEST_P(BilinearCombineVariantTest, MatchesItsOwnDefinitionForUnequalHalves) {
  const TBilinearCombine model = ModelOf(GetParam().Name);
  ASSERT_NE(model, nullptr) << "no model for " << GetParam().Name;
  std::mt19937 random(99);
  const auto weight = [&random] { return testing::Below(random, 257); };
  for (int i = 0; i < 20000; ++i) {
    const TNeighbourhood n = RandomNeighbourhood(random);
    const std::uint32_t wx = weight() | weight() << 16;
    const std::uint32_t wy = weight() | weight() << 16;
    ASSERT_EQ(GetParam().Kernel(wx, wy, n.Upper, n.Lower), model(wx, wy, n.Upper, n.Lower))
        << "case " << i << std::hex << ", WX " << wx << ", WY " << wy;
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, BilinearCombineVariantTest,
                         ::testing::ValuesIn(BilinearCombineVariants),
                         VariantName<TBilinearCombine>);

// The plain horizontal step rounds each half, the vector one truncates once: one lane with
// c11 = 1, c12 = 0 and wx = 128 gives 1 in the plain variant and 0 in the vector one.
TEST(BilinearCombineDefinitions, PlainRoundsWhereTheVectorMixTruncates) {
  BindKernels(TProcessorFeatures{});
  const TColor32 upper[2] = {0x00000001u, 0};
  const TColor32 lower[2] = {0x00000001u, 0};
  EXPECT_EQ(BilinearCombine_Plain(Packed(128), Packed(256), upper, lower), 0x00000001u);
  EXPECT_EQ(BilinearCombine_MMX(Packed(128), Packed(256), upper, lower), 0u);
  BindKernels(TProcessorFeatures::Detect());
}

using InterpolatorVariantTest = MixVariantTest<TBilinearCombine>;

TEST_P(InterpolatorVariantTest, MatchesItsOwnDefinition) {
  const TBilinearCombine model = ModelOf(GetParam().Name);
  ASSERT_NE(model, nullptr) << "no model for " << GetParam().Name;
  std::mt19937 random(5);
  const TNeighbourhood n = RandomNeighbourhood(random);
  for (std::uint32_t wx = 0; wx <= 255; ++wx)
    for (std::uint32_t wy = 0; wy <= 255; ++wy)
      ASSERT_EQ(GetParam().Kernel(wx, wy, n.Upper, n.Lower), model(wx, wy, n.Upper, n.Lower))
          << "wx " << wx << ", wy " << wy;
  // Beyond the contract: the plain variant lowers large weights to 255, the vector one uses the
  // low 16 bits.
  for (const std::uint32_t w : {256u, 300u, 0x12340080u, 0xFFFFFFFFu})
    EXPECT_EQ(GetParam().Kernel(w, w, n.Upper, n.Lower), model(w, w, n.Upper, n.Lower))
        << std::hex << w;
}

TEST_P(InterpolatorVariantTest, ZeroWeightsSelectTheLowerRightPixel) {
  const TNeighbourhood n{{0x80FF0102u, 0x11223344u}, {0xA0B0C0D0u, 0x01020304u}};
  EXPECT_EQ(GetParam().Kernel(0, 0, n.Upper, n.Lower), n.Lower[1]);
}

INSTANTIATE_TEST_SUITE_P(Variants, InterpolatorVariantTest,
                         ::testing::ValuesIn(InterpolatorVariants), VariantName<TBilinearCombine>);

}  // namespace
}  // namespace quadrelle

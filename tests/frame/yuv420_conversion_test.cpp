// The conversion of planar 4:2:0 frames: the coefficients of the standard matrices, a few pixels
// worked out by hand, and every fast-path level against the definition, term by term as the
// header states it, over random frames with padded rows.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "frame/yuv420_conversion.h"
#include "support/kernel_binding.h"
#include "support/random_cases.h"

namespace quadrelle {
namespace {

using testing::Between;

const TYuvCoefficients Bt601Limited = YuvCoefficients(0.299, 0.114, 219, 224);
const TYuvCoefficients Bt709Limited = YuvCoefficients(0.2126, 0.0722, 219, 224);
const TYuvCoefficients Bt2020Limited = YuvCoefficients(0.2627, 0.0593, 219, 224);
const TYuvCoefficients Bt601Full = YuvCoefficients(0.299, 0.114, 255, 255);

TEST(YuvCoefficientsTest, AreTheMatricesFactorsInEightBitFixedPoint) {
  EXPECT_EQ(Bt601Limited, (TYuvCoefficients{298, 409, -100, -208, 516}));
  EXPECT_EQ(Bt709Limited, (TYuvCoefficients{298, 459, -55, -136, 541}));
  EXPECT_EQ(Bt2020Limited, (TYuvCoefficients{298, 430, -48, -167, 548}));
  EXPECT_EQ(Bt601Full, (TYuvCoefficients{256, 359, -88, -183, 454}));
}

// One pixel, converted alone: bytes blue, green, red, unused.
std::vector<std::uint8_t> Pixel(std::uint8_t y, std::uint8_t u, std::uint8_t v,
                                const TYuvCoefficients& coefficients) {
  std::vector<std::uint8_t> pixel(4);
  ConvertYuv420({&y, &u, &v, 1, 1, 1, 1, 1}, coefficients, pixel.data(), 4);
  return pixel;
}

TEST(ConvertYuv420Test, WorkedPixels) {
  using TBytes = std::vector<std::uint8_t>;
  // Grey turns on 128: (s ^ 128) spread is s * 257 - 32896 for s >= 128, so the luma term of
  // 235 is 107 * 257 * 298 >> 16 = 125, and of 16 it is (-112 * 257 + 256) * 298 >> 16 = -131.
  EXPECT_EQ(Pixel(235, 128, 128, Bt709Limited), (TBytes{253, 253, 253, 255}));
  EXPECT_EQ(Pixel(128, 128, 128, Bt709Limited), (TBytes{128, 128, 128, 255}));
  EXPECT_EQ(Pixel(16, 128, 128, Bt709Limited), (TBytes{0, 0, 0, 255}));
  // Full range keeps grey as it is.
  EXPECT_EQ(Pixel(77, 128, 128, Bt601Full), (TBytes{77, 77, 77, 255}));
  // Chroma U 240 adds 112 * 257 * 541 >> 16 = 237 to blue, which saturates, and
  // 112 * 257 * -55 >> 16 = -25 (rounded down) to green.
  EXPECT_EQ(Pixel(128, 240, 128, Bt709Limited), (TBytes{255, 103, 128, 255}));
}

// The definition, in the header's words.
std::int32_t Term(std::uint8_t sample, std::int16_t coefficient) {
  const std::int32_t signedSample = sample - 128;
  std::int32_t spread = (signedSample & 0xFF) * 0x101;
  if (spread >= 0x8000) spread -= 0x10000;
  return static_cast<std::int32_t>(std::floor(spread * static_cast<double>(coefficient) / 65536.0));
}
std::uint8_t Colour(std::int32_t sum) {
  return static_cast<std::uint8_t>(std::clamp(sum, -128, 127) + 128);
}

using ConvertYuv420LevelTest = testing::KernelBindingTest;

TEST_P(ConvertYuv420LevelTest, WritesTheDefinitionsBytesAndNothingElse) {
  const TYuvCoefficients matrices[] = {Bt601Limited, Bt709Limited, Bt2020Limited, Bt601Full};
  for (auto&& [seed, random] : testing::SeededCases(120)) {
    // Widths around the vector lengths (16, 32 and 64 pixels) and far past them, of both parities.
    const std::int32_t width = seed % 3 == 0 ? Between(random, 1, 70) : Between(random, 1, 400);
    const std::int32_t height = Between(random, 1, 9);
    const std::int32_t chromaWidth = (width + 1) / 2;
    const std::int32_t chromaHeight = (height + 1) / 2;
    const std::int32_t yStride = width + Between(random, 0, 40);
    const std::int32_t uStride = chromaWidth + Between(random, 0, 40);
    const std::int32_t vStride = chromaWidth + Between(random, 0, 40);
    // Streamed stores go past the caches only for rows that start on a vector boundary: some
    // cases have every row start on a cache line, others rows at any 4-byte offset.
    const TPixelStores stores = seed % 2 == 0 ? TPixelStores::Cached : TPixelStores::Streamed;
    const bool aligned = seed % 4 == 1;
    const std::int32_t stride = aligned ? (4 * width + 63) / 64 * 64 + 64 * Between(random, 0, 1)
                                        : 4 * width + 4 * Between(random, 0, 10);
    const TYuvCoefficients& c = matrices[seed / 2 % 4];

    auto randomBytes = [&](std::size_t count) {
      std::vector<std::uint8_t> bytes(count);
      for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(Between(random, 0, 255));
      return bytes;
    };
    const std::vector<std::uint8_t> y = randomBytes(static_cast<std::size_t>(yStride) * height);
    const std::vector<std::uint8_t> u =
        randomBytes(static_cast<std::size_t>(uStride) * chromaHeight);
    const std::vector<std::uint8_t> v =
        randomBytes(static_cast<std::size_t>(vStride) * chromaHeight);
    constexpr std::uint8_t Canary = 0x5A;
    constexpr std::size_t CacheLine = 64;
    std::vector<std::uint8_t> store(static_cast<std::size_t>(stride) * height + 2 * CacheLine,
                                    Canary);
    const std::size_t toCacheLine =
        (CacheLine - reinterpret_cast<std::uintptr_t>(store.data()) % CacheLine) % CacheLine;
    const std::size_t offset =
        aligned ? toCacheLine : 4 * static_cast<std::size_t>(Between(random, 0, 15));
    const std::span<std::uint8_t> pixels(store.data() + offset,
                                         static_cast<std::size_t>(stride) * height);

    ConvertYuv420({y.data(), u.data(), v.data(), yStride, uStride, vStride, width, height}, c,
                  pixels.data(), stride, stores);

    for (std::int32_t row = 0; row < height; ++row)
      for (std::int32_t x = 0; x < stride / 4; ++x) {
        const std::uint8_t* pixel = &pixels[static_cast<std::size_t>(row) * stride + 4 * x];
        SCOPED_TRACE(::testing::Message()
                     << "pixel (" << x << ", " << row << ") of " << width << " x " << height
                     << (stores == TPixelStores::Streamed ? ", streamed" : ", cached")
                     << (aligned ? " into rows on cache lines" : ""));
        if (x >= width) {
          ASSERT_EQ(pixel[0] & pixel[1] & pixel[2] & pixel[3], Canary) << "written past the row";
          continue;
        }
        const std::int32_t luma = Term(y[row * yStride + x], c.Luma);
        const std::uint8_t us = u[row / 2 * uStride + x / 2];
        const std::uint8_t vs = v[row / 2 * vStride + x / 2];
        ASSERT_EQ(pixel[0], Colour(luma + Term(us, c.BlueFromU)));
        ASSERT_EQ(pixel[1], Colour(luma + Term(us, c.GreenFromU) + Term(vs, c.GreenFromV)));
        ASSERT_EQ(pixel[2], Colour(luma + Term(vs, c.RedFromV)));
        ASSERT_EQ(pixel[3], 255);
      }
    ASSERT_TRUE(std::all_of(store.begin(), store.begin() + static_cast<std::ptrdiff_t>(offset),
                            [](std::uint8_t byte) { return byte == Canary; }))
        << "written before the first row";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, ConvertYuv420LevelTest, ::testing::ValuesIn(testing::EveryLevel),
                         testing::BindingParamName);

}  // namespace
}  // namespace quadrelle

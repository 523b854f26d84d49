#pragma once

// Helpers for tests that compare whole bitmaps: replayable pixel fills and a comparison that
// names the first differing pixel.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>

#include "quadrelle/bitmap32.h"

namespace quadrelle::testing {

// Fills with random pixels drawn partly from a small palette, so that areas of one colour (and
// colours equal to an outer colour picked from the same palette) occur often.
inline void FillPixels(TBitmap32& bitmap, std::mt19937& random) {
  static constexpr TColor32 Palette[] = {0x00000000u, 0xFFFFFFFFu, 0xFF000000u, 0x80FF8040u,
                                         0x01010101u};
  const auto any = [&random] { return static_cast<std::uint32_t>(random()); };
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t roll = any();
      *bitmap.GetPixelPtr(x, y) = roll % 3 == 0 ? Palette[(roll >> 8) % std::size(Palette)] : any();
    }
}

inline void FillPixels(TBitmap32& bitmap, TColor32 color) {
  for (std::int32_t y = 0; y < bitmap.Height(); ++y)
    for (std::int32_t x = 0; x < bitmap.Width(); ++x) *bitmap.GetPixelPtr(x, y) = color;
}

// Equal sizes and every pixel equal; otherwise the first difference, in row order.
inline ::testing::AssertionResult SamePixels(const TBitmap32& expected, const TBitmap32& actual) {
  if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  for (std::int32_t y = 0; y < expected.Height(); ++y)
    for (std::int32_t x = 0; x < expected.Width(); ++x)
      if (expected.GetPixel(x, y) != actual.GetPixel(x, y)) {
        std::ostringstream message;
        message << std::hex << "first difference at (" << std::dec << x << ", " << y
                << "): expected 0x" << std::hex << expected.GetPixel(x, y) << ", actual 0x"
                << actual.GetPixel(x, y);
        return ::testing::AssertionFailure() << message.str();
      }
  return ::testing::AssertionSuccess();
}

inline void CopyPixels(const TBitmap32& from, TBitmap32& to) {
  to.SetSize(from.Width(), from.Height());
  for (std::int32_t y = 0; y < from.Height(); ++y)
    for (std::int32_t x = 0; x < from.Width(); ++x) *to.GetPixelPtr(x, y) = from.GetPixel(x, y);
}

}  // namespace quadrelle::testing

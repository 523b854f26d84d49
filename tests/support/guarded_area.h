#pragma once

// A destination area (a run of pixels is an area one row high) inside a frame of guard pixels.
// Two ways of drawing the same thing each draw into their own, pre-filled with different colours,
// so a pixel either of them forgets to write differs, and a pixel written outside the area breaks
// its guard. An offset moves the area's start off the allocation's alignment.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <vector>

#include "quadrelle/color32.h"

namespace quadrelle::testing {

class TGuardedArea {
 public:
  static constexpr std::int32_t Guard = 19;

  TGuardedArea(std::int32_t width, std::int32_t height, TColor32 fill, std::int32_t offset = 0)
      : width_(width),
        height_(height),
        leftGuard_(Guard + offset),
        fill_(fill),
        pixels_(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(height + 2 * Guard),
                fill) {}

  TColor32* Area() { return &pixels_[Index(0, 0)]; }
  std::int32_t Stride() const { return leftGuard_ + width_ + Guard; }

  TColor32 At(std::int32_t x, std::int32_t y) const { return pixels_[Index(x, y)]; }
  TColor32& At(std::int32_t x, std::int32_t y) { return pixels_[Index(x, y)]; }

  // The first guard byte changed, if any. Byte by byte, in memory order: a pass that stores a
  // single byte past its row is named for that byte, whichever channel it falls on.
  ::testing::AssertionResult GuardsIntact() const {
    const auto* filled = reinterpret_cast<const unsigned char*>(&fill_);
    for (std::int32_t y = -Guard; y < height_ + Guard; ++y)
      for (std::int32_t x = -leftGuard_; x < width_ + Guard; ++x) {
        if (x >= 0 && x < width_ && y >= 0 && y < height_) continue;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&pixels_[Index(x, y)]);
        for (std::size_t k = 0; k < sizeof(TColor32); ++k)
          if (bytes[k] != filled[k])
            return ::testing::AssertionFailure()
                   << "byte " << k << " of guard pixel (" << x << ", " << y
                   << ") written: " << +bytes[k] << " where the guard holds " << +filled[k];
      }
    return ::testing::AssertionSuccess();
  }

  // Equal inside, and both guards as they were filled.
  friend ::testing::AssertionResult SameArea(const TGuardedArea& expected,
                                             const TGuardedArea& actual) {
    if (const ::testing::AssertionResult intact = expected.GuardsIntact(); !intact)
      return ::testing::AssertionFailure() << "expected: " << intact.message();
    if (const ::testing::AssertionResult intact = actual.GuardsIntact(); !intact)
      return ::testing::AssertionFailure() << "actual: " << intact.message();
    for (std::int32_t y = 0; y < expected.height_; ++y)
      for (std::int32_t x = 0; x < expected.width_; ++x)
        if (expected.At(x, y) != actual.At(x, y)) {
          std::ostringstream message;
          message << "first difference at (" << x << ", " << y << "): expected 0x" << std::hex
                  << expected.At(x, y) << ", actual 0x" << actual.At(x, y);
          return ::testing::AssertionFailure() << message.str();
        }
    return ::testing::AssertionSuccess();
  }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>((y + Guard) * Stride() + x + leftGuard_);
  }

  std::int32_t width_;
  std::int32_t height_;
  std::int32_t leftGuard_;
  TColor32 fill_;
  std::vector<TColor32> pixels_;
};

}  // namespace quadrelle::testing

#pragma once

// A destination area inside a frame of guard pixels. Two ways of drawing the same thing each
// draw into their own, pre-filled with different colours, so a pixel either of them forgets to
// write differs, and a pixel written outside the area breaks its guard.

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

  TGuardedArea(std::int32_t width, std::int32_t height, TColor32 fill)
      : width_(width), height_(height), fill_(fill),
        pixels_(static_cast<std::size_t>(Stride()) * static_cast<std::size_t>(height + 2 * Guard), fill) {}

  TColor32* Area() { return &pixels_[static_cast<std::size_t>(Guard * Stride() + Guard)]; }
  std::int32_t Stride() const { return width_ + 2 * Guard; }

  TColor32 At(std::int32_t x, std::int32_t y) const {
    return pixels_[static_cast<std::size_t>((y + Guard) * Stride() + x + Guard)];
  }

  // The first guard pixel changed, if any.
  ::testing::AssertionResult GuardsIntact() const {
    for (std::int32_t y = -Guard; y < height_ + Guard; ++y)
      for (std::int32_t x = -Guard; x < width_ + Guard; ++x) {
        const bool inside = x >= 0 && x < width_ && y >= 0 && y < height_;
        if (!inside && At(x, y) != fill_)
          return ::testing::AssertionFailure() << "guard pixel (" << x << ", " << y << ") written";
      }
    return ::testing::AssertionSuccess();
  }

  // Equal inside, and both guards as they were filled.
  friend ::testing::AssertionResult SameArea(const TGuardedArea& expected, const TGuardedArea& actual) {
    if (!expected.GuardsIntact()) return ::testing::AssertionFailure() << "expected: " << expected.GuardsIntact().message();
    if (!actual.GuardsIntact()) return ::testing::AssertionFailure() << "actual: " << actual.GuardsIntact().message();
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

}  // namespace quadrelle::testing

/*
 * Supplies the fixed benchmark inputs: frame sizes with their fitted stage rectangles, capture
 * cases in both row orders, and repeatable noise. The rectangles are written out, not computed, so
 * a change to the stage fit must be matched here. Both tables are function-local statics, so
 * passes may keep references into them after the call returns.
 */
#include "workloads.h"

#include <cstddef>
#include <random>

namespace quadrelle::bench {

namespace {

// Default window: Stage1 757 x 278, Stage2 379 x 312, Stage3 378 x 156.
constexpr std::array<TStage, 3> DefaultWindowWide{{
    {757, 278, {131, 0, 625, 278}},
    {379, 312, {0, 49, 379, 262}},
    {378, 156, {50, 0, 327, 156}},
}};

// 1920 x 1000 client area: Stage1 1920 x 466, Stage2 960 x 500, Stage3 960 x 250.
constexpr std::array<TStage, 3> LargeWindowFourByThree{{
    {1920, 466, {649, 0, 1270, 466}},
    {960, 500, {147, 0, 813, 500}},
    {960, 250, {313, 0, 646, 250}},
}};

}  // namespace

std::span<const TScalingWorkload> ScalingWorkloads() {
  static const std::array<TScalingWorkload, 4> workloads{{
      {"W1", 1920, 1080, DefaultWindowWide},
      {"W2", 3840, 2160, DefaultWindowWide},
      {"W3", 320, 240, LargeWindowFourByThree},
      {"W4", 640, 480, LargeWindowFourByThree},
  }};
  return workloads;
}

std::span<const TCaptureWorkload> CaptureWorkloads() {
  static const std::array<TCaptureWorkload, 4> workloads{{
      {"W5-1920x1080-bottom-up", 1920, 1080, true},
      {"W5-1920x1080-top-down", 1920, 1080, false},
      {"W5-3840x2160-bottom-up", 3840, 2160, true},
      {"W5-3840x2160-top-down", 3840, 2160, false},
  }};
  return workloads;
}

std::vector<TColor32> FramePixels(std::int32_t width, std::int32_t height) {
  // Widened before multiplying, so the product is not formed in 32 bits.
  std::vector<TColor32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // The fixed seed restarts the same sequence on every call; alpha is random too.
  std::mt19937 generator(20240611u);
  for (TColor32& pixel : pixels) pixel = static_cast<TColor32>(generator());
  return pixels;
}

}  // namespace quadrelle::bench

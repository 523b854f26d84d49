#include "frame/pixel_aspect.h"

#include <algorithm>

namespace quadrelle {

namespace {

// Only the ratio of the result matters to a fit; the bound keeps an absurd aspect that a file
// declares from overflowing.
constexpr std::int64_t kMaxExtent = std::int64_t{1} << 24;

std::int32_t Stretched(std::int32_t extent, std::int64_t numerator, std::int64_t denominator) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      (extent * numerator + denominator / 2) / denominator, 1, kMaxExtent));
}

}  // namespace

TDisplayExtent DisplayExtent(std::int32_t width, std::int32_t height, TPixelAspect aspect) {
  const std::int64_t numerator = aspect.Numerator;
  const std::int64_t denominator = aspect.Denominator;
  if (numerator <= 0 || denominator <= 0 || numerator == denominator || width <= 0 || height <= 0)
    return {width, height};
  // Widened pixels widen the picture, narrowed ones make it taller: no side is ever shrunk,
  // so no detail is lost to the rounding.
  if (numerator > denominator) return {Stretched(width, numerator, denominator), height};
  return {width, Stretched(height, denominator, numerator)};
}

}  // namespace quadrelle

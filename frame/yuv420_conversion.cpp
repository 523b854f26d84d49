#include "frame/yuv420_conversion.h"

#include <cmath>
#include <cstddef>

namespace quadrelle {

namespace {

std::int16_t FixedPoint(double factor) {
  return static_cast<std::int16_t>(std::lround(factor * 256.0));
}

}  // namespace

TYuvCoefficients YuvCoefficients(double Kr, double Kb, double lumaExcursion,
                                 double chromaExcursion) {
  const double Kg = 1.0 - Kr - Kb;
  const double chroma = 255.0 / chromaExcursion;
  return {FixedPoint(255.0 / lumaExcursion), FixedPoint(2.0 * (1.0 - Kr) * chroma),
          FixedPoint(-2.0 * (1.0 - Kb) * Kb / Kg * chroma),
          FixedPoint(-2.0 * (1.0 - Kr) * Kr / Kg * chroma), FixedPoint(2.0 * (1.0 - Kb) * chroma)};
}

void ConvertYuv420(const TYuv420Planes& frame, const TYuvCoefficients& coefficients,
                   std::uint8_t* pixels, std::int32_t stride) {
  for (std::int32_t y = 0; y < frame.Height; ++y)
    ConvertYuv420Row({frame.Y + static_cast<std::ptrdiff_t>(y) * frame.YStride,
                      frame.U + static_cast<std::ptrdiff_t>(y / 2) * frame.UStride,
                      frame.V + static_cast<std::ptrdiff_t>(y / 2) * frame.VStride,
                      pixels + static_cast<std::ptrdiff_t>(y) * stride, frame.Width},
                     coefficients);
}

}  // namespace quadrelle

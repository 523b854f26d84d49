/*
 * Derives fixed-point factors from a colour matrix, and walks a frame two rows at a time, handing
 * each pair and its shared chroma row to ConvertYuv420Rows.
 */
#include "frame/yuv420_conversion.h"

#include <cmath>
#include <cstddef>

namespace quadrelle {

namespace {

// In 256ths, rounded to nearest: 255 / 219 becomes 298. An int16_t holds only factors below 128 in
// size.
std::int16_t FixedPoint(double factor) {
  return static_cast<std::int16_t>(std::lround(factor * 256.0));
}

}  // namespace

TYuvCoefficients YuvCoefficients(double Kr, double Kb, double lumaExcursion,
                                 double chromaExcursion) {
  const double Kg = 1.0 - Kr - Kb;
  const double chroma = 255.0 / chromaExcursion;
  // BT.709 in limited range gives 298, 459, -55, -136 and 541.
  return {FixedPoint(255.0 / lumaExcursion), FixedPoint(2.0 * (1.0 - Kr) * chroma),
          FixedPoint(-2.0 * (1.0 - Kb) * Kb / Kg * chroma),
          FixedPoint(-2.0 * (1.0 - Kr) * Kr / Kg * chroma), FixedPoint(2.0 * (1.0 - Kb) * chroma)};
}

void ConvertYuv420(const TYuv420Planes& frame, const TYuvCoefficients& coefficients,
                   std::uint8_t* pixels, std::int32_t stride, TPixelStores stores) {
  // Rows go in the pairs that share a chroma row; an odd height ends with a row alone.
  for (std::int32_t y = 0; y < frame.Height; y += 2) {
    const std::int32_t rows = y + 1 < frame.Height ? 2 : 1;
    const std::ptrdiff_t top = y;
    // Equals top for a lone last row, so no pointer passes the planes: height 5 ends with y = 4,
    // rows = 1, bottom = 4, chroma = 2.
    const std::ptrdiff_t bottom = y + rows - 1;
    const std::ptrdiff_t chroma = y / 2;
    ConvertYuv420Rows({{frame.Y + top * frame.YStride, frame.Y + bottom * frame.YStride},
                       frame.U + chroma * frame.UStride,
                       frame.V + chroma * frame.VStride,
                       {pixels + top * stride, pixels + bottom * stride},
                       frame.Width,
                       rows,
                       stores},
                      coefficients);
  }
  // Streamed stores are weakly ordered; one fence after the last pair covers the whole frame.
  if (stores == TPixelStores::Streamed) FenceStreamedStores();
}

}  // namespace quadrelle

#include "frame/yuv420_conversion.h"

#include <algorithm>
#include <cmath>

#include "frame/yuv420_rows.h"
#include "quadrelle/fast_paths.h"

namespace quadrelle {

namespace {

std::int32_t Term(std::uint8_t sample, std::int16_t coefficient) {
  // The byte s ^ 128 twice, read as a signed 16-bit number.
  const auto spread = static_cast<std::int16_t>(static_cast<std::uint16_t>((sample ^ 0x80u) * 0x101u));
  // An arithmetic shift: the high half of the 32-bit product, rounded down.
  return (spread * coefficient) >> 16;
}

std::uint8_t Colour(std::int32_t sum) { return static_cast<std::uint8_t>(std::clamp(sum, -128, 127) + 128); }

std::int16_t FixedPoint(double factor) { return static_cast<std::int16_t>(std::lround(factor * 256.0)); }

// The plain definition, for the pixels from `first` on.
void ConvertRowPlain(const yuv420::TRow& row, const TYuvCoefficients& c, std::int32_t first) {
  for (std::int32_t x = first; x < row.Width; ++x) {
    const std::int32_t luma = Term(row.Y[x], c.Luma);
    const std::uint8_t u = row.U[x / 2];
    const std::uint8_t v = row.V[x / 2];
    std::uint8_t* pixel = row.Pixels + 4 * static_cast<std::ptrdiff_t>(x);
    pixel[0] = Colour(luma + Term(u, c.BlueFromU));
    pixel[1] = Colour(luma + Term(u, c.GreenFromU) + Term(v, c.GreenFromV));
    pixel[2] = Colour(luma + Term(v, c.RedFromV));
    pixel[3] = 255;
  }
}

using TRowConversion = std::int32_t (*)(const yuv420::TRow&, const TYuvCoefficients&);

TRowConversion VectorRows() {
  switch (BoundFastPathLevel()) {
    case fpNone: return nullptr;
    case fpSSE2: return &yuv420::sse2::ConvertRow;
    case fpAVX2: return &yuv420::avx2::ConvertRow;
    case fpAVX512: return &yuv420::avx512::ConvertRow;
  }
  return nullptr;
}

}  // namespace

TYuvCoefficients YuvCoefficients(double Kr, double Kb, double lumaExcursion, double chromaExcursion) {
  const double Kg = 1.0 - Kr - Kb;
  const double chroma = 255.0 / chromaExcursion;
  return {FixedPoint(255.0 / lumaExcursion), FixedPoint(2.0 * (1.0 - Kr) * chroma),
          FixedPoint(-2.0 * (1.0 - Kb) * Kb / Kg * chroma), FixedPoint(-2.0 * (1.0 - Kr) * Kr / Kg * chroma),
          FixedPoint(2.0 * (1.0 - Kb) * chroma)};
}

void ConvertYuv420(const TYuv420Planes& frame, const TYuvCoefficients& coefficients, std::uint8_t* pixels,
                   std::int32_t stride) {
  const TRowConversion vectorRows = VectorRows();
  for (std::int32_t y = 0; y < frame.Height; ++y) {
    const yuv420::TRow row{frame.Y + static_cast<std::ptrdiff_t>(y) * frame.YStride,
                           frame.U + static_cast<std::ptrdiff_t>(y / 2) * frame.UStride,
                           frame.V + static_cast<std::ptrdiff_t>(y / 2) * frame.VStride,
                           pixels + static_cast<std::ptrdiff_t>(y) * stride, frame.Width};
    ConvertRowPlain(row, coefficients, vectorRows ? vectorRows(row, coefficients) : 0);
  }
}

}  // namespace quadrelle

#pragma once

// The row conversions behind ConvertYuv420, one per instruction-set level. Each converts the
// longest run of whole vectors from the row's start and returns how many pixels that was; the
// caller converts the rest with the plain definition.

#include <cstdint>

#include "frame/yuv420_conversion.h"

namespace quadrelle::yuv420 {

// One row: width luma samples, the chroma samples covering them, and the pixels to write.
struct TRow {
  const std::uint8_t* Y;
  const std::uint8_t* U;
  const std::uint8_t* V;
  std::uint8_t* Pixels;
  std::int32_t Width;
};

namespace sse2 {
std::int32_t ConvertRow(const TRow& row, const TYuvCoefficients& coefficients);
}
namespace avx2 {
std::int32_t ConvertRow(const TRow& row, const TYuvCoefficients& coefficients);
}
namespace avx512 {
std::int32_t ConvertRow(const TRow& row, const TYuvCoefficients& coefficients);
}

}  // namespace quadrelle::yuv420

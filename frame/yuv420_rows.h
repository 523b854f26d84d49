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

std::int32_t ConvertRowSSE2(const TRow& row, const TYuvCoefficients& coefficients);
std::int32_t ConvertRowAVX2(const TRow& row, const TYuvCoefficients& coefficients);
std::int32_t ConvertRowAVX512(const TRow& row, const TYuvCoefficients& coefficients);

}  // namespace quadrelle::yuv420

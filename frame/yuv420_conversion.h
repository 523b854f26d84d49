#pragma once

// Frames as most decoders give them, 8-bit YUV with both chroma planes at half the width and
// half the height, converted to the frame bitmap's 32-bit pixels in one pass.

#include <cstdint>

#include "quadrelle_internal/yuv420_rows.h"

namespace quadrelle {

// The three planes of a frame; strides in bytes. Pixel (x, y) takes its chroma from sample
// (x / 2, y / 2), as covers it; nothing is interpolated.
struct TYuv420Planes {
  const std::uint8_t* Y;
  const std::uint8_t* U;
  const std::uint8_t* V;
  std::int32_t YStride;
  std::int32_t UStride;
  std::int32_t VStride;
  std::int32_t Width;
  std::int32_t Height;
};

// The coefficients of a colour matrix given by its red and blue weights (Kr, Kb; BT.709 has
// 0.2126 and 0.0722), for samples whose nominal range spans lumaExcursion and chromaExcursion
// values (219 and 224 for limited range, 255 and 255 for full range).
TYuvCoefficients YuvCoefficients(double Kr, double Kb, double lumaExcursion,
                                 double chromaExcursion);

// Converts the frame into pixels (bytes blue, green, red, 255), rows `stride` bytes apart, each
// row as ConvertYuv420Rows converts it, stored as `stores` says.
void ConvertYuv420(const TYuv420Planes& frame, const TYuvCoefficients& coefficients,
                   std::uint8_t* pixels, std::int32_t stride,
                   TPixelStores stores = TPixelStores::Cached);

}  // namespace quadrelle

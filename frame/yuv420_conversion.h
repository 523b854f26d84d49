#pragma once

// Frames as most decoders give them, 8-bit YUV with both chroma planes at half the width and
// half the height, converted to the frame bitmap's 32-bit pixels in one pass.

#include <cstdint>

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

// The integer conversion. A term of a sample s is the signed byte s - 128 spread over 16 bits
// with its byte repeated (the unsigned bytes s ^ 128 twice), multiplied by the term's
// coefficient, keeping the high 16 bits of the product (rounded down). Red is the luma term plus
// the red-from-V term, green the luma term plus both green terms, blue the luma term plus the
// blue-from-U term; each sum saturated to a signed byte, plus 128. The unused byte is 255.
// A coefficient is its factor in 8.8 fixed point: 298 multiplies by about 1.164. The vector code
// sums in 16 bits, so the magnitudes of one colour's coefficients must add up to less than 65535
// (a real matrix needs under a thousand).
struct TYuvCoefficients {
  std::int16_t Luma;
  std::int16_t RedFromV;
  std::int16_t GreenFromU;
  std::int16_t GreenFromV;
  std::int16_t BlueFromU;

  friend bool operator==(const TYuvCoefficients&, const TYuvCoefficients&) = default;
};

// The coefficients of a colour matrix given by its red and blue weights (Kr, Kb; BT.709 has
// 0.2126 and 0.0722), for samples whose nominal range spans lumaExcursion and chromaExcursion
// values (219 and 224 for limited range, 255 and 255 for full range).
TYuvCoefficients YuvCoefficients(double Kr, double Kb, double lumaExcursion, double chromaExcursion);

// Converts the frame into pixels (bytes blue, green, red, 255), rows `stride` bytes apart, with
// the vector code of the fast-path level BindKernels bound; every level writes the same bytes.
void ConvertYuv420(const TYuv420Planes& frame, const TYuvCoefficients& coefficients, std::uint8_t* pixels,
                   std::int32_t stride);

}  // namespace quadrelle

#pragma once

#include <cstdint>

namespace quadrelle {

// A delivered frame in the decoder's own YUV form, rows top-down. Chroma is subsampled by two
// both ways: either two planes of U and V (I420; YV12 once its planes are swapped back), or
// one plane of U, V pairs (NV12), when V is null.
struct TYuvFrame {
  enum TMatrix : std::uint8_t { mxBt601, mxBt709, mxBt2020 };

  const std::uint8_t* Y = nullptr;
  const std::uint8_t* U = nullptr;
  const std::uint8_t* V = nullptr;
  std::int32_t StrideY = 0;
  std::int32_t StrideU = 0;
  std::int32_t StrideV = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TMatrix Matrix = mxBt601;
  // Full range: Y and chroma span 0-255; otherwise Y 16-235, chroma 16-240.
  bool FullRange = false;
};

}  // namespace quadrelle

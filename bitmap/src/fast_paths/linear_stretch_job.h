#pragma once

// What the linear-stretch passes receive: one stretch made ready as plain arrays.

#include <cstddef>
#include <cstdint>

#include "pair_window.h"

namespace quadrelle::fast_paths {

// The bilinear stretch of one draw, each source row mixed across once (into 16-bit lanes) and
// reused by every destination row that reads it.
struct TLinearStretchJob {
  const std::uint32_t* SourceBits;   // the source bitmap's first pixel
  std::ptrdiff_t SourceStride;       // pixels
  std::uint8_t* Destination;         // the first destination pixel
  std::ptrdiff_t DestinationStride;  // bytes
  std::int32_t Width;
  std::int32_t Height;
  // Per destination column the left source column and its weight in 4 lanes, then copies of the
  // last column for RowPadding columns more.
  const std::int32_t* ColumnPositions;
  const std::uint16_t* ColumnWeights;
  const TPairWindow* PairWindows;  // one per 16 columns of the padded row
  // Per destination row the upper source row and its weight in 4 lanes.
  const std::int32_t* RowPositions;
  const std::uint16_t* RowWeights;
  // Scratch: two mixed rows of 4 lanes per column, Width + RowPadding columns each.
  std::uint16_t* MixedRows[2];
};

}  // namespace quadrelle::fast_paths

#pragma once

// What the kernel-resampling passes receive: one destination row's two passes made ready as
// plain arrays.

#include <cstdint>

namespace quadrelle::fast_paths {

// The vertical pass of one destination row: per source column of the span, per channel, the sum
// of the row cluster's taps, each the channel times its weight, in wrapping 32-bit lanes. The
// taps come in pairs, a lone last tap paired with a weight of 0.
struct TKernelColumnsJob {
  const std::uint8_t* const* Rows;  // per tap, the tap's source row at the span's first column
  const std::uint32_t*
      WeightPairs;  // per pair, the first tap's 16-bit weight low, the second's high
  std::int32_t PairCount;
  std::int32_t Width;   // columns in the span
  std::uint32_t* Sums;  // four per column: blue, green, red, alpha
};

// The horizontal pass of one destination row, four destination pixels to a group, the clusters
// of a group padded with taps of weight 0 to the longest of them.
struct TKernelRowJob {
  const std::uint32_t* ColumnSums;  // what the vertical pass wrote
  const std::int32_t* TapBounds;    // taps [TapBounds[g], TapBounds[g + 1]) belong to group g
  const std::int32_t* Positions;    // per tap of a group, its four pixels' columns in the span
  const std::uint32_t* Weights;  // per tap of a group, its four pixels' weights, each in four lanes
  std::int32_t GroupCount;
  bool RangeCheck;       // hold each channel to 0...255 instead of keeping its low byte
  std::uint8_t* Colors;  // four pixels per group
};

}  // namespace quadrelle::fast_paths

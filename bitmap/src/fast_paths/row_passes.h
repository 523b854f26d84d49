#pragma once

// The whole-row passes behind the fast paths, one set per instruction-set level. The set-up that
// is the same on every level (block boundaries, reciprocals, maps, scratch memory) is done by
// fast_paths.cpp, compiled for the baseline; the passes receive it ready, as plain arrays.

#include <cstddef>
#include <cstdint>

namespace quadrelle::fast_paths {

// Block averaging of one draw: destination row j averages the source rows
// [RowBounds[j], RowBounds[j + 1]) and destination pixel i the source columns
// [ColumnBounds[i], ColumnBounds[i + 1]), both counted from Source.
struct TBlockAverageJob {
  const std::uint8_t* Source;  // the first block's top-left pixel
  std::ptrdiff_t SourceStride;  // bytes
  std::uint8_t* Destination;  // the first destination pixel
  std::ptrdiff_t DestinationStride;  // bytes
  std::int32_t Width;  // destination pixels per row
  std::int32_t Height;  // destination rows
  // Width + 1 boundaries, then copies of the last up to a multiple of 16 entries more, so a
  // vector of boundaries may run past the row's end.
  const std::int32_t* ColumnBounds;
  const std::int32_t* RowBounds;  // Height + 1 entries
  // Block heights take two values at most, ShortBlockHeight and one more. Scales[k] holds, for
  // blocks ShortBlockHeight + k rows high, floor(2^24 / block area) for each destination pixel,
  // repeated in its four channel lanes (padded like ColumnBounds).
  std::int32_t ShortBlockHeight;
  const std::uint32_t* Scales[2];
  // Scratch for the running column sums of one block row: 4 lanes per source column, for
  // ColumnBounds[Width] + 1 columns plus 16 columns of padding.
  void* RunningSums;
};

// The bilinear stretch of one draw, each source row mixed across once (into 16-bit lanes) and
// reused by every destination row that reads it.
struct TLinearStretchJob {
  const std::uint32_t* SourceBits;  // the source bitmap's first pixel
  std::ptrdiff_t SourceStride;  // pixels
  std::uint8_t* Destination;  // the first destination pixel
  std::ptrdiff_t DestinationStride;  // bytes
  std::int32_t Width;
  std::int32_t Height;
  // Per destination column the left source column and its weight in 4 lanes, padded with
  // copies of the last column to a multiple of 16 columns.
  const std::int32_t* ColumnPositions;
  const std::uint16_t* ColumnWeights;
  // Per destination row the upper source row and its weight in 4 lanes.
  const std::int32_t* RowPositions;
  const std::uint16_t* RowWeights;
  // Two scratch rows of 4 lanes per padded column.
  std::uint16_t* MixedRows[2];
};

// The passes of one instruction-set level. The weights of the plain stretch arrive already
// lowered to 255, as the plain mix takes them.
struct TRowPasses {
  void (*AverageBlocksIn16BitLanes)(const TBlockAverageJob& job);  // every block sum below 65536
  void (*AverageBlocksIn32BitLanes)(const TBlockAverageJob& job);
  void (*StretchRowsPlain)(const TLinearStretchJob& job);  // three rounded CombineReg_Plain mixes
  void (*StretchRowsMMX)(const TLinearStretchJob& job);  // BilinearCombine_MMX's mix, no rounding
};

// Padding of the per-column arrays, in entries: the widest level reads 16 at a time.
inline constexpr std::int32_t RowPadding = 16;

namespace sse2 {
extern const TRowPasses Passes;
}
namespace avx2 {
extern const TRowPasses Passes;
}
namespace avx512 {
extern const TRowPasses Passes;
}

}  // namespace quadrelle::fast_paths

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
  // Width + 1 entries, then copies of the last for RowPadding entries more.
  const std::int32_t* ColumnBounds;
  const std::int32_t* RowBounds;  // Height + 1 entries
  // Blocks are NarrowBlockWidth columns wide or one more, ShortBlockHeight rows high or one more.
  // Scales[k] holds, for blocks ShortBlockHeight + k rows high, floor(2^24 / block area) for each
  // destination pixel, repeated in its four channel lanes, then RowPadding pixels more.
  std::int32_t NarrowBlockWidth;
  std::int32_t ShortBlockHeight;
  const std::uint32_t* Scales[2];
  // Scratch, 4 lanes per entry: the column sums or running sums of one block row for
  // ColumnBounds[Width] + 1 + RowPadding columns, and the running sums at the block ends of one
  // row for 1 + Width + RowPadding blocks.
  std::uint8_t* Sums;
  std::uint8_t* BlockEnds;
};

// Draws that read the same source rows from the same first column (one frame shown at several
// sizes), averaged in one walk down the source that loads each source row once for all of them.
// Their sums fit 16-bit lanes. Each draw gets SlotsPerDraw[s] + 1 slots of SlotBytes, the
// sums of one block row each: enough for PendingBlockRows of its blocks, and one more for the
// rows below its last block row.
inline constexpr std::int32_t MaxGroupedDraws = 3;
// Rows read side by side in a band: on a 2160p frame 8 measured faster than 4, 12, 16 or 32.
inline constexpr std::int32_t GroupBandRows = 8;
struct TBlockAverageGroup {
  const TBlockAverageJob* Jobs;
  std::int32_t Count;  // 2 to MaxGroupedDraws
  std::uint8_t* Slots[MaxGroupedDraws];
  std::int32_t SlotsPerDraw[MaxGroupedDraws];
  // Entries of 4 16-bit lanes: one more than the widest draw covers columns, and RowPadding
  // more for vectors that run past them.
  std::ptrdiff_t SlotBytes;
};

// The block rows that one band of GroupBandRows source rows touches at most, blocks being
// shortBlockHeight rows high or more.
inline constexpr std::int32_t PendingBlockRows(std::int32_t shortBlockHeight) {
  return (GroupBandRows - 1) / shortBlockHeight + 2;
}

// The pixel pairs of sixteen neighbouring destination columns, for levels that fetch them with
// two loads and two permutes: relative to First, the left pixel of each column and the right one.
// Loadable has bit k set when pixel First + k lies in the source row and may be loaded; the
// pairs lie among those bits, or Loadable is 0 when they spread over more than 32 pixels and are
// fetched one by one.
struct TPairWindow {
  std::int32_t LeftPicks[16];
  std::int32_t RightPicks[16];
  std::int32_t First;
  std::uint32_t Loadable;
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

// The passes of one instruction-set level. The weights of the plain stretch arrive already
// lowered to 255, as the plain mix takes them.
struct TRowPasses {
  void (*AverageBlocksIn16BitLanes)(const TBlockAverageJob& job);  // no block sum above 65535
  void (*AverageBlocksIn32BitLanes)(const TBlockAverageJob& job);
  void (*AverageBlocksTogetherIn16BitLanes)(const TBlockAverageGroup& group);
  void (*StretchRowsPlain)(const TLinearStretchJob& job);  // three rounded CombineReg_Plain mixes
  void (*StretchRowsMMX)(const TLinearStretchJob& job);  // BilinearCombine_MMX's mix, no rounding
};

// Padding of the per-pixel arrays, in entries, for vectors that run past a row's end.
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

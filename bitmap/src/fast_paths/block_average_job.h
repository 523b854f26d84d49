#pragma once

// What the block-averaging passes receive: one draw made ready as plain arrays, or a group of
// draws that walk down one source together.

#include <cstddef>
#include <cstdint>

#include "pair_window.h"

namespace quadrelle::fast_paths {

// What the processor fetches and prefetches at a time.
inline constexpr int CacheLineBytes = 64;

// Block averaging of one draw: destination row j averages the source rows
// [RowBounds[j], RowBounds[j + 1]) and destination pixel i the source columns
// [ColumnBounds[i], ColumnBounds[i + 1]), both counted from Source.
struct TBlockAverageJob {
  const std::uint8_t* Source;        // the first block's top-left pixel
  std::ptrdiff_t SourceStride;       // bytes
  std::uint8_t* Destination;         // the first destination pixel
  std::ptrdiff_t DestinationStride;  // bytes
  std::int32_t Width;                // destination pixels per row
  std::int32_t Height;               // destination rows
  // Width + 1 entries, then copies of the last for RowPadding entries more.
  const std::int32_t* ColumnBounds;
  const std::int32_t* RowBounds;  // Height + 1 entries
  // Blocks are NarrowBlockWidth columns wide or one more, ShortBlockHeight rows high or one more.
  // Scales[k] holds, for blocks ShortBlockHeight + k rows high, floor(2^24 / block area) for each
  // destination pixel, repeated in its four channel lanes, then RowPadding pixels more.
  std::int32_t NarrowBlockWidth;
  std::int32_t ShortBlockHeight;
  const std::uint32_t* Scales[2];
  // For draws that may walk with others (else null), the words that make the same means of 16-bit
  // block sums, per destination pixel in each of its four lanes, then RowPadding pixels more:
  // with MeansByFactors, MeanWords[0][k] holds the First TMeanFactors of each block's area, the
  // blocks of each height sharing their Second, SecondFactors[k] (MeanWords[1] is null); without,
  // MeanWords[0][k] and MeanWords[1][k] hold scale >> 8 and (scale & 0xFF) << 8.
  bool MeansByFactors;
  const std::uint16_t* MeanWords[2][2];
  std::uint16_t SecondFactors[2];
  // Scratch, 4 lanes per entry: the column sums or running sums of one block row for
  // ColumnBounds[Width] + 1 + RowPadding columns, and the running sums at the block ends of one
  // row for 1 + Width + RowPadding blocks.
  std::uint8_t* Sums;
  std::uint8_t* BlockEnds;
  // When blocks are 1 or 2 pixels each way (else null): per destination pixel the left one of two
  // neighbouring source columns that hold its block, and the weights of the left and of the right
  // pixel of that pair, in four lanes each. A block's mean is the weighted sum of its rows' pairs
  // shifted right by SmallBlockShift[extra rows]. Then RowPadding entries more repeating the last;
  // PairWindows has one window for every 16 of them.
  const std::int32_t* PairPositions;
  const std::uint16_t* PairWeights[2];
  const TPairWindow* PairWindows;
};

// Weights of a pair for a block that is its left pixel, its right pixel, or both: each block's
// weights add up to 4, so that one row's weighted sum is 4 times its mean, and two rows' 8 times,
// and the shift by 2 or 3 gives the truncated mean exactly, for areas of 1, 2 and 4 pixels.
inline constexpr std::int32_t SmallBlockWeightSum = 4;
inline constexpr int SmallBlockShift[2] = {2, 3};

// Draws that read the same source rows from the same first column (one frame shown at several
// sizes), averaged in one walk down the source that loads each source row once for all of them.
// Their sums fit 16-bit lanes, and their blocks are at least 2 columns wide.
// The walk keeps, in Totals, the sums of every column from the top down to the rows it has read,
// 2 bytes per source byte and wrapping around. Where a draw's block row ends, the running sums of
// those totals along the row, P[c] being the sum of the columns before c, are kept at the
// block ends, for blocks 0 to Width - 1 from byte 8 on, 8 bytes each, in one of the draw's
// BlockRowSlots slots of EndsBytes, Slots[s] on; the 8 bytes before them stay 0, as P[0], and at
// least 2 * RowPadding entries follow the last block end. One slot more, after them, holds zeros:
// the sums at the top. A block's sum is what those sums gain from
// the end of its block row above to the end of its own, from its first column to its last, which is
// exact whatever the wrap.
// The walk writes into Picks[s], of PickBytes(covered columns) bytes, which of its sums are a
// draw's block ends.
inline constexpr std::int32_t MaxGroupedDraws = 4;
// The most source rows in one segment of the walk, should no block row end sooner.
inline constexpr std::int32_t GroupSegmentRows = 8;
// A draw's slots for running sums at its block ends: the block row being summed and the one above.
inline constexpr std::int32_t BlockRowSlots = 2;
struct TBlockAverageGroup {
  const TBlockAverageJob* Jobs;
  std::int32_t Count;  // 2 to MaxGroupedDraws
  std::uint8_t* Totals;
  std::uint8_t* Slots[MaxGroupedDraws];
  std::ptrdiff_t EndsBytes;
  std::uint8_t* Picks[MaxGroupedDraws];
};

// Bytes enough for the walk's record of where a draw's blocks end along coveredColumns: one
// index per block end and a count per register at every instruction-set level.
inline constexpr std::ptrdiff_t PickBytes(std::int32_t coveredColumns) {
  return 5 * std::ptrdiff_t{coveredColumns} + 256;
}

}  // namespace quadrelle::fast_paths

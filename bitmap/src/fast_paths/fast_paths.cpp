#include "quadrelle/fast_paths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/blend.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/low_level.h"
#include "quadrelle/resampling_kernels.h"
#include "row_passes.h"

namespace quadrelle {

namespace {

using fast_paths::RowPadding;

// The bound passes, and for each fast path the per-pixel variant it stands in for. A slot
// rebound since (to a test's stand-in, say) no longer matches, and its draws go the per-pixel
// way again.
struct TBinding {
  TFastPathLevel Level = fpNone;
  const fast_paths::TRowPasses* Passes = nullptr;
  TBoxAverage BoxAverage = nullptr;
  void (*Stretch)(const fast_paths::TLinearStretchJob&) = nullptr;
  TBilinearCombine BilinearCombine = nullptr;
  // The plain mix calls CombineReg and takes its weight lowered to 255 in every lane; the MMX
  // mix takes each lane's weight from the matching half of the packed weight.
  bool StretchPlain = false;
  TCombineReg CombineReg = nullptr;
  TFillLongword FillLongword = nullptr;
};
TBinding bound;

const fast_paths::TRowPasses* PassesOf(TFastPathLevel level) {
  switch (level) {
    case fpNone: return nullptr;
    case fpSSE2: return &fast_paths::sse2::Passes;
    case fpAVX2: return &fast_paths::avx2::Passes;
    case fpAVX512: return &fast_paths::avx512::Passes;
  }
  return nullptr;
}

// Scratch memory of the calling thread, grown to the largest draw so far and then kept, so a
// stream of frames allocates nothing after the first.
template <class T>
T* Scratch(std::vector<T>& storage, std::size_t count) {
  if (storage.size() < count) storage.resize(count);
  return storage.data();
}

// Boundaries 0, FixedMul(1, step), ... FixedMul(count, step). Returns the largest difference:
// the widest block.
std::int32_t FillBlockBounds(std::int32_t* bounds, std::int32_t count, TFixed step) {
  std::int32_t widest = 0;
  bounds[0] = 0;
  for (std::int32_t k = 1; k <= count; ++k) {
    bounds[k] = FixedMul(k, step);
    widest = std::max(widest, bounds[k] - bounds[k - 1]);
  }
  return widest;
}

// A block sum in 16-bit lanes holds at most 65,535: 257 pixels of 255.
constexpr std::uint64_t LargestAreaFor16BitLanes = 257;

// BoxAverage's floor(2^24 / area); blocks above 2^24 pixels get 0, and so a mean of 0.
std::uint32_t Reciprocal(std::uint64_t area) {
  return area > 0x1000000u ? 0 : static_cast<std::uint32_t>(0x1000000u / area);
}

// The four packed-weight lanes in channel order blue, green, red, alpha.
void ExpandWeight(std::int32_t packedWeight, std::uint16_t* lanes) {
  const auto packed = static_cast<std::uint32_t>(packedWeight);
  const auto low = static_cast<std::uint16_t>(packed & 0xFFFFu);
  const auto high = static_cast<std::uint16_t>(packed >> 16);
  if (bound.StretchPlain) {
    const auto lowered = std::min<std::uint16_t>(high, 255);
    std::fill(lanes, lanes + 4, lowered);
  } else {
    lanes[0] = low;
    lanes[1] = high;
    lanes[2] = low;
    lanes[3] = high;
  }
}

}  // namespace

TFastPathLevel BestFastPathLevel(const TProcessorFeatures& features) {
  if (features.AVX512) return fpAVX512;
  if (features.AVX2) return fpAVX2;
  if (features.SSE2) return fpSSE2;
  return fpNone;
}

void BindFastPaths(TFastPathLevel level) {
  bound = {};
  const fast_paths::TRowPasses* passes = PassesOf(level);
  if (!passes) return;
  bound.Level = level;
  bound.Passes = passes;
  // Every BoxAverage variant computes the same means, and every FillLongword the same words.
  if (BoxAverage == &BoxAverage_Plain || BoxAverage == &BoxAverage_MMX || BoxAverage == &BoxAverage_3DNow)
    bound.BoxAverage = BoxAverage;
  if (FillLongword == &FillLongword_Plain || FillLongword == &FillLongword_MMX) bound.FillLongword = FillLongword;
  if (BilinearCombine == &BilinearCombine_MMX) {
    bound.Stretch = passes->StretchRowsMMX;
    bound.BilinearCombine = BilinearCombine;
  } else if (BilinearCombine == &BilinearCombine_Plain && CombineReg == &CombineReg_Plain) {
    bound.Stretch = passes->StretchRowsPlain;
    bound.BilinearCombine = BilinearCombine;
    bound.StretchPlain = true;
    bound.CombineReg = CombineReg;
  }
}

TFastPathLevel BoundFastPathLevel() { return bound.Level; }

bool FastBlockAverage(const TBlockAverageDraw& draw) {
  if (!bound.BoxAverage || BoxAverage != bound.BoxAverage) return false;
  thread_local std::vector<std::int32_t> columnBoundsStorage;
  thread_local std::vector<std::int32_t> rowBoundsStorage;
  thread_local std::vector<std::uint32_t> scalesStorage;
  thread_local std::vector<std::uint64_t> sumsStorage;
  thread_local std::vector<std::uint64_t> blockEndsStorage;

  const std::size_t paddedWidth = static_cast<std::size_t>(draw.Width) + RowPadding;
  std::int32_t* columnBounds = Scratch(columnBoundsStorage, paddedWidth + 1);
  const std::int32_t widestBlock = FillBlockBounds(columnBounds, draw.Width, draw.StepX);
  std::fill(columnBounds + draw.Width + 1, columnBounds + paddedWidth + 1, columnBounds[draw.Width]);
  const std::size_t rowBoundsCount = static_cast<std::size_t>(draw.Height) + 1;
  std::int32_t* rowBounds = Scratch(rowBoundsStorage, rowBoundsCount);
  const std::int32_t tallestBlock = FillBlockBounds(rowBounds, draw.Height, draw.StepY);

  // FixedMul(k + 1, step) - FixedMul(k, step) is the step's whole part or one more, so blocks
  // come in at most two widths and two heights, and four reciprocals serve the whole draw.
  const std::int32_t narrowWidth = draw.StepX >> 16;
  const std::int32_t shortHeight = draw.StepY >> 16;
  std::uint32_t reciprocals[2][2];
  for (std::int32_t extraRow = 0; extraRow < 2; ++extraRow)
    for (std::int32_t extraColumn = 0; extraColumn < 2; ++extraColumn)
      reciprocals[extraRow][extraColumn] = Reciprocal(static_cast<std::uint64_t>(narrowWidth + extraColumn) *
                                                      static_cast<std::uint64_t>(shortHeight + extraRow));
  std::uint32_t* scales = Scratch(scalesStorage, 2 * 4 * paddedWidth);
  for (std::size_t extraRow = 0; extraRow < 2; ++extraRow) {
    std::uint32_t* rowScales = scales + extraRow * 4 * paddedWidth;
    for (std::int32_t i = 0; i < draw.Width; ++i) {
      const std::int32_t extraColumn = columnBounds[i + 1] - columnBounds[i] - narrowWidth;
      std::fill(rowScales + 4 * i, rowScales + 4 * i + 4, reciprocals[extraRow][extraColumn]);
    }
  }

  const bool lanes16 = static_cast<std::uint64_t>(widestBlock) * static_cast<std::uint64_t>(tallestBlock) <=
                       LargestAreaFor16BitLanes;
  // Four lanes of 16 or 32 bits: one or two 64-bit words per column or block.
  const std::size_t wordsPerEntry = lanes16 ? 1 : 2;
  const std::size_t sumColumns = static_cast<std::size_t>(columnBounds[draw.Width]) + 1 + RowPadding;
  std::uint64_t* sums = Scratch(sumsStorage, wordsPerEntry * sumColumns);
  std::uint64_t* blockEnds = Scratch(blockEndsStorage, wordsPerEntry * (1 + paddedWidth));

  const fast_paths::TBlockAverageJob job{
      reinterpret_cast<const std::uint8_t*>(draw.Source),
      std::ptrdiff_t{draw.SourceStride} * 4,
      reinterpret_cast<std::uint8_t*>(draw.Destination),
      std::ptrdiff_t{draw.DestinationStride} * 4,
      draw.Width,
      draw.Height,
      columnBounds,
      rowBounds,
      narrowWidth,
      shortHeight,
      {scales, scales + 4 * paddedWidth},
      reinterpret_cast<std::uint8_t*>(sums),
      reinterpret_cast<std::uint8_t*>(blockEnds),
  };
  if (lanes16)
    bound.Passes->AverageBlocksIn16BitLanes(job);
  else
    bound.Passes->AverageBlocksIn32BitLanes(job);
  return true;
}

bool FastLinearStretch(const TBitmap32& src, std::span<const TClusterEntry> columns,
                       std::span<const TClusterEntry> rows, TColor32* destination, std::int32_t destinationStride) {
  const bool standsIn = bound.Stretch && BilinearCombine == bound.BilinearCombine &&
                        (!bound.StretchPlain || CombineReg == bound.CombineReg);
  if (!standsIn || columns.empty() || rows.empty()) return false;
  thread_local std::vector<std::int32_t> columnPositionsStorage;
  thread_local std::vector<std::uint16_t> columnWeightsStorage;
  thread_local std::vector<fast_paths::TPairWindow> pairWindowsStorage;
  thread_local std::vector<std::int32_t> rowPositionsStorage;
  thread_local std::vector<std::uint16_t> rowWeightsStorage;
  thread_local std::vector<std::uint16_t> mixedRowsStorage;

  const std::size_t paddedWidth = columns.size() + RowPadding;
  std::int32_t* columnPositions = Scratch(columnPositionsStorage, paddedWidth);
  std::uint16_t* columnWeights = Scratch(columnWeightsStorage, 4 * paddedWidth);
  // The padding repeats the last column, so vectors that run past the row read only pixels the
  // row reads anyway.
  for (std::size_t i = 0; i < paddedWidth; ++i) {
    const TClusterEntry& column = columns[std::min(i, columns.size() - 1)];
    columnPositions[i] = column.Position;
    ExpandWeight(column.Weight, columnWeights + 4 * i);
  }
  // One window per 16 columns; padding past the row repeats the last pair.
  fast_paths::TPairWindow* pairWindows = Scratch(pairWindowsStorage, paddedWidth / 16);
  for (std::size_t group = 0; group < paddedWidth / 16; ++group) {
    const std::int32_t* groupPositions = columnPositions + 16 * group;
    fast_paths::TPairWindow& window = pairWindows[group];
    window.First = groupPositions[0];
    // From the first left pixel to the last right one; all 32 when they lie in the row.
    const std::int32_t span = groupPositions[15] + 2 - window.First;
    if (span > 32)
      window.Loadable = 0;
    else if (window.First + 32 <= src.Width())
      window.Loadable = ~std::uint32_t{0};
    else
      window.Loadable = static_cast<std::uint32_t>((std::uint64_t{1} << span) - 1);
    for (std::size_t k = 0; k < 16; ++k) {
      window.LeftPicks[k] = groupPositions[k] - window.First;
      window.RightPicks[k] = groupPositions[k] + 1 - window.First;
    }
  }
  std::int32_t* rowPositions = Scratch(rowPositionsStorage, rows.size());
  std::uint16_t* rowWeights = Scratch(rowWeightsStorage, 4 * rows.size());
  for (std::size_t j = 0; j < rows.size(); ++j) {
    rowPositions[j] = rows[j].Position;
    ExpandWeight(rows[j].Weight, rowWeights + 4 * j);
  }
  const std::size_t mixedRowLanes = 4 * paddedWidth;
  std::uint16_t* mixedRows = Scratch(mixedRowsStorage, 2 * mixedRowLanes);

  const fast_paths::TLinearStretchJob job{
      src.Bits(),
      src.Width(),
      reinterpret_cast<std::uint8_t*>(destination),
      std::ptrdiff_t{destinationStride} * 4,
      static_cast<std::int32_t>(columns.size()),
      static_cast<std::int32_t>(rows.size()),
      columnPositions,
      columnWeights,
      pairWindows,
      rowPositions,
      rowWeights,
      {mixedRows, mixedRows + mixedRowLanes},
  };
  bound.Stretch(job);
  return true;
}

void FastFill(TColor32* X, std::int32_t Count, TColor32 Value) {
  const bool fourEqualBytes = Value == (Value & 0xFFu) * 0x01010101u;
  if (bound.FillLongword && FillLongword == bound.FillLongword && fourEqualBytes && Count > 0)
    std::memset(X, static_cast<int>(Value & 0xFFu), static_cast<std::size_t>(Count) * sizeof(TColor32));
  else
    FillLongword(X, Count, Value);
}

}  // namespace quadrelle

#include "quadrelle/fast_paths.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <new>
#include <span>
#include <utility>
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

namespace {

// One block-averaging draw made ready for the passes: its block boundaries, the reciprocals of
// its block areas, and how much scratch its block rows need. The storage is kept from draw to
// draw, so a stream of frames allocates nothing after the first.
class TBlockAveragePlan {
 public:
  void Prepare(const TBlockAverageDraw& draw) {
    draw_ = draw;
    const std::size_t paddedWidth = static_cast<std::size_t>(draw.Width) + RowPadding;
    columnBounds_.resize(paddedWidth + 1);
    const std::int32_t widestBlock = FillBlockBounds(columnBounds_.data(), draw.Width, draw.StepX);
    std::fill(columnBounds_.begin() + draw.Width + 1, columnBounds_.end(), columnBounds_[draw.Width]);
    rowBounds_.resize(static_cast<std::size_t>(draw.Height) + 1);
    const std::int32_t tallestBlock = FillBlockBounds(rowBounds_.data(), draw.Height, draw.StepY);

    // FixedMul(k + 1, step) - FixedMul(k, step) is the step's whole part or one more, so blocks
    // come in at most two widths and two heights, and four reciprocals serve the whole draw.
    const std::int32_t narrowWidth = draw.StepX >> 16;
    const std::int32_t shortHeight = draw.StepY >> 16;
    std::uint32_t reciprocals[2][2];
    for (std::int32_t extraRow = 0; extraRow < 2; ++extraRow)
      for (std::int32_t extraColumn = 0; extraColumn < 2; ++extraColumn)
        reciprocals[extraRow][extraColumn] = Reciprocal(static_cast<std::uint64_t>(narrowWidth + extraColumn) *
                                                        static_cast<std::uint64_t>(shortHeight + extraRow));
    scales_.resize(2 * 4 * paddedWidth);
    for (std::size_t extraRow = 0; extraRow < 2; ++extraRow) {
      std::uint32_t* rowScales = scales_.data() + extraRow * 4 * paddedWidth;
      for (std::int32_t i = 0; i < draw.Width; ++i) {
        const std::int32_t extraColumn = columnBounds_[i + 1] - columnBounds_[i] - narrowWidth;
        std::fill(rowScales + 4 * i, rowScales + 4 * i + 4, reciprocals[extraRow][extraColumn]);
      }
    }

    lanes16_ = static_cast<std::uint64_t>(widestBlock) * static_cast<std::uint64_t>(tallestBlock) <=
               LargestAreaFor16BitLanes;
    // Four lanes of 16 or 32 bits: one or two 64-bit words per column or block.
    const std::size_t wordsPerEntry = lanes16_ ? 1 : 2;
    sumsWords_ = wordsPerEntry * (static_cast<std::size_t>(columnBounds_[draw.Width]) + 1 + RowPadding);
    blockEndsWords_ = wordsPerEntry * (1 + paddedWidth);
  }

  std::size_t SumsWords() const { return sumsWords_; }
  std::size_t BlockEndsWords() const { return blockEndsWords_; }
  std::int32_t ShortBlockHeight() const { return draw_.StepY >> 16; }

  // Whether the two draws read the same source rows from the same first column with sums in
  // 16-bit lanes, and so may walk down the source together.
  bool SharesRowsWith(const TBlockAveragePlan& other) const {
    return lanes16_ && other.lanes16_ && draw_.Source == other.draw_.Source &&
           draw_.SourceStride == other.draw_.SourceStride;
  }

  // The bytes from the first source row read to the last.
  std::size_t SourceBytes() const {
    return static_cast<std::size_t>(rowBounds_[static_cast<std::size_t>(draw_.Height)]) *
           static_cast<std::size_t>(draw_.SourceStride) * sizeof(TColor32);
  }

  fast_paths::TBlockAverageJob Job(std::uint64_t* sums, std::uint64_t* blockEnds) const {
    const std::size_t paddedWidth = static_cast<std::size_t>(draw_.Width) + RowPadding;
    return {
        reinterpret_cast<const std::uint8_t*>(draw_.Source),
        std::ptrdiff_t{draw_.SourceStride} * 4,
        reinterpret_cast<std::uint8_t*>(draw_.Destination),
        std::ptrdiff_t{draw_.DestinationStride} * 4,
        draw_.Width,
        draw_.Height,
        columnBounds_.data(),
        rowBounds_.data(),
        draw_.StepX >> 16,
        draw_.StepY >> 16,
        {scales_.data(), scales_.data() + 4 * paddedWidth},
        reinterpret_cast<std::uint8_t*>(sums),
        reinterpret_cast<std::uint8_t*>(blockEnds),
    };
  }

  void Draw(std::uint64_t* sums, std::uint64_t* blockEnds) const {
    const fast_paths::TBlockAverageJob job = Job(sums, blockEnds);
    if (lanes16_)
      bound.Passes->AverageBlocksIn16BitLanes(job);
    else
      bound.Passes->AverageBlocksIn32BitLanes(job);
  }

 private:
  TBlockAverageDraw draw_{};
  std::vector<std::int32_t> columnBounds_;
  std::vector<std::int32_t> rowBounds_;
  std::vector<std::uint32_t> scales_;
  bool lanes16_ = false;
  std::size_t sumsWords_ = 0;
  std::size_t blockEndsWords_ = 0;
};

// The block-averaging draws of one thread: drawn at once, or, while a batch is open, held until
// it closes. The passes draw one block row at a time, so one scratch serves every draw.
struct TBlockAverageQueue {
  std::vector<TBlockAveragePlan> Plans;  // the first Waiting of them wait for the batch
  std::size_t Waiting = 0;
  bool BatchOpen = false;
  std::size_t SharedWalkBytes = 0;  // the open batch's
  std::vector<std::uint64_t> Sums;
  std::vector<std::uint64_t> BlockEnds;
  std::vector<std::uint64_t> Slots;

  void DrawWaiting() noexcept {
    const std::span<TBlockAveragePlan> plans(Plans.data(), Waiting);
    Waiting = 0;
    // The first draw not yet drawn gathers the later ones that read its rows, up to a full
    // group, right behind it.
    for (std::size_t first = 0; first < plans.size();) {
      std::size_t end = first + 1;
      for (std::size_t later = end; later < plans.size() && end - first < fast_paths::MaxGroupedDraws; ++later)
        if (plans[later].SharesRowsWith(plans[first])) std::swap(plans[later], plans[end++]);
      DrawGroup(plans.subspan(first, end - first));
      first = end;
    }
  }

 private:
  void DrawGroup(std::span<const TBlockAveragePlan> group) noexcept {
    if (group.size() == 1 || !AllocateSlots(group)) {
      for (const TBlockAveragePlan& plan : group) plan.Draw(Sums.data(), BlockEnds.data());
      return;
    }
    std::array<fast_paths::TBlockAverageJob, fast_paths::MaxGroupedDraws> jobs;
    fast_paths::TBlockAverageGroup together{jobs.data(), static_cast<std::int32_t>(group.size()), {}, {},
                                            SlotBytes(group)};
    std::uint8_t* slots = reinterpret_cast<std::uint8_t*>(Slots.data());
    for (std::size_t s = 0; s < group.size(); ++s) {
      jobs[s] = group[s].Job(Sums.data(), BlockEnds.data());
      together.SlotsPerDraw[s] = fast_paths::PendingBlockRows(jobs[s].ShortBlockHeight);
      together.Slots[s] = slots;
      slots += (together.SlotsPerDraw[s] + 1) * together.SlotBytes;
    }
    bound.Passes->AverageBlocksTogetherIn16BitLanes(together);
  }

  // Column sums in 16-bit lanes, one word per column, for the widest draw of the group.
  static std::ptrdiff_t SlotBytes(std::span<const TBlockAveragePlan> group) {
    std::size_t words = 0;
    for (const TBlockAveragePlan& plan : group) words = std::max(words, plan.SumsWords());
    return static_cast<std::ptrdiff_t>(words * sizeof(std::uint64_t));
  }

  // False when the memory cannot be had: the group's draws are then drawn one by one.
  bool AllocateSlots(std::span<const TBlockAveragePlan> group) noexcept {
    std::size_t slotCount = 0;
    for (const TBlockAveragePlan& plan : group)
      slotCount += static_cast<std::size_t>(fast_paths::PendingBlockRows(plan.ShortBlockHeight()) + 1);
    try {
      Scratch(Slots, slotCount * static_cast<std::size_t>(SlotBytes(group)) / sizeof(std::uint64_t));
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
};
thread_local TBlockAverageQueue blockAverages;

}  // namespace

bool FastBlockAverage(const TBlockAverageDraw& draw) {
  if (!bound.BoxAverage || BoxAverage != bound.BoxAverage) return false;
  TBlockAverageQueue& queue = blockAverages;
  if (queue.Plans.size() == queue.Waiting) queue.Plans.emplace_back();
  TBlockAveragePlan& plan = queue.Plans[queue.Waiting];
  plan.Prepare(draw);
  Scratch(queue.Sums, plan.SumsWords());
  Scratch(queue.BlockEnds, plan.BlockEndsWords());
  if (queue.BatchOpen && plan.SourceBytes() >= queue.SharedWalkBytes)
    ++queue.Waiting;
  else
    plan.Draw(queue.Sums.data(), queue.BlockEnds.data());
  return true;
}

TBlockAverageBatch::TBlockAverageBatch(std::size_t sharedWalkBytes) : outermost_(!blockAverages.BatchOpen) {
  if (!outermost_) return;
  blockAverages.BatchOpen = true;
  blockAverages.SharedWalkBytes = sharedWalkBytes;
}

TBlockAverageBatch::~TBlockAverageBatch() {
  if (!outermost_) return;
  blockAverages.BatchOpen = false;
  blockAverages.DrawWaiting();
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
      src.Stride(),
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

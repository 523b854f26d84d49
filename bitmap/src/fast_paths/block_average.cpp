// The block-averaging fast path: each draw made ready for the passes as a plan, and draws from
// one source grouped to walk down it together.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "fast_path_binding.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle_internal/fast_paths.h"
#include "quadrelle_internal/mean_factors.h"

namespace quadrelle {

namespace {

using fast_paths::RowPadding;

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

// Scratch the passes overwrite before they read it, so it is left uninitialised.
std::unique_ptr<std::uint64_t[]> ScratchWords(std::size_t count) {
  return std::make_unique_for_overwrite<std::uint64_t[]>(count);
}

// One block-averaging draw made ready for the passes: its block boundaries, the reciprocals of
// its block areas, and how much scratch its block rows need.
class TBlockAveragePlan {
 public:
  explicit TBlockAveragePlan(const TBlockAverageDraw& draw) : draw_(draw) {
    const std::size_t paddedWidth = static_cast<std::size_t>(draw.Width) + RowPadding;
    columnBounds_.resize(paddedWidth + 1);
    const std::int32_t widestBlock = FillBlockBounds(columnBounds_.data(), draw.Width, draw.StepX);
    std::fill(columnBounds_.begin() + draw.Width + 1, columnBounds_.end(),
              columnBounds_[draw.Width]);
    rowBounds_.resize(static_cast<std::size_t>(draw.Height) + 1);
    const std::int32_t tallestBlock = FillBlockBounds(rowBounds_.data(), draw.Height, draw.StepY);

    // FixedMul(k + 1, step) - FixedMul(k, step) is the step's whole part or one more, so blocks
    // come in at most two widths and two heights, and four reciprocals serve the whole draw.
    const std::int32_t narrowWidth = draw.StepX >> 16;
    const std::int32_t shortHeight = draw.StepY >> 16;
    std::uint64_t areas[2][2];
    for (std::int32_t extraRow = 0; extraRow < 2; ++extraRow)
      for (std::int32_t extraColumn = 0; extraColumn < 2; ++extraColumn) {
        areas[extraRow][extraColumn] = static_cast<std::uint64_t>(narrowWidth + extraColumn) *
                                       static_cast<std::uint64_t>(shortHeight + extraRow);
        reciprocals_[extraRow][extraColumn] = Reciprocal(areas[extraRow][extraColumn]);
      }

    lanes16_ = static_cast<std::uint64_t>(widestBlock) * static_cast<std::uint64_t>(tallestBlock) <=
               LargestAreaFor16BitLanes;
    if (Groupable()) FillMeanWords(areas);
    if (SmallBlocks()) FillPairs();
    // Four lanes of 16 or 32 bits: one or two 64-bit words per column or block.
    const std::size_t wordsPerEntry = lanes16_ ? 1 : 2;
    sumsWords_ =
        wordsPerEntry * (static_cast<std::size_t>(columnBounds_[draw.Width]) + 1 + RowPadding);
    blockEndsWords_ = wordsPerEntry * (1 + paddedWidth);
  }

  std::size_t SumsWords() const { return sumsWords_; }
  std::size_t BlockEndsWords() const { return blockEndsWords_; }
  std::int32_t CoveredColumns() const { return columnBounds_[draw_.Width]; }

  // Whether the two draws read the same source rows from the same first column with sums in
  // 16-bit lanes and blocks at least 2 columns wide, and so may walk down the source together.
  bool SharesRowsWith(const TBlockAveragePlan& other) const {
    return Groupable() && other.Groupable() && draw_.Source == other.draw_.Source &&
           draw_.SourceStride == other.draw_.SourceStride;
  }

  fast_paths::TBlockAverageJob Job(std::uint64_t* sums, std::uint64_t* blockEnds) const {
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
        {PerBlock(scales_, 0), PerBlock(scales_, 1)},
        meansByFactors_,
        {{PerBlock(meanWords_[0], 0), PerBlock(meanWords_[0], 1)},
         {PerBlock(meanWords_[1], 0), PerBlock(meanWords_[1], 1)}},
        {secondFactors_[0], secondFactors_[1]},
        reinterpret_cast<std::uint8_t*>(sums),
        reinterpret_cast<std::uint8_t*>(blockEnds),
        pairPositions_.empty() ? nullptr : pairPositions_.data(),
        {PairWeights(0), PairWeights(1)},
        pairWindows_.empty() ? nullptr : pairWindows_.data(),
    };
  }

  // A draw that does not walk with others, alone, needs the per-block scales, which the walk never
  // reads.
  void ReadyToDrawAlone() {
    if (!SmallBlocks()) FillScales();
  }

  // Once ReadyToDrawAlone.
  void Draw(std::uint64_t* sums, std::uint64_t* blockEnds) const {
    const fast_paths::TBlockAverageJob job = Job(sums, blockEnds);
    if (SmallBlocks())
      fast_paths::Bound().Passes->AverageSmallBlocks(job);
    else if (lanes16_)
      fast_paths::Bound().Passes->AverageBlocksIn16BitLanes(job);
    else
      fast_paths::Bound().Passes->AverageBlocksIn32BitLanes(job);
  }

 private:
  bool Groupable() const { return lanes16_ && (draw_.StepX >> 16) >= 2; }

  // Blocks of 1 or 2 pixels each way, in a row of at least 2 pixels, so that every block lies in a
  // pair of pixels of the covered columns.
  bool SmallBlocks() const {
    return (draw_.StepX >> 16) == 1 && (draw_.StepY >> 16) == 1 && columnBounds_[draw_.Width] >= 2;
  }

  // How many columns wider than the narrowest blocks block i is: 0 or 1.
  std::int32_t ExtraColumns(std::int32_t i) const {
    return columnBounds_[i + 1] - columnBounds_[i] - (draw_.StepX >> 16);
  }

  // Each block's value of its area, for each of its rows' two heights, in four lanes.
  template <class TValue>
  void FillPerBlock(std::vector<TValue>& values, const TValue (&ofArea)[2][2]) const {
    const std::size_t paddedWidth = static_cast<std::size_t>(draw_.Width) + RowPadding;
    values.resize(2 * 4 * paddedWidth);
    for (std::size_t extraRow = 0; extraRow < 2; ++extraRow) {
      TValue* rowValues = values.data() + extraRow * 4 * paddedWidth;
      for (std::int32_t i = 0; i < draw_.Width; ++i)
        std::fill_n(rowValues + 4 * i, 4, ofArea[extraRow][ExtraColumns(i)]);
    }
  }

  void FillScales() { FillPerBlock(scales_, reciprocals_); }

  // The factors where the blocks of each height share a shift, else the scales' two parts, which
  // fit 16 bits each for blocks at least 2 columns wide (scales below 2^24).
  void FillMeanWords(const std::uint64_t (&areas)[2][2]) {
    int shifts[2];
    for (std::size_t extraRow = 0; extraRow < 2; ++extraRow)
      shifts[extraRow] = SharedMeanShift(areas[extraRow][0], areas[extraRow][1]);
    meansByFactors_ = shifts[0] != 0 && shifts[1] != 0;
    std::uint16_t words[2][2][2];
    for (std::size_t extraRow = 0; extraRow < 2; ++extraRow) {
      for (std::size_t extraColumn = 0; extraColumn < 2; ++extraColumn) {
        const std::uint32_t scale = reciprocals_[extraRow][extraColumn];
        words[0][extraRow][extraColumn] =
            meansByFactors_ ? MeanFactorsOf(areas[extraRow][extraColumn], shifts[extraRow]).First
                            : static_cast<std::uint16_t>(scale >> 8);
        words[1][extraRow][extraColumn] = static_cast<std::uint16_t>((scale & 0xFF) << 8);
      }
      // Both widths of a height share the Second, by the shared shift.
      if (meansByFactors_)
        secondFactors_[extraRow] = MeanFactorsOf(areas[extraRow][0], shifts[extraRow]).Second;
    }
    FillPerBlock(meanWords_[0], words[0]);
    if (!meansByFactors_) FillPerBlock(meanWords_[1], words[1]);
  }

  // Each block's pair starts at the block; a block of the last column alone is the right pixel of
  // the pair before it, so that no pair reads past the covered columns.
  void FillPairs() {
    using fast_paths::SmallBlockWeightSum;
    const std::int32_t covered = columnBounds_[draw_.Width];
    const std::size_t paddedWidth = static_cast<std::size_t>(draw_.Width) + RowPadding;
    pairPositions_.resize(paddedWidth);
    pairWeights_.resize(2 * 4 * paddedWidth);
    for (std::size_t i = 0; i < paddedWidth; ++i) {
      const std::size_t block = std::min(i, static_cast<std::size_t>(draw_.Width) - 1);
      const std::int32_t start = columnBounds_[block];
      const bool wide = columnBounds_[block + 1] - start == 2;
      const bool lastAlone = !wide && start + 1 == covered;
      pairPositions_[i] = lastAlone ? start - 1 : start;
      const std::uint16_t left = wide        ? SmallBlockWeightSum / 2
                                 : lastAlone ? 0
                                             : SmallBlockWeightSum;
      const auto right = static_cast<std::uint16_t>(SmallBlockWeightSum - left);
      std::fill_n(pairWeights_.data() + 4 * i, 4, left);
      std::fill_n(pairWeights_.data() + 4 * (paddedWidth + i), 4, right);
    }
    pairWindows_.resize(paddedWidth / 16);
    for (std::size_t group = 0; group < pairWindows_.size(); ++group)
      pairWindows_[group] = fast_paths::PairWindowOf(&pairPositions_[16 * group], covered);
  }

  // The left (side 0) or right (side 1) pixels' weights of the pairs, when blocks are small.
  const std::uint16_t* PairWeights(std::size_t side) const {
    if (pairWeights_.empty()) return nullptr;
    return pairWeights_.data() + side * pairWeights_.size() / 2;
  }

  // The values of the blocks of the taller (extraRow 1) or shorter rows, once filled.
  template <class TValue>
  static const TValue* PerBlock(const std::vector<TValue>& values, std::size_t extraRow) {
    if (values.empty()) return nullptr;
    return values.data() + extraRow * values.size() / 2;
  }

  TBlockAverageDraw draw_;
  std::vector<std::int32_t> columnBounds_;
  std::vector<std::int32_t> rowBounds_;
  std::uint32_t reciprocals_[2][2] = {};
  std::vector<std::uint32_t> scales_;
  // Only grouped draws use them.
  std::vector<std::uint16_t> meanWords_[2];
  std::vector<std::int32_t> pairPositions_;
  std::vector<std::uint16_t> pairWeights_;
  std::vector<fast_paths::TPairWindow> pairWindows_;
  bool lanes16_ = false;
  bool meansByFactors_ = false;
  std::uint16_t secondFactors_[2] = {};
  std::size_t sumsWords_ = 0;
  std::size_t blockEndsWords_ = 0;
};

// The largest of the plans' measures.
template <class TValue>
TValue Largest(std::span<const TBlockAveragePlan> plans,
               TValue (TBlockAveragePlan::*measure)() const) {
  TValue largest{};
  for (const TBlockAveragePlan& plan : plans) largest = std::max(largest, (plan.*measure)());
  return largest;
}

// The scratch of a call's draws: the passes draw one block row at a time, so one scratch serves
// every draw, sized for the largest.
struct TBlockAverageScratch {
  std::unique_ptr<std::uint64_t[]> Sums;
  std::unique_ptr<std::uint64_t[]> BlockEnds;

  explicit TBlockAverageScratch(std::span<const TBlockAveragePlan> plans)
      : Sums(ScratchWords(Largest(plans, &TBlockAveragePlan::SumsWords))),
        BlockEnds(ScratchWords(Largest(plans, &TBlockAveragePlan::BlockEndsWords))) {}
};

using fast_paths::CacheLineBytes;

std::ptrdiff_t AlignedToCacheLine(std::size_t bytes) {
  return static_cast<std::ptrdiff_t>((bytes + CacheLineBytes - 1) / CacheLineBytes *
                                     CacheLineBytes);
}

// The walk's scratch for a group: the totals of the columns that the widest draw covers, 16 bits
// per source byte; its record of each draw's block ends along them; and each draw's slots, the
// running sums at the block ends of one block row each, for the draw with most blocks, with room
// for vectors that run past them.
struct TGroupScratch {
  std::ptrdiff_t TotalsBytes = 0;
  std::ptrdiff_t PickBytes = 0;
  std::ptrdiff_t EndsBytes = 0;

  explicit TGroupScratch(std::span<const TBlockAveragePlan> group) {
    const std::int32_t columns = Largest(group, &TBlockAveragePlan::CoveredColumns);
    const std::size_t blocks = Largest(group, &TBlockAveragePlan::BlockEndsWords);
    TotalsBytes = AlignedToCacheLine(8 * static_cast<std::size_t>(columns) + 256);
    PickBytes = AlignedToCacheLine(static_cast<std::size_t>(fast_paths::PickBytes(columns)));
    EndsBytes = AlignedToCacheLine((blocks + fast_paths::RowPadding) * sizeof(std::uint64_t));
  }

  std::size_t DrawBytes() const {
    return static_cast<std::size_t>(PickBytes) +
           static_cast<std::size_t>(fast_paths::BlockRowSlots + 1) *
               static_cast<std::size_t>(EndsBytes);
  }
};

// A group of draws that share their source rows, to walk down them together. Should the memory
// for the walk's scratch be short, the draws are drawn one by one, made ready for that at once, so
// that no memory is asked for once the first draw writes.
class TDrawGroup {
 public:
  explicit TDrawGroup(std::span<TBlockAveragePlan> group) : group_(group), layout_(group) {
    if (group.size() > 1) {
      const std::size_t bytes =
          static_cast<std::size_t>(layout_.TotalsBytes) + group.size() * layout_.DrawBytes();
      try {
        walkScratch_ = ScratchWords((bytes + CacheLineBytes) / sizeof(std::uint64_t));
      } catch (const std::bad_alloc&) {
      }
    }
    if (!walkScratch_)
      for (TBlockAveragePlan& plan : group) plan.ReadyToDrawAlone();
  }

  void Draw(TBlockAverageScratch& scratch) const noexcept {
    if (!walkScratch_) {
      for (const TBlockAveragePlan& plan : group_)
        plan.Draw(scratch.Sums.get(), scratch.BlockEnds.get());
      return;
    }
    std::array<fast_paths::TBlockAverageJob, fast_paths::MaxGroupedDraws> jobs;
    // Every part of the scratch starts on a cache line, so that the walk's vectors never straddle
    // two.
    auto* next = reinterpret_cast<std::uint8_t*>(
        AlignedToCacheLine(reinterpret_cast<std::uintptr_t>(walkScratch_.get())));
    fast_paths::TBlockAverageGroup together{
        jobs.data(), static_cast<std::int32_t>(group_.size()), next, {}, layout_.EndsBytes, {}};
    next += layout_.TotalsBytes;
    for (std::size_t s = 0; s < group_.size(); ++s) {
      jobs[s] = group_[s].Job(scratch.Sums.get(), scratch.BlockEnds.get());
      together.Picks[s] = next;
      together.Slots[s] = next + layout_.PickBytes;
      next += layout_.DrawBytes();
    }
    fast_paths::Bound().Passes->AverageBlocksTogetherIn16BitLanes(together);
  }

 private:
  std::span<const TBlockAveragePlan> group_;
  TGroupScratch layout_;
  std::unique_ptr<std::uint64_t[]> walkScratch_;
};

}  // namespace

bool FastBlockAverage(const TBlockAverageDraw& draw) {
  return FastBlockAveragesTogether({&draw, 1});
}

bool FastBlockAveragesTogether(std::span<const TBlockAverageDraw> draws) {
  if (!fast_paths::Bound().Passes) return false;
  std::vector<TBlockAveragePlan> plans(draws.begin(), draws.end());
  TBlockAverageScratch scratch(plans);
  // The first draw not in a group gathers the later ones that read its rows, up to a full group,
  // right behind it.
  std::vector<TDrawGroup> groups;
  for (std::size_t first = 0; first < plans.size();) {
    std::size_t end = first + 1;
    for (std::size_t later = end; later < plans.size() && end - first < fast_paths::MaxGroupedDraws;
         ++later)
      if (plans[later].SharesRowsWith(plans[first])) std::swap(plans[later], plans[end++]);
    groups.emplace_back(std::span(plans).subspan(first, end - first));
    first = end;
  }
  for (const TDrawGroup& group : groups) group.Draw(scratch);
  return true;
}

}  // namespace quadrelle

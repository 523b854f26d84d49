// The kernel-resampling fast path: the column clusters of one draw made ready for the row pass
// once, in groups of four destination pixels, and each row cluster as row addresses and weight
// pairs when its row comes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fast_path_binding.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

constexpr std::size_t GroupPixels = 4;

// The vertical pass multiplies 16-bit weights; the horizontal one takes any.
bool WeightsFitSigned16(const TMappingTable& rows) {
  return std::all_of(rows.begin(), rows.end(), [](const TCluster& cluster) {
    return std::all_of(cluster.begin(), cluster.end(), [](const TClusterEntry& entry) {
      return entry.Weight >= std::numeric_limits<std::int16_t>::min() &&
             entry.Weight <= std::numeric_limits<std::int16_t>::max();
    });
  });
}

// The horizontal pass's arrays, the same for every row: per group the taps of its four pixels,
// the shorter clusters and the pixels past the row's end padded with column 0 at weight 0.
class TKernelRowPlan {
 public:
  TKernelRowPlan(const TMappingTable& columns, std::int32_t firstColumn)
      : groupCount_((columns.size() + GroupPixels - 1) / GroupPixels),
        colors_(GroupPixels * groupCount_) {
    tapBounds_.push_back(0);
    for (std::size_t group = 0; group < groupCount_; ++group) {
      const std::size_t first = GroupPixels * group,
                        end = std::min(first + GroupPixels, columns.size());
      std::size_t taps = 0;
      for (std::size_t i = first; i < end; ++i) taps = std::max(taps, columns[i].size());
      for (std::size_t tap = 0; tap < taps; ++tap)
        for (std::size_t i = first; i < first + GroupPixels; ++i) {
          const bool real = i < end && tap < columns[i].size();
          positions_.push_back(real ? columns[i][tap].Position - firstColumn : 0);
          weights_.insert(weights_.end(), 4,
                          real ? static_cast<std::uint32_t>(columns[i][tap].Weight) : 0);
        }
      tapBounds_.push_back(tapBounds_.back() + static_cast<std::int32_t>(taps));
    }
  }

  fast_paths::TKernelRowJob Job(const std::uint32_t* columnSums, bool rangeCheck) {
    return {columnSums,
            tapBounds_.data(),
            positions_.data(),
            weights_.data(),
            static_cast<std::int32_t>(groupCount_),
            rangeCheck,
            reinterpret_cast<std::uint8_t*>(colors_.data())};
  }
  const TColor32* Colors() const { return colors_.data(); }

 private:
  std::size_t groupCount_;
  std::vector<std::int32_t> tapBounds_;
  std::vector<std::int32_t> positions_;
  std::vector<std::uint32_t> weights_;
  std::vector<TColor32> colors_;
};

// The vertical pass of one row cluster: its taps' rows at the span's first column, in pairs.
class TKernelColumnsPlan {
 public:
  TKernelColumnsPlan(const TBitmap32& src, std::int32_t firstColumn, std::int32_t columnCount)
      : src_(src),
        firstColumn_(firstColumn),
        columnCount_(columnCount),
        sums_(4 * static_cast<std::size_t>(columnCount)) {}

  fast_paths::TKernelColumnsJob Job(const TCluster& rowCluster) {
    rows_.clear();
    weightPairs_.clear();
    for (std::size_t tap = 0; tap < rowCluster.size(); tap += 2) {
      const TClusterEntry& first = rowCluster[tap];
      // A lone last tap is paired with itself at weight 0.
      const TClusterEntry& second =
          tap + 1 < rowCluster.size() ? rowCluster[tap + 1] : TClusterEntry{first.Position, 0};
      rows_.push_back(RowAt(first.Position));
      rows_.push_back(RowAt(second.Position));
      weightPairs_.push_back((static_cast<std::uint32_t>(first.Weight) & 0xFFFFu) |
                             static_cast<std::uint32_t>(second.Weight) << 16);
    }
    return {rows_.data(), weightPairs_.data(), static_cast<std::int32_t>(weightPairs_.size()),
            columnCount_, sums_.data()};
  }
  const std::uint32_t* Sums() const { return sums_.data(); }

 private:
  const std::uint8_t* RowAt(std::int32_t y) const {
    return reinterpret_cast<const std::uint8_t*>(src_.GetPixelPtr(firstColumn_, y));
  }

  const TBitmap32& src_;
  std::int32_t firstColumn_;
  std::int32_t columnCount_;
  std::vector<std::uint32_t> sums_;
  std::vector<const std::uint8_t*> rows_;
  std::vector<std::uint32_t> weightPairs_;
};

}  // namespace

bool FastKernelResample(const TBitmap32& src, const TMappingTable& columns,
                        const TMappingTable& rows, std::int32_t firstColumn,
                        std::int32_t columnCount, bool rangeCheck,
                        const TKernelRowWriter& writeRow) {
  const fast_paths::TRowPasses* passes = fast_paths::Bound().Passes;
  if (passes == nullptr || columns.empty() || rows.empty() || !WeightsFitSigned16(rows))
    return false;
  TKernelColumnsPlan columnsPlan(src, firstColumn, columnCount);
  TKernelRowPlan rowPlan(columns, firstColumn);
  for (std::size_t j = 0; j < rows.size(); ++j) {
    passes->WeighKernelColumns(columnsPlan.Job(rows[j]));
    passes->WeighKernelRow(rowPlan.Job(columnsPlan.Sums(), rangeCheck));
    writeRow(j, rowPlan.Colors());
  }
  return true;
}

}  // namespace quadrelle

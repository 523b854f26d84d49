// The linear-stretch fast path: the maps of one draw made ready for the passes as a plan.

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

#include "fast_path_binding.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

using fast_paths::RowPadding;

// The four packed-weight lanes in channel order blue, green, red, alpha, as the bound mix takes
// them: the plain one lowered to 255, the other's (at most 256, as the maps make them) times 64.
void ExpandWeight(std::int32_t packedWeight, bool plainMix, std::uint16_t* lanes) {
  const auto packed = static_cast<std::uint32_t>(packedWeight);
  const auto low = static_cast<std::uint16_t>(packed & 0xFFFFu);
  const auto high = static_cast<std::uint16_t>(packed >> 16);
  if (plainMix) {
    const auto lowered = std::min<std::uint16_t>(high, 255);
    std::fill(lanes, lanes + 4, lowered);
  } else {
    lanes[0] = static_cast<std::uint16_t>(low << 6);
    lanes[1] = static_cast<std::uint16_t>(high << 6);
    lanes[2] = lanes[0];
    lanes[3] = lanes[1];
  }
}

// One stretch made ready for the passes: per column its source position, lane weights and pair
// windows, per row the same, and the scratch of two mixed rows.
class TLinearStretchPlan {
 public:
  TLinearStretchPlan(const TBitmap32& src, std::span<const TClusterEntry> columns,
                     std::span<const TClusterEntry> rows)
      : src_(src),
        width_(static_cast<std::int32_t>(columns.size())),
        height_(static_cast<std::int32_t>(rows.size())),
        columnPositions_(columns.size() + RowPadding),
        columnWeights_(4 * columnPositions_.size()),
        pairWindows_(columnPositions_.size() / 16),
        rowPositions_(rows.size()),
        rowWeights_(4 * rows.size()),
        mixedRows_(2 * 4 * columnPositions_.size()) {
    const bool plainMix = fast_paths::Bound().StretchPlain;
    // The padding repeats the last column, so vectors that run past the row read only pixels the
    // row reads anyway.
    for (std::size_t i = 0; i < columnPositions_.size(); ++i) {
      const TClusterEntry& column = columns[std::min(i, columns.size() - 1)];
      columnPositions_[i] = column.Position;
      ExpandWeight(column.Weight, plainMix, &columnWeights_[4 * i]);
    }
    // The window of 16 columns from 16 * group on; padding past the row repeats the last pair.
    for (std::size_t group = 0; group < pairWindows_.size(); ++group)
      pairWindows_[group] = fast_paths::PairWindowOf(&columnPositions_[16 * group], src_.Width());
    for (std::size_t j = 0; j < rows.size(); ++j) {
      rowPositions_[j] = rows[j].Position;
      ExpandWeight(rows[j].Weight, plainMix, &rowWeights_[4 * j]);
    }
  }

  fast_paths::TLinearStretchJob Job(TColor32* destination, std::int32_t destinationStride) {
    const std::size_t mixedRowLanes = mixedRows_.size() / 2;
    return {
        src_.Bits(),
        src_.Stride(),
        reinterpret_cast<std::uint8_t*>(destination),
        std::ptrdiff_t{destinationStride} * 4,
        width_,
        height_,
        columnPositions_.data(),
        columnWeights_.data(),
        pairWindows_.data(),
        rowPositions_.data(),
        rowWeights_.data(),
        {mixedRows_.data(), mixedRows_.data() + mixedRowLanes},
    };
  }

 private:
  const TBitmap32& src_;
  std::int32_t width_;
  std::int32_t height_;
  std::vector<std::int32_t> columnPositions_;
  std::vector<std::uint16_t> columnWeights_;
  std::vector<fast_paths::TPairWindow> pairWindows_;
  std::vector<std::int32_t> rowPositions_;
  std::vector<std::uint16_t> rowWeights_;
  std::vector<std::uint16_t> mixedRows_;
};

}  // namespace

bool FastLinearStretch(const TBitmap32& src, std::span<const TClusterEntry> columns,
                       std::span<const TClusterEntry> rows, TColor32* destination,
                       std::int32_t destinationStride) {
  if (!fast_paths::Bound().StretchRows || columns.empty() || rows.empty()) return false;
  TLinearStretchPlan plan(src, columns, rows);
  fast_paths::Bound().StretchRows(plan.Job(destination, destinationStride));
  return true;
}

}  // namespace quadrelle

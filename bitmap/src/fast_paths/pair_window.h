#pragma once

// The pixel pairs that a row pass fetches for sixteen neighbouring destination pixels.

#include <cstdint>

namespace quadrelle::fast_paths {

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

// The window of the pairs whose left pixels are positions[0] to positions[15], ascending, in a
// row of which rowPixels pixels may be loaded.
TPairWindow PairWindowOf(const std::int32_t* positions, std::int32_t rowPixels);

}  // namespace quadrelle::fast_paths

#include "pair_window.h"

#include <cstddef>

namespace quadrelle::fast_paths {

TPairWindow PairWindowOf(const std::int32_t* positions, std::int32_t rowPixels) {
  TPairWindow window;
  window.First = positions[0];
  // From the first left pixel to the last right one; all 32 when they lie in the row.
  const std::int32_t span = positions[15] + 2 - window.First;
  if (span > 32)
    window.Loadable = 0;
  else if (window.First + 32 <= rowPixels)
    window.Loadable = ~std::uint32_t{0};
  else
    window.Loadable = static_cast<std::uint32_t>((std::uint64_t{1} << span) - 1);
  for (std::size_t k = 0; k < 16; ++k) {
    window.LeftPicks[k] = positions[k] - window.First;
    window.RightPicks[k] = positions[k] + 1 - window.First;
  }
  return window;
}

}  // namespace quadrelle::fast_paths

#pragma once

#include <cstdint>

namespace quadrelle {

// One source column (or row) and its share in a destination column (or row).
// The bilinear stretch stores Weight packed as w + w * 65536 (w in 256ths, the share of
// Position, the rest going to Position + 1); the kernel resampler stores a plain signed weight
// in 256ths.
struct TClusterEntry {
  std::int32_t Position = 0;
  std::int32_t Weight = 0;
  friend constexpr bool operator==(const TClusterEntry&, const TClusterEntry&) = default;
};

}  // namespace quadrelle

/*
 * Fills pixels by memset when one repeated byte makes the colour, otherwise through FillLongword.
 */
#include <cstddef>
#include <cstring>

#include "fast_path_binding.h"
#include "quadrelle/kernel_slots.h"

namespace quadrelle {

void FastFill(TColor32* X, std::int32_t Count, TColor32 Value) {
  // 0x80808080 equals 0x80 * 0x01010101 and passes; 0xFF000000 has low byte 0, so it fails.
  const bool fourEqualBytes = Value == (Value & 0xFFu) * 0x01010101u;
  // A negative Count cast to size_t would become a huge length.
  if (fast_paths::Bound().Passes && fourEqualBytes && Count > 0)
    std::memset(X, static_cast<int>(Value & 0xFFu),
                static_cast<std::size_t>(Count) * sizeof(TColor32));
  else
    FillLongword(X, Count, Value);
}

}  // namespace quadrelle

#pragma once

#include <cstdint>

namespace quadrelle {

// How the rows of a delivered frame lie in its buffer. The default is the reference layout:
// packed rows of Width * 4 bytes, bottom row first.
struct TFrameLayout {
  enum TRowOrder : std::uint8_t { roBottomUp, roTopDown };

  TRowOrder RowOrder = roBottomUp;
  // Bytes from the start of one row to the start of the next; 0 means packed rows.
  std::int32_t Stride = 0;
  // The delivered picture's size when the deliverer knows it; 0 x 0 means "the frame bitmap's".
  // A picture of another size than the frame bitmap is not copied: its rows would be misread.
  std::int32_t Width = 0;
  std::int32_t Height = 0;
};

}  // namespace quadrelle

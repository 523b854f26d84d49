#pragma once

#include <cstdlib>

#include "quadrelle/color32.h"

namespace quadrelle::testing {

// Whether red, green and blue each lie within `tolerance` of the expected colour's, as a frame
// that went through a lossy codec keeps them; the fourth byte of a frame means nothing.
inline bool NearColour(TColor32 actual, TColor32 expected, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance) return false;
  }
  return true;
}

}  // namespace quadrelle::testing

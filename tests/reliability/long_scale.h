#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quadrelle::testing {

// The long tests run their full counts only when asked: QUADRELLE_LONG_SCALE=1 (the "long"
// label's full-length run). Unset, they run a tenth, so the everyday test run stays quick and
// still goes through every step more than once.
inline int LongRunCount(int fullCount) {
  constexpr double kEverydayScale = 0.1;
  const char* setting = std::getenv("QUADRELLE_LONG_SCALE");
  const double scale = setting ? std::strtod(setting, nullptr) : kEverydayScale;
  return std::max(2, static_cast<int>(std::lround(fullCount * scale)));
}

}  // namespace quadrelle::testing

#pragma once

// Lets failing expectations print the engine's small value types readably.

#include <ostream>

#include "quadrelle/cluster_entry.h"
#include "quadrelle/rect.h"

namespace quadrelle {

inline void PrintTo(const TRect& r, std::ostream* os) {
  *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

inline void PrintTo(const TClusterEntry& entry, std::ostream* os) {
  *os << "(" << entry.Position << ", " << entry.Weight << ")";
}

}  // namespace quadrelle

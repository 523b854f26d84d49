#pragma once

#include <cstdint>

namespace quadrelle::testing {

// The process's resident memory in bytes, from /proc/self/statm.
std::int64_t ResidentBytes();

}  // namespace quadrelle::testing

#pragma once

#include <cstdint>

namespace quadrelle::testing {

// The process's resident memory in bytes, from /proc/self/statm.
std::int64_t ResidentBytes();

// The most the process has held resident since it started or since the last ResetPeakResident,
// from /proc/self/status.
std::int64_t PeakResidentBytes();
// Starts the peak over from what is resident now; false where the kernel does not allow it.
bool ResetPeakResident();

}  // namespace quadrelle::testing

/*
 * Measures the calling process through Linux's /proc, opening the file afresh on each call; a peak
 * for one stretch needs the reset first.
 */
#include "reliability/resident_memory.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace quadrelle::testing {

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0;
  std::int64_t residentPages = 0;
  // Both fields count pages; the total is read only to reach the resident count.
  if (!(statm >> totalPages >> residentPages))
    throw std::runtime_error("cannot read /proc/self/statm");
  return residentPages * sysconf(_SC_PAGESIZE);
}

std::int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  // Goes word by word, so values and units pass through as non-matching fields.
  for (std::string field; status >> field;) {
    std::int64_t kilobytes = 0;
    if (field == "VmHWM:" && status >> kilobytes) return kilobytes * 1024;
  }
  throw std::runtime_error("cannot read VmHWM from /proc/self/status");
}

bool ResetPeakResident() {
  // "5" clears the peak alone, leaving the pages' other bookkeeping as it is.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // Buffered until here, so a refused write shows in the stream's state only after the flush.
  clear.flush();
  return static_cast<bool>(clear);
}

}  // namespace quadrelle::testing

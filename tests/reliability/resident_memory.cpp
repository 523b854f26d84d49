/*
 * Takes the process's resident page count from procfs and returns it in bytes.
 */
#include "reliability/resident_memory.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace quadrelle::testing {

std::int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::int64_t totalPages = 0;
  std::int64_t residentPages = 0;
  // Both fields are read because the resident count comes second.
  if (!(statm >> totalPages >> residentPages)) throw std::runtime_error("cannot read /proc/self/statm");
  return residentPages * sysconf(_SC_PAGESIZE);
}

}  // namespace quadrelle::testing

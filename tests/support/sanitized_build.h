#pragma once

namespace quadrelle::testing {

// Whether this build runs under AddressSanitizer or ThreadSanitizer. Their code runs several
// times slower, and their allocators keep freed memory in quarantine, so timings get more
// room there and resident memory says nothing about leaks (LeakSanitizer says it instead).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

}  // namespace quadrelle::testing

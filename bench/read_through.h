#pragma once

// Reading memory as fast as one core can, writing nothing: the floors' and the bandwidth
// line's way of touching every byte.

#include <cstddef>
#include <cstring>

#include <benchmark/benchmark.h>

namespace quadrelle::bench {

// The C library's memchr streams the bytes with the widest vectors the processor has; bytes that
// hold no 1 (a frame of zeros) are read to their end.
inline void ReadThrough(const void* bytes, std::size_t count) {
  benchmark::ClobberMemory();
  benchmark::DoNotOptimize(std::memchr(bytes, 1, count));
}

}  // namespace quadrelle::bench

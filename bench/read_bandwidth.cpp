// How fast one core reads memory, for the head of scripts/bench: the memory-bound ratios only
// mean something beside the machine they came from.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "contender_registry.h"
#include "read_through.h"

namespace quadrelle::bench {

namespace {

// Far beyond the last-level caches of the processors the program runs on, so that every pass
// comes from memory; read the way the floors read a frame.
constexpr std::size_t ReadBytes = std::size_t{512} << 20;

void TimeRead(benchmark::State& state) {
  const std::vector<unsigned char> buffer(ReadBytes);
  for (auto _ : state) ReadThrough(buffer.data(), buffer.size());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(ReadBytes));
}

}  // namespace

void RegisterReadBandwidth() {
  benchmark::RegisterBenchmark(ReadBandwidthBenchmark, TimeRead)->Unit(benchmark::kMillisecond);
}

}  // namespace quadrelle::bench

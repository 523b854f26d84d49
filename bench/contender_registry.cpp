#include "contender_registry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace quadrelle::bench {

namespace {

// QUADRELLE_BENCH_IDLE_US, when set, sleeps that many microseconds, untimed, before each pass.
// A player paints each frame on a core that has idled since the last one, and a machine may
// empty an idle core's caches and lower its clock: there a pass costs far more than back to back.
std::chrono::microseconds IdleBeforeEachPass() {
  const char* idle = std::getenv("QUADRELLE_BENCH_IDLE_US");
  return std::chrono::microseconds(idle ? std::strtol(idle, nullptr, 10) : 0);
}

void TimePasses(benchmark::State& state, const TPass& pass, std::int64_t bytesPerPass) {
  static const std::chrono::microseconds idle = IdleBeforeEachPass();
  // One untimed pass first, so page faults of fresh buffers are not counted.
  pass();
  for (auto _ : state) {
    if (idle.count() > 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(idle);
      state.ResumeTiming();
    }
    pass();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * bytesPerPass);
}

}  // namespace

std::array<std::vector<TColor32>, 3> FittedDestinations(const TScalingWorkload& workload) {
  std::array<std::vector<TColor32>, 3> destinations;
  for (std::size_t i = 0; i < destinations.size(); ++i) {
    const TRect& fitted = workload.Stages[i].Fitted;
    destinations[i].resize(static_cast<std::size_t>(fitted.Width()) *
                           static_cast<std::size_t>(fitted.Height()));
  }
  return destinations;
}

void RegisterScalingContender(const std::string& contender, TScalingPassMaker maker) {
  for (const TScalingWorkload& workload : ScalingWorkloads()) {
    benchmark::RegisterBenchmark(
        (workload.Name + "/" + contender).c_str(),
        [&workload, maker](benchmark::State& state) {
          const std::vector<TColor32> frame =
              FramePixels(workload.FrameWidth, workload.FrameHeight);
          const TPass pass = maker(workload, frame);
          // Bytes of source read per pass: every stage reads the frame.
          TimePasses(state, pass, std::int64_t{3} * 4 * workload.FrameWidth * workload.FrameHeight);
        })
        ->Unit(benchmark::kMicrosecond);
  }
}

void RegisterCaptureContender(const std::string& contender, TCapturePassMaker maker) {
  for (const TCaptureWorkload& workload : CaptureWorkloads()) {
    benchmark::RegisterBenchmark(
        (workload.Name + "/" + contender).c_str(),
        [&workload, maker](benchmark::State& state) {
          const TPass pass = maker(workload);
          TimePasses(state, pass, std::int64_t{4} * workload.FrameWidth * workload.FrameHeight);
        })
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace quadrelle::bench

#pragma once

// Every contender of a workload registers under the name "<workload>/<contender>", so
// scripts/bench can pair each peer with our own run of the same workload.

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "workloads.h"

namespace quadrelle::bench {

// One pass over a workload: the frame drawn into all three stages, or one frame captured.
using TPass = std::function<void()>;

// Prepares a contender for a scaling workload (allocations and set-up are not timed); the frame
// holds the workload's FramePixels.
using TScalingPassMaker =
    std::function<TPass(const TScalingWorkload& workload, std::span<const TColor32> frame)>;
using TCapturePassMaker = std::function<TPass(const TCaptureWorkload& workload)>;

// The peers draw each stage into a packed buffer of the fitted rectangle's size; they are not
// asked to clear anything.
std::array<std::vector<TColor32>, 3> FittedDestinations(const TScalingWorkload& workload);

void RegisterScalingContender(const std::string& contender, TScalingPassMaker maker);
void RegisterCaptureContender(const std::string& contender, TCapturePassMaker maker);

// Each contender's file registers its runs.
void RegisterQuadrelle();
void RegisterMemoryFloor();
void RegisterLibyuv();
void RegisterPixman();
void RegisterOpenCV();
void RegisterSwscale();
// The in-pipeline workloads, quadrellefit against videoscale; only in builds with the plugin.
void RegisterPipelines();
// One core reading memory, under this name, which scripts/bench runs on its own.
inline constexpr const char* ReadBandwidthBenchmark = "machine/read_bandwidth";
void RegisterReadBandwidth();

}  // namespace quadrelle::bench

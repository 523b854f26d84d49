extern "C" {
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <memory>

#include "contender_registry.h"

namespace quadrelle::bench {

namespace {

struct TContextFree {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};

struct TSwscaleStages {
  std::array<std::vector<TColor32>, 3> Destinations;
  std::array<std::unique_ptr<SwsContext, TContextFree>, 3> Contexts;
};

// Returns a maker that keeps its own copy of the flags, so one body serves both registrations
// below and differs only in the scaling algorithm passed to sws_getContext.
TScalingPassMaker SwscaleScale(int flags) {
  return [flags](const TScalingWorkload& workload, std::span<const TColor32> frame) -> TPass {
    auto stages = std::make_shared<TSwscaleStages>();
    stages->Destinations = FittedDestinations(workload);
    for (std::size_t i = 0; i < 3; ++i) {
      const TRect& fitted = workload.Stages[i].Fitted;
      // Blue, green, red, alpha in memory: the byte order of our pixels.
      stages->Contexts[i].reset(sws_getContext(workload.FrameWidth, workload.FrameHeight,
                                               AV_PIX_FMT_BGRA, fitted.Width(), fitted.Height(),
                                               AV_PIX_FMT_BGRA, flags, nullptr, nullptr, nullptr));
    }
    // Contexts and destinations stay alive through the shared pointer; the span and the workload
    // reference own nothing, so the pixels and the workload must outlive the pass.
    return [&workload, frame, stages] {
      const auto* source = reinterpret_cast<const std::uint8_t*>(frame.data());
      // Strides count bytes, four per pixel: a 1920-pixel row takes 7680.
      const int sourceStride = workload.FrameWidth * 4;
      for (std::size_t i = 0; i < 3; ++i) {
        auto* destination = reinterpret_cast<std::uint8_t*>(stages->Destinations[i].data());
        const int destinationStride = workload.Stages[i].Fitted.Width() * 4;
        // The slice starts at row 0 and covers the full frame height, so one call scales the whole
        // stage.
        sws_scale(stages->Contexts[i].get(), &source, &sourceStride, 0, workload.FrameHeight,
                  &destination, &destinationStride);
      }
    };
  };
}

}  // namespace

void RegisterSwscale() {
  RegisterScalingContender("swscale_area", SwscaleScale(SWS_AREA));
  RegisterScalingContender("swscale_fast_bilinear", SwscaleScale(SWS_FAST_BILINEAR));
}

}  // namespace quadrelle::bench

/*
 * Times libyuv's ARGB scaler, once with its box filter and once with its bilinear one, drawing the
 * frame into three packed buffers per pass.
 */
#include <libyuv/scale_argb.h>

#include <cstdint>
#include <memory>

#include "contender_registry.h"

namespace quadrelle::bench {

namespace {

TScalingPassMaker LibyuvScale(libyuv::FilterMode filter) {
  return [filter](const TScalingWorkload& workload, std::span<const TColor32> frame) -> TPass {
    auto destinations =
        std::make_shared<std::array<std::vector<TColor32>, 3>>(FittedDestinations(workload));
    // Copies of the pass share one set of buffers; the workload and the frame's pixels are only
    // borrowed and must outlive it.
    return [&workload, frame, destinations, filter] {
      for (std::size_t i = 0; i < 3; ++i) {
        const TRect& fitted = workload.Stages[i].Fitted;
        // Strides are in bytes: a 1920-pixel row is 7680.
        libyuv::ARGBScale(reinterpret_cast<const std::uint8_t*>(frame.data()),
                          workload.FrameWidth * 4, workload.FrameWidth, workload.FrameHeight,
                          reinterpret_cast<std::uint8_t*>((*destinations)[i].data()),
                          fitted.Width() * 4, fitted.Width(), fitted.Height(), filter);
      }
    };
  };
}

}  // namespace

void RegisterLibyuv() {
  RegisterScalingContender("libyuv_box", LibyuvScale(libyuv::kFilterBox));
  RegisterScalingContender("libyuv_bilinear", LibyuvScale(libyuv::kFilterBilinear));
}

}  // namespace quadrelle::bench

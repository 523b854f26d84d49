#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>

#include "contender_registry.h"

namespace quadrelle::bench {

namespace {

TScalingPassMaker OpenCVResize(int interpolation) {
  return [interpolation](const TScalingWorkload& workload,
                         std::span<const TColor32> frame) -> TPass {
    auto destinations =
        std::make_shared<std::array<std::vector<TColor32>, 3>>(FittedDestinations(workload));
    // A header over the frame: OpenCV reads it in place.
    const cv::Mat source(workload.FrameHeight, workload.FrameWidth, CV_8UC4,
                         const_cast<TColor32*>(frame.data()));
    return [&workload, source, destinations, interpolation] {
      for (std::size_t i = 0; i < 3; ++i) {
        const TRect& fitted = workload.Stages[i].Fitted;
        // The header has the result's size and type already, so resize writes into our buffer.
        cv::Mat destination(fitted.Height(), fitted.Width(), CV_8UC4, (*destinations)[i].data());
        cv::resize(source, destination, destination.size(), 0, 0, interpolation);
      }
    };
  };
}

}  // namespace

void RegisterOpenCV() {
  cv::setNumThreads(1);
  RegisterScalingContender("opencv_area", OpenCVResize(cv::INTER_AREA));
  RegisterScalingContender("opencv_linear", OpenCVResize(cv::INTER_LINEAR));
}

}  // namespace quadrelle::bench

#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "app/main_form.h"

namespace quadrelle::testing {

// Writes down the start time of every frame that reaches the window's frame tap, and hands the
// frame on to the window as the tap would.
class TDeliveredTimes {
 public:
  explicit TDeliveredTimes(TMainForm& form) : form_(form) {
    form.SampleGrabber.SetOnBuffer(TSampleGrabber::TOnBuffer::Bind<&TDeliveredTimes::Receive>(this));
  }
  std::vector<double> Times() const {
    std::lock_guard guard(lock_);
    return times_;
  }

 private:
  void Receive(TSampleGrabber* sender, double sampleTime, const void* buffer, std::int32_t bufferLength,
               const TFrameLayout& layout) {
    {
      std::lock_guard guard(lock_);
      times_.push_back(sampleTime);
    }
    form_.SampleGrabberBuffer(sender, sampleTime, buffer, bufferLength, layout);
  }

  TMainForm& form_;
  mutable std::mutex lock_;
  std::vector<double> times_;
};

}  // namespace quadrelle::testing

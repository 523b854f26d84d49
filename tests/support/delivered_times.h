#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "app/window/main_form.h"

namespace quadrelle::testing {

// Writes down the start time of every frame that reaches the window's frame tap, in whichever
// form, and hands the frame on to the window as the tap would.
class TDeliveredTimes {
 public:
  explicit TDeliveredTimes(TMainForm& form) : form_(form) {
    form.SampleGrabber.SetOnBuffer(
        TSampleGrabber::TOnBuffer::Bind<&TDeliveredTimes::Receive>(this));
    form.SampleGrabber.SetOnFrame(
        TSampleGrabber::TOnFrame::Bind<&TDeliveredTimes::ReceiveFrame>(this));
  }
  // The window outlives the recorder and may still be playing: its own handlers take over
  // again, and rebinding takes the tap's delivery lock, so no delivery is inside the recorder
  // after this.
  ~TDeliveredTimes() {
    form_.SampleGrabber.SetOnBuffer(
        TSampleGrabber::TOnBuffer::Bind<&TMainForm::SampleGrabberBuffer>(&form_));
    form_.SampleGrabber.SetOnFrame(
        TSampleGrabber::TOnFrame::Bind<&TMainForm::SampleGrabberFrame>(&form_));
  }
  TDeliveredTimes(const TDeliveredTimes&) = delete;
  TDeliveredTimes& operator=(const TDeliveredTimes&) = delete;
  std::vector<double> Times() const {
    std::lock_guard guard(lock_);
    return times_;
  }

 private:
  void Receive(TSampleGrabber* sender, double sampleTime, const void* buffer,
               std::int32_t bufferLength, const TFrameLayout& layout) {
    WriteDown(sampleTime);
    form_.SampleGrabberBuffer(sender, sampleTime, buffer, bufferLength, layout);
  }
  void ReceiveFrame(TSampleGrabber* sender, double sampleTime, const TFrameWriter& frame) {
    WriteDown(sampleTime);
    form_.SampleGrabberFrame(sender, sampleTime, frame);
  }
  void WriteDown(double sampleTime) {
    std::lock_guard guard(lock_);
    times_.push_back(sampleTime);
  }

  TMainForm& form_;
  mutable std::mutex lock_;
  std::vector<double> times_;
};

}  // namespace quadrelle::testing

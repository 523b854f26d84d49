#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "app/graph/tap/sample_grabber.h"
#include "frame/frame_layout.h"

namespace quadrelle::testing {

// One delivered frame, copied out of the delivery.
struct TRecordedFrame {
  double SampleTime = -1;
  std::vector<std::uint8_t> Bytes;
  TFrameLayout Layout;

  // The pixel at (x, y) of the picture as a 0xXXRRGGBB word, read through the layout.
  std::uint32_t Pixel(int x, int y) const;
};

// Receives the frame tap's deliveries on the streaming thread and lets the test thread see
// them. A delivery can be made to last, to widen the window in which a stop could overlap it.
class TFrameRecorder {
 public:
  explicit TFrameRecorder(TSampleGrabber& grabber) {
    grabber.SetOnBuffer(TSampleGrabber::TOnBuffer::Bind<&TFrameRecorder::Receive>(this));
  }

  void SetDeliveryDuration(std::chrono::milliseconds duration);
  int Count() const;
  bool InDelivery() const;
  TRecordedFrame First() const;
  TRecordedFrame Last() const;
  // Waits until count frames have arrived; false when the time runs out first.
  bool WaitForFrames(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  void Receive(TSampleGrabber* sender, double sampleTime, const void* buffer,
               std::int32_t bufferLength, const TFrameLayout& layout);

  mutable std::mutex lock_;
  mutable std::condition_variable arrived_;
  std::chrono::milliseconds deliveryDuration_{0};
  int count_ = 0;
  bool inDelivery_ = false;
  TRecordedFrame first_;
  TRecordedFrame last_;
};

}  // namespace quadrelle::testing

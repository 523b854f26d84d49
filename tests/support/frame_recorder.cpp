/*
 * Keeps copies of the first and latest frames the tap delivers and lets a test thread read them or
 * wait for a number of them, with one lock over all the shared state.
 */
#include "support/frame_recorder.h"

#include <cstring>
#include <thread>

namespace quadrelle::testing {

std::uint32_t TRecordedFrame::Pixel(int x, int y) const {
  // Copying the four bytes out avoids reading a word through a pointer into byte storage.
  std::uint32_t word = 0;
  std::memcpy(&word, Bytes.data() + static_cast<std::ptrdiff_t>(y) * Layout.Stride + x * 4,
              sizeof word);
  return word;
}

void TFrameRecorder::SetDeliveryDuration(std::chrono::milliseconds duration) {
  std::lock_guard guard(lock_);
  deliveryDuration_ = duration;
}

int TFrameRecorder::Count() const {
  std::lock_guard guard(lock_);
  return count_;
}

bool TFrameRecorder::InDelivery() const {
  std::lock_guard guard(lock_);
  return inDelivery_;
}

TRecordedFrame TFrameRecorder::First() const {
  std::lock_guard guard(lock_);
  return first_;
}

TRecordedFrame TFrameRecorder::Last() const {
  std::lock_guard guard(lock_);
  return last_;
}

bool TFrameRecorder::WaitForFrames(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(lock_);
  return arrived_.wait_for(guard, timeout, [&] { return count_ >= count; });
}

void TFrameRecorder::Receive(TSampleGrabber*, double sampleTime, const void* buffer,
                             std::int32_t bufferLength, const TFrameLayout& layout) {
  std::chrono::milliseconds duration{};
  {
    std::lock_guard guard(lock_);
    inDelivery_ = true;
    duration = deliveryDuration_;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    last_ =
        TRecordedFrame{sampleTime, std::vector<std::uint8_t>(bytes, bytes + bufferLength), layout};
    // The count still leaves out the frame in hand, so it is zero for the first delivery alone.
    if (count_ == 0) first_ = last_;
  }
  // Sleeping without the lock lets InDelivery answer true meanwhile.
  std::this_thread::sleep_for(duration);
  {
    std::lock_guard guard(lock_);
    inDelivery_ = false;
    // Counted only now, so a waiter wakes after the delivery has lasted its full time.
    ++count_;
  }
  arrived_.notify_all();
}

}  // namespace quadrelle::testing

#include "reliability/window_probes.h"

#include <functional>
#include <mutex>
#include <thread>

#include "app/window/paint_box32.h"
#include "frame/bitmap_lock.h"

namespace quadrelle::testing {

TDeliveryProbe::TDeliveryProbe(TMainForm& form) : form_(form) {
  form_.SampleGrabber.SetOnBuffer(TSampleGrabber::TOnBuffer::Bind<&TDeliveryProbe::Receive>(this));
  form_.SampleGrabber.SetOnFrame(
      TSampleGrabber::TOnFrame::Bind<&TDeliveryProbe::ReceiveFrame>(this));
}

TDeliveryProbe::~TDeliveryProbe() {
  // Rebinding takes the frame tap's delivery lock, so no delivery is inside the probe after it.
  form_.SampleGrabber.SetOnBuffer(
      TSampleGrabber::TOnBuffer::Bind<&TMainForm::SampleGrabberBuffer>(&form_));
  form_.SampleGrabber.SetOnFrame(
      TSampleGrabber::TOnFrame::Bind<&TMainForm::SampleGrabberFrame>(&form_));
}

// The streaming thread, under the frame tap's delivery lock.
void TDeliveryProbe::Receive(TSampleGrabber* sender, double sampleTime, const void* buffer,
                             std::int32_t bufferLength, const TFrameLayout& layout) {
  Deliver([&] { form_.SampleGrabberBuffer(sender, sampleTime, buffer, bufferLength, layout); });
}

void TDeliveryProbe::ReceiveFrame(TSampleGrabber* sender, double sampleTime,
                                  const TFrameWriter& frame) {
  Deliver([&] { form_.SampleGrabberFrame(sender, sampleTime, frame); });
}

void TDeliveryProbe::Deliver(const std::function<void()>& capture) {
  inDelivery_.store(true);
  if (stopped_.load()) deliveriesWhileStopped_.fetch_add(1);
  capture();
  count_.fetch_add(1);
  if (const std::int64_t extra = extraDuration_.load(); extra > 0)
    std::this_thread::sleep_for(std::chrono::microseconds(extra));
  inDelivery_.store(false);
}

TPaintProbe::TPaintProbe(TMainForm& form) : form_(form) {
  for (TPaintBox32* stage : {form_.Stage1, form_.Stage2, form_.Stage3})
    stage->OnPaintBuffer = TPaintBufferEvent::Bind<&TPaintProbe::Paint>(this);
}

TPaintProbe::~TPaintProbe() {
  for (TPaintBox32* stage : {form_.Stage1, form_.Stage2, form_.Stage3})
    stage->OnPaintBuffer = TPaintBufferEvent::Bind<&TMainForm::PaintBuffer>(&form_);
}

int TPaintProbe::IndexOf(const TPaintBox32* stage) const {
  if (stage == form_.Stage1) return 0;
  if (stage == form_.Stage2) return 1;
  return 2;
}

int TPaintProbe::Calls(const TPaintBox32* stage) const { return calls_[IndexOf(stage)]; }

void TPaintProbe::Paint(TPaintBox32* sender) {
  {
    // Capture resizes the frame bitmap whenever the stream's picture size changes; held across
    // the paint and the check, the lock lets the check see the frame that was painted.
    TBitmapLock frameLock(*form_.FrameBitmap);
    std::lock_guard guard(frameLock);
    form_.PaintBuffer(sender);
    ++calls_[IndexOf(sender)];
    if (check_) check_(*sender);
  }
  if (extraDuration_.count() > 0) std::this_thread::sleep_for(extraDuration_);
}

}  // namespace quadrelle::testing

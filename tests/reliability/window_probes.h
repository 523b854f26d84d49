#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

#include "app/window/main_form.h"
#include "frame/frame_layout.h"

namespace quadrelle {

class TPaintBox32;

namespace testing {

// Sits between the frame tap and the main window's frame capture: counts every delivery and
// passes it on. It can make each delivery last longer, to widen the window in which a stop
// lands in the middle of one, and it counts deliveries that arrive while the test has declared
// the graph stopped. Destroying it gives the frame tap back to the window.
class TDeliveryProbe {
 public:
  explicit TDeliveryProbe(TMainForm& form);
  TDeliveryProbe(const TDeliveryProbe&) = delete;
  TDeliveryProbe& operator=(const TDeliveryProbe&) = delete;
  ~TDeliveryProbe();

  int Count() const { return count_.load(); }
  bool InDelivery() const { return inDelivery_.load(); }
  void SetExtraDuration(std::chrono::microseconds duration) {
    extraDuration_.store(duration.count());
  }
  // Stop has returned: from now until SetStopped(false) no delivery may arrive.
  void SetStopped(bool stopped) { stopped_.store(stopped); }
  int DeliveriesWhileStopped() const { return deliveriesWhileStopped_.load(); }

 private:
  void Receive(TSampleGrabber* sender, double sampleTime, const void* buffer,
               std::int32_t bufferLength, const TFrameLayout& layout);
  void ReceiveFrame(TSampleGrabber* sender, double sampleTime, const TFrameWriter& frame);
  // Runs one delivery's capture with the probe's bookkeeping around it.
  void Deliver(const std::function<void()>& capture);

  TMainForm& form_;
  std::atomic<int> count_{0};
  std::atomic<bool> inDelivery_{false};
  std::atomic<std::int64_t> extraDuration_{0};
  std::atomic<bool> stopped_{false};
  std::atomic<int> deliveriesWhileStopped_{0};
};

// Sits between the three stages and the main window's paint handler: counts each stage's
// handler calls and runs the test's check on the stage right after the window has painted
// it, on the window thread. It can make each paint last longer, to play a slow window thread.
// Destroying it gives the stages back to the window.
class TPaintProbe {
 public:
  using TCheck = std::function<void(TPaintBox32& stage)>;

  explicit TPaintProbe(TMainForm& form);
  TPaintProbe(const TPaintProbe&) = delete;
  TPaintProbe& operator=(const TPaintProbe&) = delete;
  ~TPaintProbe();

  int Calls(const TPaintBox32* stage) const;
  int TotalCalls() const { return calls_[0] + calls_[1] + calls_[2]; }
  void SetCheck(TCheck check) { check_ = std::move(check); }
  void SetExtraDuration(std::chrono::milliseconds duration) { extraDuration_ = duration; }

 private:
  void Paint(TPaintBox32* sender);
  int IndexOf(const TPaintBox32* stage) const;

  TMainForm& form_;
  int calls_[3] = {0, 0, 0};
  TCheck check_;
  std::chrono::milliseconds extraDuration_{0};
};

}  // namespace testing
}  // namespace quadrelle

#pragma once

#include <gst/gst.h>
#include <gst/video/video.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "app/graph/pipeline/filter_component.h"
#include "frame/frame_layout.h"
#include "frame/frame_writer.h"
#include "frame/pixel_aspect.h"
#include "media/converting_frame_writer.h"
#include "media/gst_handle.h"
#include "media/pad_probe.h"
#include "quadrelle/event.h"

namespace quadrelle {

// The frame tap: converts the decoded video to 32-bit frames (bytes blue, green, red, unused)
// and hands each one to OnBuffer on its way to the renderer, without copying it.
//
// OnBuffer runs on GStreamer's streaming thread, one call at a time under the tap's delivery
// lock, with the frame's start time in seconds, the first byte of its top row, the bytes from
// there to the end of the frame and the frame's layout (rows top-down, with the stride and
// picture size GStreamer gives). Deliveries run from cePlay until ceStop or deactivation; the
// gate is closed under the same lock, so once the graph has stopped no delivery is in
// progress and none will start. The picture that arrived while the gate was closed (the
// prerolled one) is delivered as it opens. The buffer is valid only during the call.
class TSampleGrabber final : public TFilterComponent {
 public:
  using TOnBuffer = TEvent<TSampleGrabber*, double, const void*, std::int32_t, const TFrameLayout&>;
  // The same delivery for a frame left in the decoder's own form, which writes itself into a
  // 32-bit bitmap on request.
  using TOnFrame = TEvent<TSampleGrabber*, double, const TFrameWriter&>;

  // The format every frame delivered through OnBuffer has.
  static constexpr const char* kMediaType = "video/x-raw,format=BGRx";
  // What the tap takes when OnFrame is set: any raw video, so the decoder's frames pass through
  // unconverted, to the renderer too.
  static constexpr const char* kAnyMediaType = "video/x-raw";

  explicit TSampleGrabber(std::string name = "SampleGrabber");
  ~TSampleGrabber();

  void SetOnBuffer(TOnBuffer onBuffer);
  // Takes effect for the graphs the tap joins afterwards. BGRx frames still come through
  // OnBuffer when it is set.
  void SetOnFrame(TOnFrame onFrame);

  // Frames that reached the tap from the decoder, and frames handed to OnBuffer or OnFrame,
  // over the tap's life, whatever graphs it served. Any thread.
  std::uint64_t FramesArrived() const { return framesArrived_.load(std::memory_order_relaxed); }
  std::uint64_t FramesDelivered() const { return framesDelivered_.load(std::memory_order_relaxed); }

  // The pixel aspect of the frames now delivered, from their caps; 1:1 until the first. Any
  // thread: a view of the frame bitmap reads it without the delivery lock.
  TPixelAspect PixelAspect() const { return pixelAspect_.load(std::memory_order_relaxed); }

  void NotifyFilter(TFilterOperation operation) override;
  GstElement* Element() const override { return bin_.Get(); }
  TFilterRole Role() const override { return frFrameTap; }
  void ControlEvent(TControlEvent event, int param) override;

 private:
  static GstPadProbeReturn Probe(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  static GstPadProbeReturn CountArrival(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  void MakeBin();
  void SetDeliveryOpen(bool open);
  void TakeCaps(GstCaps* caps);
  void Deliver(GstBuffer* buffer);
  // Under the delivery lock: the layout to read the buffer with; false when none fits it.
  bool LayoutOf(GstBuffer* buffer, GstVideoInfo& layout) const;
  // Under the delivery lock, with deliveries open.
  void DeliverOpen(GstBuffer* buffer);
  void DeliverFrame(const GstVideoFrame& frame, double sampleTime);

  std::string name_;
  TGstElementHandle bin_;
  TPadProbe probe_;
  TPadProbe arrivals_;
  std::atomic<std::uint64_t> framesArrived_{0};
  std::atomic<std::uint64_t> framesDelivered_{0};
  std::atomic<TPixelAspect> pixelAspect_{TPixelAspect{}};

  std::mutex deliveryLock_;
  bool deliveryOpen_ = false;
  bool formatKnown_ = false;
  GstVideoInfo format_{};
  // The last picture that reached the tap while deliveries were closed: the one preroll put
  // into the renderer.
  TGstBufferHandle prerolled_;
  TOnBuffer onBuffer_;
  TOnFrame onFrame_;
  // Made for the format and size of the frames delivered through OnFrame.
  std::optional<TFrameConverter> converter_;
};

}  // namespace quadrelle

#include "app/graph/tap/sample_grabber.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <source_location>
#include <utility>

#include "app/graph/pipeline/element_factory.h"
#include "app/graph/pipeline/filter_graph.h"
#include "app/graph/pipeline/graph_debug.h"
#include "media/gst_cast.h"
#include "quadrelle/exceptions.h"

namespace quadrelle {

namespace {

// The window thread reads a captured frame when it next paints, on another core, after the
// decoder has been through the caches. A large frame has left them by then, and its pixels go
// straight to memory: the program's CPU time, in ten alternating runs on the same cores, fell by
// 1.4 % at 1280 x 720 60 frames a second (3.5 MiB a frame) and by 3.1 % at 1920 x 1080 30 frames
// a second. A smaller frame stays in the caches: at 854 x 480 (1.6 MiB) streaming gained nothing.
constexpr gsize StreamedFrameBytes = gsize{3} << 20;

TPixelStores CapturedPixelStores(const GstVideoInfo& frame) {
  const gsize pixels = static_cast<gsize>(GST_VIDEO_INFO_WIDTH(&frame)) *
                       static_cast<gsize>(GST_VIDEO_INFO_HEIGHT(&frame));
  return 4 * pixels >= StreamedFrameBytes ? TPixelStores::Streamed : TPixelStores::Cached;
}

std::string LocationText(const std::source_location& location) {
  return " (" + std::filesystem::path(location.file_name()).filename().string() + ", line " +
         std::to_string(location.line()) + ")";
}

void AddGhostPad(GstElement* bin, GstElement* inner, const char* name) {
  TGstPadHandle target(gst_element_get_static_pad(inner, name), rmHasRef);
  gst_element_add_pad(bin, gst_ghost_pad_new(name, target.Get()));
}

}  // namespace

TSampleGrabber::TSampleGrabber(std::string name) : name_(std::move(name)) {}

TSampleGrabber::~TSampleGrabber() { DetachFromGraph(*this); }

void TSampleGrabber::SetOnBuffer(TOnBuffer onBuffer) {
  std::lock_guard guard(deliveryLock_);
  onBuffer_ = onBuffer;
}

void TSampleGrabber::SetOnFrame(TOnFrame onFrame) {
  std::lock_guard guard(deliveryLock_);
  onFrame_ = onFrame;
}

void TSampleGrabber::NotifyFilter(TFilterOperation operation) {
  switch (operation) {
    case foAdding: MakeBin(); break;
    case foAdded: break;
    case foRemoving:
      SetDeliveryOpen(false);
      probe_.Reset();
      arrivals_.Reset();
      break;
    case foRemoved: {
      std::lock_guard guard(deliveryLock_);
      formatKnown_ = false;
      converter_.reset();
      pixelAspect_ = TPixelAspect{};
      bin_.Reset();
      break;
    }
  }
}

void TSampleGrabber::MakeBin() {
  TGstElementHandle tap = TryMakeElement(kIdentity, "Tap");
  if (!tap)
    throw Exception("The SampleGrabber Filter is not available on this system." +
                    LocationText(std::source_location::current()));
  TGstElementHandle convert = MakeElement(kVideoConvert);
  TGstElementHandle format = MakeElement(kCapsFilter);
  TGstCapsHandle caps(gst_caps_from_string(onFrame_ ? kAnyMediaType : kMediaType), rmHasRef);
  g_object_set(format.Get(), "caps", caps.Get(), nullptr);

  TGstElementHandle bin(gst_bin_new(name_.c_str()), rmHasRef);
  gst_bin_add_many(GstSafeCast<GstBin>(bin.Get()), convert.Get(), format.Get(), tap.Get(), nullptr);
  gst_element_link_many(convert.Get(), format.Get(), tap.Get(), nullptr);
  AddGhostPad(bin.Get(), convert.Get(), "sink");
  AddGhostPad(bin.Get(), tap.Get(), "src");

  const TGstPadHandle tapInput(gst_element_get_static_pad(tap.Get(), "sink"), rmHasRef);
  probe_ = TPadProbe(
      tapInput.Get(),
      static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
      Probe, this);
  // Counted at the bin's input, before any conversion could drop a late frame.
  const TGstPadHandle binInput(gst_element_get_static_pad(bin.Get(), "sink"), rmHasRef);
  arrivals_ = TPadProbe(binInput.Get(), GST_PAD_PROBE_TYPE_BUFFER, CountArrival, this);
  bin_ = std::move(bin);
}

void TSampleGrabber::ControlEvent(TControlEvent event, int param) {
  if (event == cePlay) SetDeliveryOpen(true);
  if (event == ceStop || (event == ceActive && param == 0)) SetDeliveryOpen(false);
}

void TSampleGrabber::SetDeliveryOpen(bool open) {
  // The window thread takes the delivery lock here, which frame capture's lock order otherwise
  // leaves to the streaming thread alone. It is how stopping can promise that no delivery is in
  // progress and none will start: taking the lock to close waits for a delivery in progress to
  // end. No deadlock follows, because the window thread holds no other lock meanwhile and a
  // delivery waits for nothing on the window thread (it only posts its repaint request).
  std::lock_guard guard(deliveryLock_);
  deliveryOpen_ = open;
  // Opening also delivers the picture that preroll put into the renderer while deliveries were
  // closed, here on the window thread rather than the streaming thread: that picture will not
  // pass the tap again, and without it the views would miss the movie's first picture (or,
  // paused, the only one). Asking the graph to send it again by seeking to where it stands
  // does not work for every splitter: MPEG-TS ends the stream instead.
  TGstBufferHandle prerolled = std::move(prerolled_);
  if (open && prerolled) DeliverOpen(prerolled.Get());
}

GstPadProbeReturn TSampleGrabber::Probe(GstPad*, GstPadProbeInfo* info, gpointer self) {
  auto& grabber = *static_cast<TSampleGrabber*>(self);
  if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
    grabber.Deliver(GST_PAD_PROBE_INFO_BUFFER(info));
  } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
             GST_EVENT_TYPE(event) == GST_EVENT_CAPS) {
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    grabber.TakeCaps(caps);
  }
  return GST_PAD_PROBE_OK;
}

GstPadProbeReturn TSampleGrabber::CountArrival(GstPad*, GstPadProbeInfo*, gpointer self) {
  static_cast<TSampleGrabber*>(self)->framesArrived_.fetch_add(1, std::memory_order_relaxed);
  return GST_PAD_PROBE_OK;
}

void TSampleGrabber::TakeCaps(GstCaps* caps) {
  std::lock_guard guard(deliveryLock_);
  formatKnown_ = gst_video_info_from_caps(&format_, caps);
  converter_.reset();
  prerolled_.Reset();
  if (formatKnown_)
    pixelAspect_ = TPixelAspect{GST_VIDEO_INFO_PAR_N(&format_), GST_VIDEO_INFO_PAR_D(&format_)};
}

void TSampleGrabber::Deliver(GstBuffer* buffer) {
  std::lock_guard guard(deliveryLock_);
  if (!formatKnown_) return;
  if (deliveryOpen_)
    DeliverOpen(buffer);
  else
    prerolled_ = TGstBufferHandle(buffer, rmNeedsRef);
}

// A picture of a new size can reach the tap before the caps that announce it (a decoder that
// changes size across a seek hands on a picture of the new size first), so the caps alone may
// describe another picture than the buffer holds. The buffer's own video meta, where it has
// one, says what it holds; a buffer without one must at least hold a whole picture of the caps.
// A frame that fits neither is dropped, never read with another picture's layout.
bool TSampleGrabber::LayoutOf(GstBuffer* buffer, GstVideoInfo& layout) const {
  layout = format_;
  const GstVideoMeta* meta = gst_buffer_get_video_meta(buffer);
  if (meta == nullptr) return gst_buffer_get_size(buffer) >= GST_VIDEO_INFO_SIZE(&format_);
  if (meta->format != GST_VIDEO_INFO_FORMAT(&format_) ||
      meta->n_planes != GST_VIDEO_INFO_N_PLANES(&format_))
    return false;
  // Mapping by the meta takes its planes' offsets and strides; the picture size must be its too.
  layout.width = static_cast<gint>(meta->width);
  layout.height = static_cast<gint>(meta->height);
  return true;
}

void TSampleGrabber::DeliverOpen(GstBuffer* buffer) {
  GstVideoInfo layout;
  if (!LayoutOf(buffer, layout)) {
    GST_CAT_LOG(quadrelle_graph_debug,
                "dropping a frame whose size its caps do not describe: %" GST_PTR_FORMAT,
                static_cast<const void*>(buffer));
    return;
  }
  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &layout, buffer, GST_MAP_READ)) return;
  const GstClockTime start = GST_BUFFER_PTS(buffer);
  const double sampleTime =
      GST_CLOCK_TIME_IS_VALID(start) ? static_cast<double>(start) / GST_SECOND : 0.0;
  try {
    DeliverFrame(frame, sampleTime);
  } catch (const std::exception& error) {
    // The stream goes on whatever the handler does: an exception must not cross into
    // GStreamer's C code, and there is nobody on this thread to show it to.
    GST_CAT_WARNING(quadrelle_graph_debug, "the frame handler failed; the stream goes on: %s",
                    error.what());
  } catch (...) {
    GST_CAT_WARNING(quadrelle_graph_debug, "the frame handler failed; the stream goes on");
  }
  gst_video_frame_unmap(&frame);
}

void TSampleGrabber::DeliverFrame(const GstVideoFrame& frame, double sampleTime) {
  const GstVideoFormat format = GST_VIDEO_FRAME_FORMAT(&frame);
  if (format == GST_VIDEO_FORMAT_BGRx) {
    if (!onBuffer_) return;
    const auto* top = static_cast<const std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const std::ptrdiff_t available = frame.map[0].data + frame.map[0].size - top;
    const auto length = static_cast<std::int32_t>(
        std::min<std::ptrdiff_t>(available, std::numeric_limits<std::int32_t>::max()));
    const TFrameLayout layout{TFrameLayout::roTopDown, GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0),
                              GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame)};
    framesDelivered_.fetch_add(1, std::memory_order_relaxed);
    onBuffer_(this, sampleTime, top, length, layout);
    return;
  }
  if (!onFrame_) return;
  // Made on the first frame of each format, and again when a frame's own size differs.
  if (!converter_ || !converter_->MadeFor(frame))
    converter_.emplace(frame.info, CapturedPixelStores(frame.info));
  framesDelivered_.fetch_add(1, std::memory_order_relaxed);
  onFrame_(this, sampleTime, TConvertingFrameWriter(frame, *converter_));
}

}  // namespace quadrelle

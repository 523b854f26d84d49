#include "gst/views_streaming.h"

#include <gst/video/gstvideometa.h>
#include <gst/video/video.h>

#include <exception>
#include <optional>
#include <span>
#include <vector>

#include "gst/borrowed_frame.h"
#include "gst/buffer_pools.h"
#include "gst/fit_caps.h"
#include "gst/fitted_stage.h"
#include "gst/sticky_events.h"
#include "gst/view_pad.h"
#include "gst/views_state.h"

#define GST_CAT_DEFAULT quadrelle_views_debug

namespace quadrelle {

namespace {

// Agrees on the view's output with downstream: every size of the frame's format it allows,
// fixed to the frame's display aspect where left open; then on its buffers. False when
// downstream takes none.
bool Negotiate(QuadrelleViews* self, GstPad* pad) {
  const TFrameSource& source = *self->state->Source;
  TView& view = ViewOf(pad);
  view.Negotiated = false;
  const TGstCapsHandle open(AnySizeCaps(source.FrameCaps(), nullptr), rmHasRef);
  TGstCapsHandle allowed(gst_pad_peer_query_caps(pad, open.Get()), rmHasRef);
  if (gst_caps_is_empty(allowed.Get())) return false;
  const TGstCapsHandle caps(FixateFitCaps(source.FrameCaps(), allowed.Release()), rmHasRef);
  GstVideoInfo output;
  if (!gst_video_info_from_caps(&output, caps.Get())) return false;
  GST_DEBUG_OBJECT(pad, "output %" GST_PTR_FORMAT, static_cast<void*>(caps.Get()));
  if (!gst_pad_push_event(pad, gst_event_new_caps(caps.Get()))) return false;
  StoreEventsAfterCaps(self->sinkpad, pad);
  view.Output = output;
  view.ShownAsItIs = ShownAsItIs(source.Frame(), output);
  view.UsePool(view.ShownAsItIs ? TGstBufferPoolHandle{} : DownstreamPool(pad, caps.Get(), output));
  view.Negotiated = view.ShownAsItIs || view.Pool;
  return view.Negotiated;
}

void SetSource(TViewsState& state, GstCaps* caps) {
  state.Source.reset();
  if (std::optional<TFrameSource> source = caps ? TFrameSource::For(caps) : std::nullopt)
    state.Source.emplace(std::move(*source));
  const std::lock_guard guard(state.Lock);
  state.FrameCaps =
      state.Source ? TGstCapsHandle(state.Source->FrameCaps(), rmNeedsRef) : TGstCapsHandle{};
}

// Takes the input's caps; every linked view then agrees on its output at once, so that its caps
// go downstream ahead of the segment.
bool SetCaps(QuadrelleViews* self, GstCaps* caps) {
  TViewsState& state = *self->state;
  SetSource(state, caps);
  if (!state.Source) return false;
  for (const TGstPadHandle& pad : Views(state)) {
    ViewOf(pad.Get()).Negotiated = false;
    if (gst_pad_is_linked(pad.Get())) Negotiate(self, pad.Get());
  }
  return true;
}

// One view's share of a frame: the buffer to push, mapped while it is drawn into, or why there
// is none.
struct TOutput {
  GstFlowReturn Flow = GST_FLOW_OK;
  TGstBufferHandle Buffer;
  GstVideoFrame Mapped{};
  bool IsMapped = false;
};

GstFlowReturn RowsError(QuadrelleViews* self) {
  GST_ELEMENT_ERROR(self, STREAM, FORMAT, (nullptr),
                    ("rows are not a whole number of pixels apart"));
  return GST_FLOW_ERROR;
}

GstFlowReturn MapError(QuadrelleViews* self) {
  GST_ELEMENT_ERROR(self, RESOURCE, FAILED, (nullptr), ("a frame's memory cannot be mapped"));
  return GST_FLOW_ERROR;
}

// Readies the view's buffer for the frame: the frame itself for a view of its size, else a
// buffer from the view's pool, mapped and lent to the view's stage, which joins the stages to
// draw. Views that are not linked or have ended are left out.
GstFlowReturn PrepareOutput(QuadrelleViews* self, GstPad* pad, GstBuffer* frame, TOutput& output,
                            std::vector<TFittedStage>& stages) {
  const TFrameSource& source = *self->state->Source;
  TView& view = ViewOf(pad);
  if (!gst_pad_is_linked(pad)) return GST_FLOW_NOT_LINKED;
  if (gst_pad_get_last_flow_return(pad) == GST_FLOW_EOS) return GST_FLOW_EOS;
  if ((gst_pad_check_reconfigure(pad) || !view.Negotiated) && !Negotiate(self, pad)) {
    // Tried again with the next frame, should downstream change its mind.
    gst_pad_mark_reconfigure(pad);
    return GST_PAD_IS_FLUSHING(pad) ? GST_FLOW_FLUSHING : GST_FLOW_NOT_NEGOTIATED;
  }
  if (view.ShownAsItIs) {
    output.Buffer = TGstBufferHandle(frame, rmNeedsRef);
    return GST_FLOW_OK;
  }
  GstBuffer* buffer = nullptr;
  const GstFlowReturn flow = gst_buffer_pool_acquire_buffer(view.Pool.Get(), &buffer, nullptr);
  if (flow != GST_FLOW_OK) return flow;
  output.Buffer = TGstBufferHandle(buffer, rmHasRef);
  CopyFrameTimes(buffer, frame);
  output.IsMapped = gst_video_frame_map(&output.Mapped, &view.Output, buffer, GST_MAP_WRITE);
  if (!output.IsMapped) return MapError(self);
  if (!BorrowFrame(view.Stage, output.Mapped)) return RowsError(self);
  stages.push_back(FittedStage(view.Stage, view.Properties.Read(), source.Frame(), view.Output));
  return GST_FLOW_OK;
}

// Draws the frame into every stage with one engine call per method.
GstFlowReturn Draw(QuadrelleViews* self, GstBuffer* frame, std::span<const TFittedStage> stages) {
  if (stages.empty()) return GST_FLOW_OK;
  TViewsState& state = *self->state;
  GstVideoInfo info = state.Source->Frame();
  GstVideoFrame mapped;
  if (!gst_video_frame_map(&mapped, &info, frame, GST_MAP_READ)) return MapError(self);
  GstFlowReturn flow = GST_FLOW_OK;
  if (!BorrowFrame(state.Frame, mapped)) {
    flow = RowsError(self);
  } else {
    try {
      PaintFittedStages(state.Frame, stages);
    } catch (const std::exception& error) {
      GST_ELEMENT_ERROR(self, STREAM, FAILED, (nullptr), ("%s", error.what()));
      flow = GST_FLOW_ERROR;
    }
  }
  gst_video_frame_unmap(&mapped);
  return flow;
}

// The views' returns combined as a demuxer combines its streams': not linked or ended only when
// all are, flushing or an error as soon as one is. A view released meanwhile no longer counts.
GstFlowReturn Combine(TViewsState& state, std::span<const TGstPadHandle> views,
                      std::span<const TOutput> outputs) {
  const std::lock_guard guard(state.Lock);
  GstFlowReturn combined = GST_FLOW_OK;
  for (std::size_t k = 0; k < views.size(); ++k)
    if (!ViewOf(views[k].Get()).Released)
      combined = gst_flow_combiner_update_pad_flow(state.Combiner, views[k].Get(), outputs[k].Flow);
  return combined;
}

// Answers a caps query with `caps` (the pad's template caps when null) as far as its filter
// allows.
gboolean AnswerCaps(GstPad* pad, GstQuery* query, GstCaps* caps) {
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  const TGstCapsHandle offered(
      caps     ? AnySizeCaps(caps, filter)
      : filter ? gst_caps_intersect_full(filter, GST_PAD_TEMPLATE_CAPS(GST_PAD_PAD_TEMPLATE(pad)),
                                         GST_CAPS_INTERSECT_FIRST)
               : gst_pad_get_pad_template_caps(pad),
      rmHasRef);
  gst_query_set_caps_result(query, offered.Get());
  return TRUE;
}

}  // namespace

GstFlowReturn ViewsChain(GstPad*, GstObject* parent, GstBuffer* buffer) {
  QuadrelleViews* self = QUADRELLE_VIEWS(parent);
  TViewsState& state = *self->state;
  const TGstBufferHandle input(buffer, rmHasRef);
  if (!state.Source) {
    GST_ELEMENT_ERROR(self, CORE, NEGOTIATION, (nullptr), ("a frame came before its caps"));
    return GST_FLOW_NOT_NEGOTIATED;
  }
  const std::vector<TGstPadHandle> views = Views(state);
  if (views.empty()) return GST_FLOW_NOT_LINKED;
  TGstBufferHandle frame;
  GstFlowReturn flow = state.Source->FrameOf(input.Get(), frame);
  if (flow == GST_FLOW_ERROR)
    GST_ELEMENT_ERROR(self, STREAM, DECODE, (nullptr),
                      ("the frame could not be read or converted"));
  if (flow != GST_FLOW_OK) return flow;

  std::vector<TOutput> outputs(views.size());
  std::vector<TFittedStage> stages;
  for (std::size_t k = 0; k < views.size() && flow == GST_FLOW_OK; ++k) {
    outputs[k].Flow = PrepareOutput(self, views[k].Get(), frame.Get(), outputs[k], stages);
    if (outputs[k].Flow == GST_FLOW_ERROR) flow = GST_FLOW_ERROR;
  }
  if (flow == GST_FLOW_OK) flow = Draw(self, frame.Get(), stages);
  for (TOutput& output : outputs)
    if (output.IsMapped) gst_video_frame_unmap(&output.Mapped);
  if (flow != GST_FLOW_OK) return flow;

  for (std::size_t k = 0; k < views.size(); ++k)
    if (outputs[k].Flow == GST_FLOW_OK)
      outputs[k].Flow = gst_pad_push(views[k].Get(), outputs[k].Buffer.Release());
  return Combine(state, views, outputs);
}

gboolean ViewsSinkEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
  QuadrelleViews* self = QUADRELLE_VIEWS(parent);
  TViewsState& state = *self->state;
  switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_CAPS: {
      GstCaps* caps = nullptr;
      gst_event_parse_caps(event, &caps);
      const bool taken = SetCaps(self, caps);
      gst_event_unref(event);
      return taken;
    }
    case GST_EVENT_FLUSH_STOP: {
      const std::lock_guard guard(state.Lock);
      gst_flow_combiner_reset(state.Combiner);
      break;
    }
    default: break;
  }
  // Everything else reaches every view as it is.
  return gst_pad_event_default(pad, parent, event);
}

gboolean ViewsSinkQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
  switch (GST_QUERY_TYPE(query)) {
    // Every view scales, so frames of any size in the formats drawn from are taken.
    case GST_QUERY_CAPS: return AnswerCaps(pad, query, nullptr);
    case GST_QUERY_ALLOCATION:
      // The frame is read where it lies, rows however far apart; downstream's buffers are of
      // other sizes, so its pools are no use upstream.
      gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
      return TRUE;
    default: return gst_pad_query_default(pad, parent, query);
  }
}

gboolean ViewQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
  if (GST_QUERY_TYPE(query) != GST_QUERY_CAPS) return gst_pad_query_default(pad, parent, query);
  // Every size of the frame's format once the input is known.
  TViewsState& state = *QUADRELLE_VIEWS(parent)->state;
  TGstCapsHandle frameCaps;
  {
    const std::lock_guard guard(state.Lock);
    frameCaps = state.FrameCaps;
  }
  return AnswerCaps(pad, query, frameCaps.Get());
}

void StartStreaming(TViewsState& state) {
  const std::lock_guard guard(state.Lock);
  gst_flow_combiner_reset(state.Combiner);
}

void StopStreaming(TViewsState& state) {
  SetSource(state, nullptr);
  for (const TGstPadHandle& pad : Views(state)) {
    ViewOf(pad.Get()).Negotiated = false;
    ViewOf(pad.Get()).UsePool({});
  }
}

}  // namespace quadrelle

#include "gst/quadrelle_views.h"

#include <gst/base/gstflowcombiner.h>
#include <gst/video/gstvideometa.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "gst/borrowed_frame.h"
#include "gst/buffer_pools.h"
#include "gst/fit_caps.h"
#include "gst/fitted_stage.h"
#include "gst/frame_source.h"
#include "gst/view_pad.h"

GST_DEBUG_CATEGORY_STATIC(quadrelle_views_debug);
#define GST_CAT_DEFAULT quadrelle_views_debug

namespace {

using namespace quadrelle;

// What frames come in: the engine's pixels as they are, and the decoders' 4:2:0 forms, which
// are converted once per frame before any view is drawn.
constexpr const char* SinkCaps = GST_VIDEO_CAPS_MAKE("{ BGRx, BGRA, I420, YV12, NV12 }");

struct TViewsState {
  // Guards the views, the flow combiner, the numbering of pads and the frame's caps, which pads
  // requested, released and queried from any thread see while the streaming thread pushes.
  std::mutex Lock;
  std::vector<TGstPadHandle> Views;
  GstFlowCombiner* Combiner = gst_flow_combiner_new();
  guint NextIndex = 0;
  TGstCapsHandle FrameCaps;

  // The streaming thread's alone.
  std::optional<TFrameSource> Source;
  TBitmap32 Frame;

  TViewsState() = default;
  TViewsState(const TViewsState&) = delete;
  TViewsState& operator=(const TViewsState&) = delete;
  ~TViewsState() { gst_flow_combiner_free(Combiner); }
};

}  // namespace

struct _QuadrelleViews {
  GstElement parent;
  GstPad* sinkpad;
  TViewsState* state;
};

namespace {

void InitChildProxy(gpointer iface, gpointer);

}  // namespace

G_DEFINE_TYPE_WITH_CODE(QuadrelleViews, quadrelle_views, GST_TYPE_ELEMENT,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_CHILD_PROXY, InitChildProxy))

namespace {

std::vector<TGstPadHandle> Views(TViewsState& state) {
  const std::lock_guard guard(state.Lock);
  return state.Views;
}

// The stream's events so far, as the sink pad holds them, go to a view in two steps around its
// own caps, so that it sends them downstream in their order.
gboolean StoreBeforeCaps(GstPad*, GstEvent** event, gpointer view) {
  if (GST_EVENT_TYPE(*event) < GST_EVENT_CAPS) gst_pad_store_sticky_event(GST_PAD(view), *event);
  return TRUE;
}

gboolean StoreAfterCaps(GstPad*, GstEvent** event, gpointer view) {
  if (GST_EVENT_TYPE(*event) > GST_EVENT_CAPS) gst_pad_store_sticky_event(GST_PAD(view), *event);
  return TRUE;
}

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
  gst_pad_sticky_events_foreach(self->sinkpad, StoreAfterCaps, pad);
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
  state.FrameCaps = state.Source ? TGstCapsHandle(state.Source->FrameCaps(), rmNeedsRef) : TGstCapsHandle{};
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
  GST_ELEMENT_ERROR(self, STREAM, FORMAT, (nullptr), ("rows are not a whole number of pixels apart"));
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
GstFlowReturn Combine(TViewsState& state, std::span<const TGstPadHandle> views, std::span<const TOutput> outputs) {
  const std::lock_guard guard(state.Lock);
  GstFlowReturn combined = GST_FLOW_OK;
  for (std::size_t k = 0; k < views.size(); ++k)
    if (!ViewOf(views[k].Get()).Released)
      combined = gst_flow_combiner_update_pad_flow(state.Combiner, views[k].Get(), outputs[k].Flow);
  return combined;
}

GstFlowReturn Chain(GstPad*, GstObject* parent, GstBuffer* buffer) {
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
    GST_ELEMENT_ERROR(self, STREAM, DECODE, (nullptr), ("the frame could not be read or converted"));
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
    if (outputs[k].Flow == GST_FLOW_OK) outputs[k].Flow = gst_pad_push(views[k].Get(), outputs[k].Buffer.Release());
  return Combine(state, views, outputs);
}

gboolean SinkEvent(GstPad* pad, GstObject* parent, GstEvent* event) {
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

// Answers a caps query with `caps` (the pad's template caps when null) as far as its filter
// allows.
gboolean AnswerCaps(GstPad* pad, GstQuery* query, GstCaps* caps) {
  GstCaps* filter = nullptr;
  gst_query_parse_caps(query, &filter);
  const TGstCapsHandle offered(caps ? AnySizeCaps(caps, filter)
                               : filter ? gst_caps_intersect_full(filter, GST_PAD_TEMPLATE_CAPS(GST_PAD_PAD_TEMPLATE(pad)),
                                                                  GST_CAPS_INTERSECT_FIRST)
                                        : gst_pad_get_pad_template_caps(pad),
                               rmHasRef);
  gst_query_set_caps_result(query, offered.Get());
  return TRUE;
}

gboolean SinkQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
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

gboolean SourceQuery(GstPad* pad, GstObject* parent, GstQuery* query) {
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

// A view asked for while the stream runs starts with its stream's events so far.
GstPad* RequestNewPad(GstElement* element, GstPadTemplate* padTemplate, const gchar* name, const GstCaps*) {
  QuadrelleViews* self = QUADRELLE_VIEWS(element);
  TViewsState& state = *self->state;
  guint index = 0;
  {
    const std::lock_guard guard(state.Lock);
    if (name == nullptr)
      index = state.NextIndex;
    else if (std::sscanf(name, "src_%u", &index) != 1)
      return nullptr;
    state.NextIndex = std::max(state.NextIndex, index + 1);
  }
  gchar* padName = g_strdup_printf("src_%u", index);
  GstPad* pad = GST_PAD(g_object_new(QUADRELLE_TYPE_VIEW_PAD, "name", padName, "direction", GST_PAD_SRC, "template",
                                     padTemplate, nullptr));
  g_free(padName);
  gst_pad_set_query_function(pad, SourceQuery);
  if (GST_PAD_IS_ACTIVE(self->sinkpad)) gst_pad_set_active(pad, TRUE);
  gst_pad_sticky_events_foreach(self->sinkpad, StoreBeforeCaps, pad);
  if (!gst_element_add_pad(element, pad)) {
    // The name is taken.
    gst_object_unref(gst_object_ref_sink(pad));
    return nullptr;
  }
  {
    const std::lock_guard guard(state.Lock);
    state.Views.emplace_back(pad, rmNeedsRef);
    gst_flow_combiner_add_pad(state.Combiner, pad);
  }
  gst_child_proxy_child_added(GST_CHILD_PROXY(element), G_OBJECT(pad), GST_OBJECT_NAME(pad));
  return pad;
}

void ReleasePad(GstElement* element, GstPad* pad) {
  TViewsState& state = *QUADRELLE_VIEWS(element)->state;
  {
    const std::lock_guard guard(state.Lock);
    ViewOf(pad).Released = true;
    std::erase_if(state.Views, [pad](const TGstPadHandle& view) { return view.Get() == pad; });
    gst_flow_combiner_remove_pad(state.Combiner, pad);
  }
  gst_child_proxy_child_removed(GST_CHILD_PROXY(element), G_OBJECT(pad), GST_OBJECT_NAME(pad));
  gst_pad_set_active(pad, FALSE);
  gst_element_remove_pad(element, pad);
}

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  TViewsState& state = *QUADRELLE_VIEWS(element)->state;
  if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) {
    const std::lock_guard guard(state.Lock);
    gst_flow_combiner_reset(state.Combiner);
  }
  const GstStateChangeReturn result = GST_ELEMENT_CLASS(quadrelle_views_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) {
    // The pads are inactive: no frame is streaming.
    SetSource(state, nullptr);
    for (const TGstPadHandle& pad : Views(state)) {
      ViewOf(pad.Get()).Negotiated = false;
      ViewOf(pad.Get()).UsePool({});
    }
  }
  return result;
}

GObject* ChildByIndex(GstChildProxy* proxy, guint index) {
  GstElement* element = GST_ELEMENT(proxy);
  GST_OBJECT_LOCK(element);
  auto* child = static_cast<GObject*>(g_list_nth_data(element->srcpads, index));
  if (child != nullptr) gst_object_ref(child);
  GST_OBJECT_UNLOCK(element);
  return child;
}

guint ChildrenCount(GstChildProxy* proxy) {
  GstElement* element = GST_ELEMENT(proxy);
  GST_OBJECT_LOCK(element);
  const guint count = element->numsrcpads;
  GST_OBJECT_UNLOCK(element);
  return count;
}

// The views are the element's children, so that gst-launch-1.0 sets their properties as
// "src_0::method=lanczos".
void InitChildProxy(gpointer iface, gpointer) {
  auto* proxy = static_cast<GstChildProxyInterface*>(iface);
  proxy->get_child_by_index = ChildByIndex;
  proxy->get_children_count = ChildrenCount;
}

void Finalize(GObject* object) {
  delete QUADRELLE_VIEWS(object)->state;
  G_OBJECT_CLASS(quadrelle_views_parent_class)->finalize(object);
}

}  // namespace

static void quadrelle_views_class_init(QuadrelleViewsClass* klass) {
  GST_DEBUG_CATEGORY_INIT(quadrelle_views_debug, "quadrelleviews", 0, "Quadrelle views");
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(elementClass, "Quadrelle views", "Filter/Converter/Video/Scaler",
                                        "Scales each raw video frame (BGRx, BGRA, I420, YV12 or NV12 in) into "
                                        "one BGRx or BGRA view per requested src_%u pad, reading the frame once "
                                        "for all of them. Each view is fitted as quadrellefit fits it: the size "
                                        "its downstream asks for, black bars that keep the display aspect ratio, "
                                        "pixel-aspect-ratio=1/1 for square pixels, and a method, add-borders and "
                                        "border-alpha of its own. The views are pushed one after the other, as a "
                                        "tee does, so each src_%u branch needs a queue",
                                        "The Quadrelle developers");
  gst_element_class_add_pad_template(
      elementClass, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                                        TGstCapsHandle(gst_caps_from_string(SinkCaps), rmHasRef).Get()));
  gst_element_class_add_pad_template(elementClass, gst_pad_template_new_with_gtype("src_%u", GST_PAD_SRC, GST_PAD_REQUEST,
                                                                                   DrawnCaps().Get(), QUADRELLE_TYPE_VIEW_PAD));
  elementClass->request_new_pad = RequestNewPad;
  elementClass->release_pad = ReleasePad;
  elementClass->change_state = ChangeState;
  gst_type_mark_as_plugin_api(QUADRELLE_TYPE_VIEW_PAD, GstPluginAPIFlags{});
}

static void quadrelle_views_init(QuadrelleViews* self) {
  self->state = new TViewsState;
  self->sinkpad = gst_pad_new_from_template(gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(self), "sink"),
                                            "sink");
  gst_pad_set_chain_function(self->sinkpad, Chain);
  gst_pad_set_event_function(self->sinkpad, SinkEvent);
  gst_pad_set_query_function(self->sinkpad, SinkQuery);
  gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);
}

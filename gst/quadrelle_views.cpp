/*
 * Registers the element and ties its parts together: class setup publishes the pad templates and
 * hooks, and instance setup creates the state and the one sink pad. Frames, events and queries
 * enter through the functions set on that pad, while source pads come and go through the request
 * hooks. All of these share one heap-allocated state that lives from instance init to finalize.
 * State changes bracket the streaming: flows are reset before the pads activate, and negotiated
 * outputs are dropped after they deactivate.
 */
#include "gst/quadrelle_views.h"

#include <gst/video/video.h>

#include "gst/fit_caps.h"
#include "gst/view_pad.h"
#include "gst/view_requests.h"
#include "gst/views_child_proxy.h"
#include "gst/views_state.h"
#include "gst/views_streaming.h"

GST_DEBUG_CATEGORY(quadrelle_views_debug);

namespace {

using namespace quadrelle;

// What frames come in: the engine's pixels as they are, and the decoders' 4:2:0 forms, which
// are converted once per frame before any view is drawn.
constexpr const char* SinkCaps = GST_VIDEO_CAPS_MAKE("{ BGRx, BGRA, I420, YV12, NV12 }");

}  // namespace

// The child proxy interface has to be registered with the type, because requesting and releasing a
// view cast the element to GstChildProxy to announce the pad.
G_DEFINE_TYPE_WITH_CODE(QuadrelleViews, quadrelle_views, GST_TYPE_ELEMENT,
                        G_IMPLEMENT_INTERFACE(GST_TYPE_CHILD_PROXY, InitViewsChildProxy))

namespace {

GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  TViewsState& state = *QUADRELLE_VIEWS(element)->state;
  // The parent's change_state activates the pads, and a frame may arrive as soon as it does, so
  // the combiner is reset first.
  if (transition == GST_STATE_CHANGE_READY_TO_PAUSED) StartStreaming(state);
  const GstStateChangeReturn result =
      GST_ELEMENT_CLASS(quadrelle_views_parent_class)->change_state(element, transition);
  // The pads are inactive: no frame is streaming.
  if (transition == GST_STATE_CHANGE_PAUSED_TO_READY) StopStreaming(state);
  return result;
}

void Finalize(GObject* object) {
  // Freed here and not in dispose: GstElement's dispose still hands leftover request pads to
  // ReleaseView, which uses the state.
  delete QUADRELLE_VIEWS(object)->state;
  G_OBJECT_CLASS(quadrelle_views_parent_class)->finalize(object);
}

}  // namespace

static void quadrelle_views_class_init(QuadrelleViewsClass* klass) {
  GST_DEBUG_CATEGORY_INIT(quadrelle_views_debug, "quadrelleviews", 0, "Quadrelle views");
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(
      elementClass, "Quadrelle views", "Filter/Converter/Video/Scaler",
      "Scales each raw video frame (BGRx, BGRA, I420, YV12 or NV12 in) into "
      "one BGRx or BGRA view per requested src_%u pad, reading the frame once "
      "for all of them. Each view is fitted as quadrellefit fits it: the size "
      "its downstream asks for, black bars that keep the display aspect ratio, "
      "pixel-aspect-ratio=1/1 for square pixels, and a method, add-borders and "
      "border-alpha of its own. The views are pushed one after the other, as a "
      "tee does, so each src_%u branch needs a queue",
      "The Quadrelle developers");
  // The template takes its own reference to the caps, so the temporary handle drops the parsed
  // ones when the statement ends.
  gst_element_class_add_pad_template(
      elementClass,
      gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS,
                           TGstCapsHandle(gst_caps_from_string(SinkCaps), rmHasRef).Get()));
  gst_element_class_add_pad_template(
      elementClass, gst_pad_template_new_with_gtype("src_%u", GST_PAD_SRC, GST_PAD_REQUEST,
                                                    DrawnCaps().Get(), QUADRELLE_TYPE_VIEW_PAD));
  elementClass->request_new_pad = RequestView;
  elementClass->release_pad = ReleaseView;
  elementClass->change_state = ChangeState;
  gst_type_mark_as_plugin_api(QUADRELLE_TYPE_VIEW_PAD, GstPluginAPIFlags{});
}

static void quadrelle_views_init(QuadrelleViews* self) {
  // GObject hands over zeroed memory and runs no C++ constructors, so the state is made by hand,
  // before any pad function can reach it.
  self->state = new TViewsState;
  self->sinkpad = gst_pad_new_from_template(
      gst_element_class_get_pad_template(GST_ELEMENT_GET_CLASS(self), "sink"), "sink");
  gst_pad_set_chain_function(self->sinkpad, ViewsChain);
  gst_pad_set_event_function(self->sinkpad, ViewsSinkEvent);
  gst_pad_set_query_function(self->sinkpad, ViewsSinkQuery);
  gst_element_add_pad(GST_ELEMENT(self), self->sinkpad);
}

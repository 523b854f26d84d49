/*
 * Creates and removes views while the stream may be running. A new pad is fully prepared before it
 * joins the list the streaming thread copies, and a released one leaves that list before it is
 * shut down. The state's lock covers only the bookkeeping, not the calls that can run foreign
 * code.
 */
#include "gst/view_requests.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "gst/sticky_events.h"
#include "gst/view_pad.h"
#include "gst/views_state.h"
#include "gst/views_streaming.h"

namespace quadrelle {

GstPad* RequestView(GstElement* element, GstPadTemplate* padTemplate, const gchar* name,
                    const GstCaps*) {
  QuadrelleViews* self = QUADRELLE_VIEWS(element);
  TViewsState& state = *self->state;
  guint index = 0;
  {
    const std::lock_guard guard(state.Lock);
    if (name == nullptr)
      index = state.NextIndex;
    else if (std::sscanf(name, "src_%u", &index) != 1)
      return nullptr;
    // Numbers only grow, so a released one is not handed out again: after "src_5" this is 6, the
    // next unnamed request gets src_6, and a later "src_2" leaves it unchanged.
    state.NextIndex = std::max(state.NextIndex, index + 1);
  }
  gchar* padName = g_strdup_printf("src_%u", index);
  GstPad* pad = GST_PAD(g_object_new(QUADRELLE_TYPE_VIEW_PAD, "name", padName, "direction",
                                     GST_PAD_SRC, "template", padTemplate, nullptr));
  g_free(padName);
  gst_pad_set_query_function(pad, ViewQuery);
  // The element's own activation of its pads has already passed if the sink is active, so a late
  // pad must be activated here.
  if (GST_PAD_IS_ACTIVE(self->sinkpad)) gst_pad_set_active(pad, TRUE);
  StoreEventsBeforeCaps(self->sinkpad, pad);
  // The lock is not held here: pad-added handlers may query the pad's caps, and ViewQuery takes
  // the same non-recursive mutex.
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

void ReleaseView(GstElement* element, GstPad* pad) {
  TViewsState& state = *QUADRELLE_VIEWS(element)->state;
  {
    const std::lock_guard guard(state.Lock);
    // Combine reads this under the same lock, so a frame in flight either counts the pad while the
    // combiner still has it or skips it.
    ViewOf(pad).Released = true;
    std::erase_if(state.Views, [pad](const TGstPadHandle& view) { return view.Get() == pad; });
    gst_flow_combiner_remove_pad(state.Combiner, pad);
  }
  gst_child_proxy_child_removed(GST_CHILD_PROXY(element), G_OBJECT(pad), GST_OBJECT_NAME(pad));
  gst_pad_set_active(pad, FALSE);
  // This comes last because it drops the element's reference, which has kept the pad alive since
  // the list let go of its own.
  gst_element_remove_pad(element, pad);
}

}  // namespace quadrelle

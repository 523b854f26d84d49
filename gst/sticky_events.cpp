/*
 * Copies sticky events from one pad to another in two halves, split at the caps event. It relies
 * on GStreamer numbering sticky events in the order they must be sent: stream-start lies below
 * caps, segment and tags above. The caps event matches neither half, so a view never inherits the
 * input's caps.
 */
#include "gst/sticky_events.h"

namespace quadrelle {

namespace {

// Returning TRUE keeps the walk going; FALSE would end it at this event.
gboolean StoreBeforeCaps(GstPad*, GstEvent** event, gpointer view) {
  if (GST_EVENT_TYPE(*event) < GST_EVENT_CAPS) gst_pad_store_sticky_event(GST_PAD(view), *event);
  return TRUE;
}

gboolean StoreAfterCaps(GstPad*, GstEvent** event, gpointer view) {
  if (GST_EVENT_TYPE(*event) > GST_EVENT_CAPS) gst_pad_store_sticky_event(GST_PAD(view), *event);
  return TRUE;
}

}  // namespace

void StoreEventsBeforeCaps(GstPad* from, GstPad* view) {
  gst_pad_sticky_events_foreach(from, StoreBeforeCaps, view);
}

void StoreEventsAfterCaps(GstPad* from, GstPad* view) {
  gst_pad_sticky_events_foreach(from, StoreAfterCaps, view);
}

}  // namespace quadrelle

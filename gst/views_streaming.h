#pragma once

// The streaming side of quadrelleviews: each frame drawn into every view and pushed, the
// input's caps taken and each view's output agreed on with its downstream, and the queries and
// events of its pads.

#include <gst/gst.h>

GST_DEBUG_CATEGORY_EXTERN(quadrelle_views_debug);

namespace quadrelle {

struct TViewsState;

GstFlowReturn ViewsChain(GstPad* pad, GstObject* parent, GstBuffer* buffer);
gboolean ViewsSinkEvent(GstPad* pad, GstObject* parent, GstEvent* event);
gboolean ViewsSinkQuery(GstPad* pad, GstObject* parent, GstQuery* query);
// The query function of every view.
gboolean ViewQuery(GstPad* pad, GstObject* parent, GstQuery* query);

// Before the pads turn active: the views' flows start afresh.
void StartStreaming(TViewsState& state);
// Once the pads are inactive and no frame streams: the input and every view's output are
// forgotten, and the views' pools go idle.
void StopStreaming(TViewsState& state);

}  // namespace quadrelle

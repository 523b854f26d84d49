#pragma once

// quadrelleviews: one frame in, as many fitted views of it out as source pads are requested,
// all drawn in one pass over the frame, each into the buffer its own downstream gives.

#include <gst/gst.h>

G_BEGIN_DECLS

#define QUADRELLE_TYPE_VIEWS (quadrelle_views_get_type())
G_DECLARE_FINAL_TYPE(QuadrelleViews, quadrelle_views, QUADRELLE, VIEWS, GstElement)

G_END_DECLS

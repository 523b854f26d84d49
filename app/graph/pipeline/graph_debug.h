#pragma once

#include <gst/gst.h>

namespace quadrelle {

// GStreamer's debug log for what the playback graph decides: streams set aside, clock changes,
// seeks. GST_DEBUG=quadrelle*:5 shows it with the plugin's elements' own.
GST_DEBUG_CATEGORY_EXTERN(quadrelle_graph_debug);

// Registers the category; idempotent. GStreamer must be initialised.
void RegisterGraphDebugCategory();

}  // namespace quadrelle

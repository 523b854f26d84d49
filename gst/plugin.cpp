// The plugin "quadrelle": the engine's stage fit for any GStreamer pipeline.

#include <gst/gst.h>

#include "gst/quadrelle_fit.h"
#include "gst/quadrelle_views.h"
#include "quadrelle/engine.h"

namespace {

gboolean InitPlugin(GstPlugin* plugin) {
  // The plugin carries its own copy of the engine, bound here: the registry loads a plugin once
  // per process, before any of its elements exists, so nothing draws with it while it binds.
  quadrelle::StartupEngine();
  return gst_element_register(plugin, "quadrellefit", GST_RANK_NONE, QUADRELLE_TYPE_FIT) &&
         gst_element_register(plugin, "quadrelleviews", GST_RANK_NONE, QUADRELLE_TYPE_VIEWS);
}

}  // namespace

GST_PLUGIN_DEFINE(
    GST_VERSION_MAJOR, GST_VERSION_MINOR, quadrelle,
    "Scales raw video into the sizes downstream asks for, with black bars that keep the "
    "picture's shape, into one view or many",
    InitPlugin, QUADRELLE_VERSION, "LGPL", "Quadrelle", "Quadrelle")

// The plugin "quadrelle": the engine's stage fit for any GStreamer pipeline.

#include <gst/gst.h>

#include "gst/quadrelle_fit.h"
#include "quadrelle/engine.h"

namespace {

gboolean InitPlugin(GstPlugin* plugin) {
  // The registry loads a plugin once per process, before any of its elements can draw; a
  // program that started the engine itself has already bound it, and this does nothing.
  quadrelle::StartupEngine();
  return gst_element_register(plugin, "quadrellefit", GST_RANK_NONE, QUADRELLE_TYPE_FIT);
}

}  // namespace

GST_PLUGIN_DEFINE(GST_VERSION_MAJOR, GST_VERSION_MINOR, quadrelle,
                  "Fits and scales video frames with Quadrelle's pixel engine", InitPlugin, QUADRELLE_VERSION,
                  GST_LICENSE_UNKNOWN, "Quadrelle", "https://example.org/quadrelle")

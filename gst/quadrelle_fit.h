#pragma once

// quadrellefit: a video filter that shows each frame as a stage of the output's size shows it,
// fitted with bars and scaled by the engine, reading and writing GStreamer's frames in place.

#include <gst/video/gstvideofilter.h>

G_BEGIN_DECLS

#define QUADRELLE_TYPE_FIT (quadrelle_fit_get_type())
G_DECLARE_FINAL_TYPE(QuadrelleFit, quadrelle_fit, QUADRELLE, FIT, GstVideoFilter)

G_END_DECLS

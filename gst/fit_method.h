#pragma once

#include <glib-object.h>

#include "quadrelle/modes.h"

namespace quadrelle {

// The element's "method" property: the engine's stretch filters under GStreamer's enum type,
// so gst-inspect-1.0 and gst-launch-1.0 name them. The values are the stretch filters'.
GType FitMethodType();

inline constexpr TStretchFilter DefaultFitMethod = sfDraft;

}  // namespace quadrelle

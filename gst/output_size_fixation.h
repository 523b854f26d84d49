#pragma once

#include <gst/gst.h>

namespace quadrelle {

// Fixes the width, height and pixel-aspect-ratio of an output structure that downstream left
// open, keeping the input's display aspect ratio as far as the fixed fields allow, the way
// GStreamer's own scaler does: an output without a pixel aspect ratio gets 1/1; with both
// sizes fixed only the pixel aspect ratio can still follow the input; with one size fixed the
// other is chosen, or, where the pixel aspect ratio is open too, the input's other size is
// kept and the ratio made to fit; with neither fixed the input's height is kept if the width
// it calls for is allowed, else the input's width, else the nearest allowed height.
// The input structure must have a fixed width and height.
void FixateOutputSize(const GstStructure* input, GstStructure* output);

}  // namespace quadrelle

#pragma once

#include <gst/gst.h>

#include "media/gst_handle.h"

namespace quadrelle {

// Raw video of the engine's pixel, blue in the lowest byte, with or without meaningful alpha:
// what the elements draw from and into. A pad template takes a reference of its own, so the
// handle's is dropped once the template is made.
TGstCapsHandle DrawnCaps();

// Every size and pixel aspect ratio of the caps' formats: what a fitted output of a frame in
// `caps` may be (and, read the other way, what frame an output may come from). Intersected with
// filter when there is one. Transfer full.
GstCaps* AnySizeCaps(const GstCaps* caps, GstCaps* filter);

// The output caps for a frame in `input` (fixed): the first of `output`'s structures with its
// size and pixel aspect ratio fixed as FixateOutputSize fixes them, then everything else fixed.
// Takes `output` over and returns the fixed caps.
GstCaps* FixateFitCaps(const GstCaps* input, GstCaps* output);

}  // namespace quadrelle

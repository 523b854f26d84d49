/*
 * Builds the caps an element negotiates with: the pixel formats it draws, the sizes it can turn a
 * format into, and the one output finally chosen. Opening the sizes comes first in a negotiation;
 * fixing them works on what downstream left of that range.
 */
#include "gst/fit_caps.h"

#include <gst/video/video.h>

#include "gst/output_size_fixation.h"

namespace quadrelle {

TGstCapsHandle DrawnCaps() {
  return TGstCapsHandle(gst_caps_from_string(GST_VIDEO_CAPS_MAKE("{ BGRx, BGRA }")), rmHasRef);
}

GstCaps* AnySizeCaps(const GstCaps* caps, GstCaps* filter) {
  GstCaps* result = gst_caps_new_empty();
  for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
    const GstStructure* structure = gst_caps_get_structure(caps, i);
    const GstCapsFeatures* features = gst_caps_get_features(caps, i);
    // Skips what an earlier, already opened entry covers: after BGRx 320x240 has been opened to
    // every size, BGRx 640x480 adds nothing.
    if (gst_caps_is_subset_structure_full(result, structure, features)) continue;
    GstStructure* open = gst_structure_copy(structure);
    gst_structure_set(open, "width", GST_TYPE_INT_RANGE, 1, G_MAXINT, "height", GST_TYPE_INT_RANGE,
                      1, G_MAXINT, nullptr);
    // Caps without the field already allow every ratio, so only an existing one is widened, to the
    // range 1/G_MAXINT to G_MAXINT/1.
    if (gst_structure_has_field(open, "pixel-aspect-ratio"))
      gst_structure_set(open, "pixel-aspect-ratio", GST_TYPE_FRACTION_RANGE, 1, G_MAXINT, G_MAXINT,
                        1, nullptr);
    gst_caps_append_structure_full(result, open, gst_caps_features_copy(features));
  }
  if (filter == nullptr) return result;
  // The filter goes first because this mode keeps the order of its first argument, and so the
  // caller's preferences.
  GstCaps* intersection = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
  gst_caps_unref(result);
  return intersection;
}

GstCaps* FixateFitCaps(const GstCaps* input, GstCaps* output) {
  // The structure is changed in place below, which needs caps that nobody else holds.
  output = gst_caps_make_writable(gst_caps_truncate(output));
  // The size has to be chosen before the general fixation, which would take the lowest value of an
  // open range, a width of 1.
  FixateOutputSize(gst_caps_get_structure(input, 0), gst_caps_get_structure(output, 0));
  return gst_caps_fixate(output);
}

}  // namespace quadrelle

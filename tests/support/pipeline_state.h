#pragma once

// The state a pipeline settles in, waiting as long as a test may for a change under way.

#include <gst/gst.h>

namespace quadrelle::testing {

inline GstState StateOf(GstElement* pipeline) {
  GstState state = GST_STATE_VOID_PENDING;
  gst_element_get_state(pipeline, &state, nullptr, 5 * GST_SECOND);
  return state;
}

}  // namespace quadrelle::testing

#pragma once

#include <gst/gst.h>

namespace quadrelle {

// The element's request_new_pad and release_pad: a view asked for while the stream runs
// starts with its stream's events so far; a view let go no longer counts in the flows.
GstPad* RequestView(GstElement* element, GstPadTemplate* padTemplate, const gchar* name,
                    const GstCaps* caps);
void ReleaseView(GstElement* element, GstPad* pad);

}  // namespace quadrelle

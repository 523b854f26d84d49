#pragma once

#include <gst/gst.h>

namespace quadrelle {

// The stream's events so far, as `from` holds them, go to a view in two steps around its own
// caps, so that it sends them downstream in their order: those before caps when the view
// appears, those after once it has agreed on its caps.
void StoreEventsBeforeCaps(GstPad* from, GstPad* view);
void StoreEventsAfterCaps(GstPad* from, GstPad* view);

}  // namespace quadrelle

#pragma once

#include <glib.h>

namespace quadrelle {

// The views are the element's children, so that gst-launch-1.0 sets their properties as
// "src_0::method=lanczos". Fills GstChildProxyInterface.
void InitViewsChildProxy(gpointer iface, gpointer);

}  // namespace quadrelle

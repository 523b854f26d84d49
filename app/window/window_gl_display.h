#pragma once

#include <gst/gst.h>

namespace quadrelle {

// Gives a video sink that draws with OpenGL the X11 display the program's windows are on, as
// its GL display. Left to itself, GStreamer's GL library prefers a Wayland compositor whenever
// it can reach one, as on a Wayland desktop with XWayland beside it, and a sink with a Wayland
// display that is handed an X11 window crashes. Call before the sink first leaves NULL; the
// sink keeps the display for every later start. Without X11 nothing changes.
void UseWindowGlDisplay(GstElement* sink);

}  // namespace quadrelle

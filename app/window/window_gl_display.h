#pragma once

#include <gst/gst.h>

typedef struct _GstGLDisplay GstGLDisplay;

namespace quadrelle {

// The GL display of GStreamer's own on the X11 server the program's windows are on, or nullptr
// without X11; made on the first call and kept for the process, the caller borrows it. Left
// to itself, GStreamer's GL library prefers a Wayland compositor whenever it can reach one, as
// on a Wayland desktop with XWayland beside it, and a sink with a Wayland display that is
// handed an X11 window crashes. One display serves every use: the OpenGL driver is loaded per
// display and unloaded when it closes, so a display per sink loaded it again at every open,
// and Mesa's software driver leaves memory behind at each unload.
GstGLDisplay* WindowGlDisplay();

// Gives a video sink that draws with OpenGL the window's GL display. Call before the sink
// first leaves NULL; the sink keeps the display for every later start. Without X11 nothing
// changes.
void UseWindowGlDisplay(GstElement* sink);

}  // namespace quadrelle

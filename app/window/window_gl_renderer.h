#pragma once

#include <string>

namespace quadrelle {

// The GL_RENDERER string of an OpenGL context that GStreamer's GL library makes on the window's
// X11 display, as its GL sink would; empty without X11 or where no context can be made. Found
// on the first call and kept for the process: making a context loads the driver and takes a
// GL thread, and the answer cannot change while the display stays the same. Window thread.
const std::string& WindowGlRenderer();

}  // namespace quadrelle

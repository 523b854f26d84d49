#pragma once

namespace quadrelle {

// Chooses X11 for the program's windows where there is an X server (XWayland on a Wayland
// desktop), then Wayland: the video renderers draw into a window of the program's only on X11,
// while on Qt's Wayland platform the video window would have to show the frames itself. A
// platform the user chose (QT_QPA_PLATFORM) stands. Call before the application object exists.
void PreferX11Platform();

}  // namespace quadrelle

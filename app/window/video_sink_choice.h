#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quadrelle {

// How the video window shows the movie on an X11 display: through GStreamer's OpenGL sink,
// through the X server's XVideo scaler, or by painting the frames that reach the frame tap
// itself, as it does without X11.
enum TVideoSinkChoice : std::uint8_t { vsGl, vsXv, vsSelf };

// The choice a user forces with QUADRELLE_VIDEO_SINK ("gl", "xv" or "self"); nothing for any
// other text.
std::optional<TVideoSinkChoice> ParseVideoSinkChoice(std::string_view text);

// Whether an OpenGL renderer string names one of Mesa's renderers that run on the processor.
bool IsSoftwareGlRenderer(std::string_view glRenderer);

// OpenGL drawn by the processor costs several times what converting and scaling the frames
// does (its threads took most of the program's time), so it is used only on real graphics
// hardware; otherwise XVideo where the server offers a port, else the window paints the frames.
// glRenderer is empty where no OpenGL context could be made. A forced choice (as
// ParseVideoSinkChoice reads it) stands, except XVideo on a server without it.
TVideoSinkChoice ChooseVideoSink(std::string_view glRenderer, bool hasXVideo,
                                 std::optional<TVideoSinkChoice> forced);

// "gl", "xv" or "self".
const char* VideoSinkChoiceName(TVideoSinkChoice choice);

}  // namespace quadrelle

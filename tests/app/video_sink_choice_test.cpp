#include "app/window/video_sink_choice.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quadrelle {
namespace {

struct TSinkCase {
  std::string_view glRenderer;
  bool hasXVideo;
  std::string_view forced;
  TVideoSinkChoice expected;
};

// The renderer strings are those the drivers report: Mesa's three software renderers, hardware
// of three makers, and none at all where no context could be made.
constexpr TSinkCase kSinkCases[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, "", vsXv},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", false, "", vsSelf},
    {"softpipe", false, "", vsSelf},
    {"Software Rasterizer", true, "", vsXv},
    {"Mesa X11 swrast", false, "", vsSelf},
    {"", true, "", vsXv},
    {"", false, "", vsSelf},
    {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", true, "", vsGl},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, "", vsGl},
    {"NVIDIA GeForce GTX 1660/PCIe/SSE2", true, "", vsGl},
    // A forced choice stands against the machine's, in any letter case...
    {"llvmpipe (LLVM 15.0.6, 256 bits)", false, "gl", vsGl},
    {"", false, "GL", vsGl},
    {"NVIDIA GeForce GTX 1660/PCIe/SSE2", true, "xv", vsXv},
    {"NVIDIA GeForce GTX 1660/PCIe/SSE2", true, "self", vsSelf},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, "Self", vsSelf},
    // ...except XVideo where the server has none to offer,
    {"NVIDIA GeForce GTX 1660/PCIe/SSE2", false, "xv", vsSelf},
    // and a word that names no choice leaves it to the machine.
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true, "opengl", vsXv},
    {"NVIDIA GeForce GTX 1660/PCIe/SSE2", false, "x", vsGl},
    {"NVIDIA GeForce GTX 1660/PCIe/SSE2", false, " gl", vsGl},
    {"llvmpipe (LLVM 15.0.6, 256 bits)", false, "gl ", vsSelf},
};

TEST(VideoSinkChoice, SoftwareOpenGlGivesWayToXVideoOrTheWindowsOwnPainting) {
  for (const TSinkCase& sinkCase : kSinkCases)
    EXPECT_EQ(VideoSinkChoiceName(ChooseVideoSink(sinkCase.glRenderer, sinkCase.hasXVideo,
                                                  ParseVideoSinkChoice(sinkCase.forced))),
              std::string_view(VideoSinkChoiceName(sinkCase.expected)))
        << "OpenGL renderer \"" << sinkCase.glRenderer << "\", XVideo "
        << (sinkCase.hasXVideo ? "yes" : "no") << ", QUADRELLE_VIDEO_SINK=\"" << sinkCase.forced
        << "\"";
}

}  // namespace
}  // namespace quadrelle

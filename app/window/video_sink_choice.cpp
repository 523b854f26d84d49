/*
 * Decides how video is shown: a forced choice comes first, then the OpenGL renderer's name, then
 * whether XVideo is there. One table serves both reading and naming a choice, and text is compared
 * in lower case.
 */
#include "app/window/video_sink_choice.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace quadrelle {

namespace {

// Names must be lower case to match the lowered input, and whole literals, because
// VideoSinkChoiceName returns their data as a C string.
constexpr std::array<std::pair<std::string_view, TVideoSinkChoice>, 3> kChoiceNames{{
    {"gl", vsGl},
    {"xv", vsXv},
    {"self", vsSelf},
}};

std::string LowerCase(std::string_view text) {
  std::string lower(text);
  // The unsigned parameter keeps bytes above 127 from reaching tolower as negative numbers, for
  // which it is undefined.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return lower;
}

}  // namespace

std::optional<TVideoSinkChoice> ParseVideoSinkChoice(std::string_view text) {
  const std::string lower = LowerCase(text);
  for (const auto& [name, choice] : kChoiceNames)
    if (lower == name) return choice;
  return std::nullopt;
}

bool IsSoftwareGlRenderer(std::string_view glRenderer) {
  // llvmpipe and softpipe are Gallium's; the older swrast driver calls itself "Software
  // Rasterizer".
  constexpr std::string_view kSoftwareRenderers[] = {"llvmpipe", "softpipe", "swrast",
                                                     "software rasterizer"};
  const std::string lower = LowerCase(glRenderer);
  return std::any_of(
      std::begin(kSoftwareRenderers), std::end(kSoftwareRenderers),
      [&lower](std::string_view name) { return lower.find(name) != std::string::npos; });
}

TVideoSinkChoice ChooseVideoSink(std::string_view glRenderer, bool hasXVideo,
                                 std::optional<TVideoSinkChoice> forced) {
  const TVideoSinkChoice cpuChoice = hasXVideo ? vsXv : vsSelf;
  // Forced XVideo falls back to vsSelf where the server lacks it; forced OpenGL stands even with
  // an empty or software renderer name.
  if (forced) return *forced == vsXv ? cpuChoice : *forced;
  if (glRenderer.empty() || IsSoftwareGlRenderer(glRenderer)) return cpuChoice;
  return vsGl;
}

const char* VideoSinkChoiceName(TVideoSinkChoice choice) {
  for (const auto& [name, named] : kChoiceNames)
    if (named == choice) return name.data();
  return "";
}

}  // namespace quadrelle

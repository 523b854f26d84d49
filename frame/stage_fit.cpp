#include "frame/stage_fit.h"

#include <limits>

namespace quadrelle {

namespace {

// The fit is defined in the 80-bit extended format (64-bit significand, round to nearest),
// which long double is on the x86 targets this program is built for. Anywhere long double is
// something else the fit would silently change, so such a build is refused.
using TExtended = long double;
static_assert(std::numeric_limits<TExtended>::digits == 64,
              "the stage fit needs long double to be the 80-bit extended format");

}  // namespace

TRect FitFrameToStage(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t stageWidth,
                      std::int32_t stageHeight) {
  if (frameWidth <= 0 || stageWidth <= 0 || stageHeight <= 0) return {};
  // Rounded to a double once and used in that form.
  const double frameRatio = static_cast<double>(frameHeight) / frameWidth;
  const TExtended stageRatio = static_cast<TExtended>(stageHeight) / stageWidth;
  // The truncated values never exceed the stage's extent, so the spares below are never
  // negative.
  if (stageRatio >= frameRatio) {
    const auto height = static_cast<std::int32_t>(static_cast<TExtended>(stageWidth) * frameRatio);
    const std::int32_t top = (stageHeight - height) >> 1;
    return {0, top, stageWidth, top + height};
  }
  const auto width = static_cast<std::int32_t>(static_cast<TExtended>(stageHeight) / frameRatio);
  const std::int32_t left = (stageWidth - width) >> 1;
  return {left, 0, left + width, stageHeight};
}

// The views fit the display shape because fitting the stored size shows the people of a DVD or
// a TV recording squeezed or stretched: a plainly wrong picture, and one that disagrees with the
// renderer's beside it.
TRect FitDisplayShapeToStage(std::int32_t frameWidth, std::int32_t frameHeight,
                             TPixelAspect pixelAspect, std::int32_t stageWidth,
                             std::int32_t stageHeight) {
  const TDisplayExtent shown = DisplayExtent(frameWidth, frameHeight, pixelAspect);
  return FitFrameToStage(shown.Width, shown.Height, stageWidth, stageHeight);
}

}  // namespace quadrelle

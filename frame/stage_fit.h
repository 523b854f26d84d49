#pragma once

#include <cstdint>

#include "frame/pixel_aspect.h"
#include "quadrelle/rect.h"

namespace quadrelle {

// The largest rectangle of the frame's aspect ratio that fits the stage, centred, in stage
// coordinates: bars above and below when the stage is relatively taller (or of the same
// ratio), left and right when it is wider; an odd spare row or column goes below or right.
// The frame ratio is held as a double and everything after it is evaluated in the 80-bit
// extended format, then truncated; that is what decides the fit for ratios that are not exact
// in binary (a 720 x 576 frame in a 720 x 576 stage fits as (0, 0, 719, 576)).
// A frame or stage without width, or a stage without height, fits nothing: the result is empty.
TRect FitFrameToStage(std::int32_t frameWidth, std::int32_t frameHeight, std::int32_t stageWidth,
                      std::int32_t stageHeight);

// The same fit for the frame's shape on screen: its stored size stretched by the pixel aspect
// (DisplayExtent), so that a movie of non-square pixels keeps the proportions it is meant to be
// seen in. Square pixels, or an aspect that means nothing, fit exactly as FitFrameToStage fits
// the stored size.
TRect FitDisplayShapeToStage(std::int32_t frameWidth, std::int32_t frameHeight,
                             TPixelAspect pixelAspect, std::int32_t stageWidth,
                             std::int32_t stageHeight);

}  // namespace quadrelle

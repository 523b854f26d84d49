#pragma once

#include <gst/video/video.h>

#include <span>

#include "gst/fit_settings.h"
#include "quadrelle/rect.h"

namespace quadrelle {

class TBitmap32;

// One output of a frame: the bitmap it is painted into, where the frame goes in it, the
// method and the colour of the bars around it.
struct TFittedStage {
  TBitmap32* Stage;
  TRect Fitted;
  TStretchFilter Method;
  TColor32 BarColor;
};

// The output of a frame in `in` painted into `stage` (which holds an output frame in `out`) as
// the settings say. The fit keeps the frame's display aspect ratio where the two sides' pixels
// have different shapes.
TFittedStage FittedStage(TBitmap32& stage, const TFitSettings& settings, const GstVideoInfo& in,
                         const GstVideoInfo& out);

// Whether an output in `out` shows a frame in `in` as it is: one of the output's size is passed
// on untouched, whatever the settings.
bool ShownAsItIs(const GstVideoInfo& in, const GstVideoInfo& out);

// Paints each stage as a stage of its size shows the frame, with bars of its colour: the frame
// drawn into the fitted rectangle and everything around it filled with the bar colour. The
// stages of one method are drawn by one engine call, which reads the frame once for all of them
// where it can. Transparent black bars are exactly the stages' paint (ClearAndDrawFitted); other
// bars are painted over those afterwards, which touches only the bars. The frame's stretch
// filter is left at the last method drawn.
void PaintFittedStages(TBitmap32& frame, std::span<const TFittedStage> stages);

}  // namespace quadrelle

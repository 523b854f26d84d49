/*
 * Works out where a frame goes in each output and paints it there. FittedStage turns settings and
 * the two video infos into a rectangle, a method and a bar colour; PaintFittedStages takes a batch
 * of these, draws the frame into them method by method and then colours the bars. The stages hold
 * plain pointers, so the bitmaps must outlive the painting.
 */
#include "gst/fitted_stage.h"

#include <algorithm>
#include <vector>

#include "frame/fitted_draw.h"
#include "frame/stage_fit.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

namespace {

// The frame's width in output pixels, so that the fit keeps its display aspect ratio when the
// two sides' pixels have different shapes; with equal shapes it is the frame's own width.
gint FrameWidthInOutputPixels(const GstVideoInfo& in, const GstVideoInfo& out) {
  // Multiplies the input's pixel ratio by the inverse of the output's: 720 pixels of 16/15 shown
  // in pixels of 1/1 are 720 * 16 / 15 = 768 wide. If the product overflows, the pixel shapes are
  // ignored.
  gint numerator = 1;
  gint denominator = 1;
  if (!gst_util_fraction_multiply(GST_VIDEO_INFO_PAR_N(&in), GST_VIDEO_INFO_PAR_D(&in),
                                  GST_VIDEO_INFO_PAR_D(&out), GST_VIDEO_INFO_PAR_N(&out),
                                  &numerator, &denominator))
    return GST_VIDEO_INFO_WIDTH(&in);
  return static_cast<gint>(gst_util_uint64_scale_int_round(
      static_cast<guint64>(GST_VIDEO_INFO_WIDTH(&in)), numerator, denominator));
}

void PaintBars(const TFittedStage& fitted) {
  // Colour 0 is what the drawing has already left around the picture.
  if (fitted.BarColor == 0) return;
  TBitmap32& stage = *fitted.Stage;
  TRect visible;
  IntersectRect(visible, fitted.Fitted, stage.BoundsRect());
  // With no part of the picture on the stage, the whole stage is bar.
  if (IsRectEmpty(visible)) {
    stage.Clear(fitted.BarColor);
    return;
  }
  const std::int32_t width = stage.Width();
  const std::int32_t height = stage.Height();
  // Above, below, left of and right of the picture; empty bars fill nothing.
  stage.FillRect(0, 0, width, visible.Top, fitted.BarColor);
  // The side bars cover only the picture's rows, so no pixel is filled twice. On a 640x480 stage
  // with the picture in rows 60 to 420, the fills are rows 0 to 60 and 420 to 480, and both sides
  // are empty.
  stage.FillRect(0, visible.Bottom, width, height, fitted.BarColor);
  stage.FillRect(0, visible.Top, visible.Left, visible.Bottom, fitted.BarColor);
  stage.FillRect(visible.Right, visible.Top, width, visible.Bottom, fitted.BarColor);
}

}  // namespace

TFittedStage FittedStage(TBitmap32& stage, const TFitSettings& settings, const GstVideoInfo& in,
                         const GstVideoInfo& out) {
  // The stage's own size is read here, so the bitmap must already hold the output frame.
  const TRect fitted = settings.AddBorders ? FitFrameToStage(FrameWidthInOutputPixels(in, out),
                                                             GST_VIDEO_INFO_HEIGHT(&in),
                                                             stage.Width(), stage.Height())
                                           : stage.BoundsRect();
  return {&stage, fitted, settings.Method, settings.BarColor()};
}

bool ShownAsItIs(const GstVideoInfo& in, const GstVideoInfo& out) {
  // Only the sizes are compared; a different pixel aspect ratio does not count.
  return GST_VIDEO_INFO_WIDTH(&in) == GST_VIDEO_INFO_WIDTH(&out) &&
         GST_VIDEO_INFO_HEIGHT(&in) == GST_VIDEO_INFO_HEIGHT(&out);
}

void PaintFittedStages(TBitmap32& frame, std::span<const TFittedStage> stages) {
  std::vector<TDrawTarget> targets;
  targets.reserve(stages.size());
  for (auto first = stages.begin(); first != stages.end(); ++first) {
    const auto sameMethod = [first](const TFittedStage& stage) {
      return stage.Method == first->Method;
    };
    // A method met earlier has had all its stages drawn in that round. For methods A, B, A the
    // first round draws stages 0 and 2, the second stage 1, and the third is skipped.
    if (std::any_of(stages.begin(), first, sameMethod)) continue;
    targets.clear();
    for (auto stage = first; stage != stages.end(); ++stage)
      if (sameMethod(*stage)) targets.push_back({stage->Stage, stage->Fitted});
    frame.SetStretchFilter(first->Method);
    ClearAndDrawFitted(frame, targets);
  }
  // Bars come last because the drawing call clears everything around the picture and would wipe
  // them.
  for (const TFittedStage& stage : stages) PaintBars(stage);
}

}  // namespace quadrelle

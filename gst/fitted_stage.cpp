#include "gst/fitted_stage.h"

#include "frame/fitted_draw.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

void PaintFittedStage(const TBitmap32& frame, TBitmap32& stage, const TRect& fitted, TColor32 barColor) {
  const TDrawTarget target{&stage, fitted};
  ClearAndDrawFitted(frame, {&target, 1});
  if (barColor == 0) return;
  TRect visible;
  IntersectRect(visible, fitted, stage.BoundsRect());
  if (IsRectEmpty(visible)) {
    stage.Clear(barColor);
    return;
  }
  const std::int32_t width = stage.Width();
  const std::int32_t height = stage.Height();
  // Above, below, left of and right of the picture; empty bars fill nothing.
  stage.FillRect(0, 0, width, visible.Top, barColor);
  stage.FillRect(0, visible.Bottom, width, height, barColor);
  stage.FillRect(0, visible.Top, visible.Left, visible.Bottom, barColor);
  stage.FillRect(visible.Right, visible.Top, width, visible.Bottom, barColor);
}

}  // namespace quadrelle

#pragma once

#include "quadrelle/color32.h"
#include "quadrelle/rect.h"

namespace quadrelle {

class TBitmap32;

// A stage's paint with bars of the given colour: the frame drawn into the fitted rectangle and
// everything around it filled with barColor. Transparent black bars are exactly the stages'
// paint (ClearAndDrawFitted); other bars are painted over those afterwards, which touches only
// the bars.
void PaintFittedStage(const TBitmap32& frame, TBitmap32& stage, const TRect& fitted, TColor32 barColor);

}  // namespace quadrelle

#pragma once

// What a resampler hands over when its draw is a whole-row block averaging
// (TCustomResampler::WholeRowBlockAverage), so that the transfers may make it together with others.

#include <cstdint>

#include "quadrelle/color32.h"
#include "quadrelle/rect.h"

namespace quadrelle {

// An opaque block-averaging draw: destination pixel (i, j), counted from Destination, becomes
// the BoxAverage of the source block that starts BX(i) columns right of and BY(j) rows below
// Source and ends where block i + 1 (row j + 1) starts, with BX(k) = FixedMul(k, StepX) and
// BY(k) = FixedMul(k, StepY). Strides are in pixels; both steps are at least 1.0.
struct TBlockAverageDraw {
  const TColor32* Source;
  std::int32_t SourceStride;
  TColor32* Destination;
  std::int32_t DestinationStride;
  std::int32_t Width;
  std::int32_t Height;
  TFixed StepX;
  TFixed StepY;
};

}  // namespace quadrelle

#include "frame/fitted_draw.h"

#include <cstdint>
#include <typeinfo>

#include "quadrelle/bitmap32.h"
#include "quadrelle/fast_paths.h"
#include "quadrelle/resamplers.h"

namespace quadrelle {

namespace {

// An opaque draw of a frame with pixels, through the draft resampler (which writes its whole
// clipped area, and fails, if at all, before writing anything), into a whole gap-free buffer.
bool DrawCoversFittedArea(const TBitmap32& frame, const TBitmap32& buffer) {
  const bool opaque = frame.DrawMode() == dmOpaque || (frame.DrawMode() == dmCustom && !frame.OnPixelCombine);
  const TCustomResampler* resampler = frame.Resampler();
  return opaque && !frame.Empty() && resampler != nullptr && typeid(*resampler) == typeid(TDraftResampler) &&
         !buffer.Empty() && !buffer.MeasuringMode() && !buffer.Clipping() && buffer.Stride() == buffer.Width();
}

// Fills the buffer with 0 from pixel `from` up to, not including, pixel `to`, counted row by row.
void ClearRun(TBitmap32& buffer, std::int64_t from, std::int64_t to) {
  FastFill(buffer.Bits() + from, static_cast<std::int32_t>(to - from), 0);
}

// Clears everything but the visible part of the fitted rectangle. Between two of its rows the
// bars form one run in memory: the right bar of a row and the left bar of the next.
void ClearAround(TBitmap32& buffer, const TRect& visible) {
  const std::int64_t width = buffer.Width();
  std::int64_t runStart = 0;
  for (std::int32_t y = visible.Top; y < visible.Bottom; ++y) {
    ClearRun(buffer, runStart, y * width + visible.Left);
    runStart = y * width + visible.Right;
  }
  ClearRun(buffer, runStart, width * buffer.Height());
}

void ClearInside(TBitmap32& buffer, const TRect& visible) {
  const std::int64_t width = buffer.Width();
  for (std::int32_t y = visible.Top; y < visible.Bottom; ++y)
    ClearRun(buffer, y * width + visible.Left, y * width + visible.Right);
}

}  // namespace

void ClearAndDrawFitted(const TBitmap32& frame, TBitmap32& backBuffer, const TRect& fitted) {
  TRect visible;
  IntersectRect(visible, fitted, backBuffer.BoundsRect());
  if (IsRectEmpty(visible) || !DrawCoversFittedArea(frame, backBuffer)) {
    backBuffer.Clear(0);
    frame.DrawTo(&backBuffer, fitted);
    return;
  }
  ClearAround(backBuffer, visible);
  // Clear(0)'s notification, for the whole buffer.
  backBuffer.Changed();
  try {
    frame.DrawTo(&backBuffer, fitted);
  } catch (...) {
    // The failed draw wrote nothing: the buffer ends cleared, as after clearing it whole.
    ClearInside(backBuffer, visible);
    throw;
  }
}

}  // namespace quadrelle

#include "frame/paint_buffer.h"

#include <mutex>

#include "frame/bitmap_lock.h"
#include "frame/fitted_draw.h"
#include "frame/stage_fit.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

void PaintStageBuffer(TBitmap32* frameBitmap, TBitmap32& backBuffer, std::int32_t stageWidth,
                      std::int32_t stageHeight) {
  if (frameBitmap == nullptr || stageWidth <= 0 || stageHeight <= 0) return;
  TBitmapLock frameLock(*frameBitmap);
  // Held from reading the frame's size until the draw is done.
  std::lock_guard guard(frameLock);
  if (frameBitmap->Width() == 0) return;
  const TRect fitted = FitFrameToStage(frameBitmap->Width(), frameBitmap->Height(), stageWidth, stageHeight);
  ClearAndDrawFitted(*frameBitmap, backBuffer, fitted);
}

}  // namespace quadrelle

/*
 * Turns the stages into draw targets, each with its fitted rectangle, and hands them with their
 * bar records to a single ClearAndDrawFitted call under the frame bitmap's lock.
 */
#include "frame/paint_buffer.h"

#include <mutex>
#include <vector>

#include "frame/bitmap_lock.h"
#include "frame/fitted_draw.h"
#include "frame/stage_fit.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

bool PaintStageBuffers(TBitmap32* frameBitmap, std::span<const TStagePaint> stages) {
  if (frameBitmap == nullptr) return false;
  TBitmapLock frameLock(*frameBitmap);
  // Held from reading the frame's size until the last stage's pixels are drawn.
  std::lock_guard guard(frameLock);
  // Checked under the lock, since a capture may resize the bitmap meanwhile.
  if (frameBitmap->Width() == 0) return false;
  std::vector<TDrawTarget> targets;
  std::vector<TClearedBars*> keptBars;
  targets.reserve(stages.size());
  keptBars.reserve(stages.size());
  for (const TStagePaint& stage : stages) {
    if (stage.Width <= 0 || stage.Height <= 0) continue;
    targets.push_back({stage.BackBuffer,
                       FitDisplayShapeToStage(frameBitmap->Width(), frameBitmap->Height(),
                                              stage.FramePixelAspect, stage.Width, stage.Height)});
    // Pushed even when null, so that record i stays with target i; a skipped stage adds to neither
    // list.
    keptBars.push_back(stage.KeptBars);
  }
  ClearAndDrawFitted(*frameBitmap, targets, keptBars);
  return true;
}

}  // namespace quadrelle

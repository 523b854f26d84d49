#pragma once

#include <cstdint>

namespace quadrelle {

class TBitmap32;

// Paints one stage: the frame bitmap drawn into its fitted rectangle of the stage's back
// buffer, the rest of the buffer cleared to transparent black. The fit uses the stage's own
// size, not the buffer's, which may be larger. The frame bitmap is read under its lock, so a
// frame being captured meanwhile is shown whole or not at all.
// Nothing is drawn, and the back buffer keeps what it holds, without a frame bitmap, for a
// frame bitmap of width 0 and for a stage without area. Exceptions from the drawing pass
// through with the lock released.
void PaintStageBuffer(TBitmap32* frameBitmap, TBitmap32& backBuffer, std::int32_t stageWidth,
                      std::int32_t stageHeight);

}  // namespace quadrelle

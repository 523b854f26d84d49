#pragma once

#include <cstdint>
#include <span>

#include "frame/pixel_aspect.h"

namespace quadrelle {

class TBitmap32;
struct TClearedBars;

// One stage to paint: its back buffer, and the stage's own size, which the fit uses; the buffer
// may be larger. The frame is fitted by its shape on screen, given by its pixel aspect; square
// pixels (the default) fit it by its stored size. KeptBars, when given, records what the paint
// leaves clear around the picture, so that the next paint of the same buffer need not clear it
// again (ClearAndDrawFitted).
struct TStagePaint {
  TBitmap32* BackBuffer;
  std::int32_t Width;
  std::int32_t Height;
  TPixelAspect FramePixelAspect{};
  TClearedBars* KeptBars = nullptr;
};

// Paints the stages: in each back buffer the frame bitmap drawn into its fitted rectangle, the
// rest of the buffer cleared to transparent black. The stages are drawn together, so that a
// frame larger than they are is read from memory once for all of them; their back buffers must
// be distinct. The frame bitmap is read under its lock, so a frame being captured meanwhile is
// shown whole or not at all.
// Nothing is drawn, and the back buffers keep what they hold, without a frame bitmap or for a
// frame bitmap of width 0, and false is returned; a stage without area is left alone.
// Exceptions from the drawing pass through with the lock released, after the stages before
// the failing one are painted and the others cleared.
bool PaintStageBuffers(TBitmap32* frameBitmap, std::span<const TStagePaint> stages);

}  // namespace quadrelle

#pragma once

#include <span>

#include "quadrelle/transfers.h"

namespace quadrelle {

class TBitmap32;

// Clears each target's bitmap (a back buffer) to transparent black and draws the frame into the
// target's rectangle: the same pixels and notifications as Clear(0) followed by DrawTo, for one
// target after the other. When a draw is bound to overwrite all of its rectangle that lies in
// the buffer, only the bars around it are cleared, which spares writing most of the buffer
// twice. The frame is drawn into every target by one DrawToEach, which may read it once for all
// of them. Should a draw fail, the targets before it hold their paint, and it and the later ones
// are left cleared.
void ClearAndDrawFitted(const TBitmap32& frame, std::span<const TDrawTarget> targets);

}  // namespace quadrelle

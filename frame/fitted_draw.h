#pragma once

#include <cstdint>
#include <span>

#include "quadrelle/color32.h"
#include "quadrelle/rect.h"
#include "quadrelle/transfers.h"

namespace quadrelle {

class TBitmap32;

// What a paint left of a back buffer outside its picture: transparent black around the part of
// the buffer (store, size and row stride as recorded) that the picture covers. The bars stay the
// same from frame to frame, so a paint around the same part of the same buffer leaves them as they
// are; only a new stage size, frame size or fit clears them again. This holds while nothing but the
// paints writes into the buffer, since a draw writes only inside its picture: whoever else
// writes there, or changes the buffer's size, forgets the record.
struct TClearedBars {
  const TColor32* Bits = nullptr;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Stride = 0;
  TRect Picture{};

  void Forget() { *this = {}; }
  // Whether both records leave the same part of the same buffer clear around the picture.
  bool SameAs(const TClearedBars& other) const;
};

// Clears each target's bitmap (a back buffer) to transparent black and draws the frame into the
// target's rectangle: the same pixels and notifications as Clear(0) followed by DrawTo, for one
// target after the other. When a draw is bound to overwrite all of its rectangle that lies in
// the buffer, only the bars around it are cleared, which spares writing most of the buffer
// twice. The frame is drawn into every target by one DrawToEach, which may read it once for all
// of them. Should a draw fail, the targets before it hold their paint, and it and the later ones
// are left cleared.
// keptBars, when given, has one record per target (or null) of what the target's last paint left
// clear; a target whose bars it shows clear is not cleared around the picture again, and each
// record is brought up to date.
void ClearAndDrawFitted(const TBitmap32& frame, std::span<const TDrawTarget> targets,
                        std::span<TClearedBars* const> keptBars = {});

}  // namespace quadrelle

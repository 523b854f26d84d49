#pragma once

#include "quadrelle/rect.h"

namespace quadrelle {

class TBitmap32;

// Clears the back buffer to transparent black and draws the frame into the fitted rectangle:
// the same pixels and notifications as Clear(0) followed by DrawTo. When the draw is bound to
// overwrite all of the fitted rectangle that lies in the buffer, only the bars around it are
// cleared, which spares writing most of the buffer twice.
void ClearAndDrawFitted(const TBitmap32& frame, TBitmap32& backBuffer, const TRect& fitted);

}  // namespace quadrelle

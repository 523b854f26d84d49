#pragma once

#include "quadrelle/color32.h"

namespace quadrelle {
class TPaintBox32;
}

namespace quadrelle::testing {

// The pixel a view shows at device pixel (x, y): where its window's backing store holds the
// view pixel for pixel (a 32-bit store at a pixel ratio of 1), the store's pixel at the view's
// place, whether the view painted its picture there or copied its buffer there; elsewhere (a
// scaled screen) the buffer's, which the toolkit shows as it is.
TColor32 ShownPixel(TPaintBox32& view, int x, int y);

}  // namespace quadrelle::testing

#pragma once

#include "frame/yuv_frame.h"

namespace quadrelle {

class TBitmap32;

// Converts one delivered YUV frame straight into the frame bitmap, under the bitmap's lock: one
// pass, where converting to 32-bit first and copying then would take two. Colours follow the
// frame's matrix and range; every alpha byte becomes 255. The frame must have the bitmap's
// size; nothing is converted for an empty bitmap, a missing plane, a stride shorter than its
// row, or a picture of another size, and the bitmap then keeps the previous frame.
// Returns whether the frame was converted.
bool ConvertYuvFrame(TBitmap32& frameBitmap, const TYuvFrame& frame);

}  // namespace quadrelle

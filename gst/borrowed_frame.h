#pragma once

#include <gst/video/video.h>

namespace quadrelle {

class TBitmap32;

// Lends the mapped frame's first plane to the bitmap, GStreamer's row stride and all; false
// when its rows are not a whole number of pixels apart, which the engine cannot address.
bool BorrowFrame(TBitmap32& bitmap, const GstVideoFrame& frame);

}  // namespace quadrelle

/*
 * Points a bitmap at the pixels of a mapped video frame, so the frame has to stay mapped while the
 * bitmap is drawn with.
 */
#include "gst/borrowed_frame.h"

#include "quadrelle/bitmap32.h"

namespace quadrelle {

bool BorrowFrame(TBitmap32& bitmap, const GstVideoFrame& frame) {
  constexpr auto pixelBytes = static_cast<gint>(sizeof(TColor32));
  const gint stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
  const gint width = GST_VIDEO_FRAME_WIDTH(&frame);
  // The stride is in bytes and the bitmap counts in pixels: with 4-byte pixels, 2562 bytes leave 2
  // over and are refused.
  if (stride % pixelBytes != 0 || stride / pixelBytes < width) return false;
  bitmap.Borrow(static_cast<TColor32*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)), width,
                GST_VIDEO_FRAME_HEIGHT(&frame), stride / pixelBytes);
  return true;
}

}  // namespace quadrelle

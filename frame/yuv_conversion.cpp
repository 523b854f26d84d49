/*
 * Converts a decoder's YUV frame into the frame bitmap through libyuv. ConvertYuvFrame takes the
 * bitmap's lock, checks the bitmap and the planes under it, picks the colour constants from matrix
 * and range, and calls the two-plane or three-plane converter according to whether V is null. A
 * frame that fails a check leaves the pixels untouched.
 */
#include "frame/yuv_conversion.h"

#include <libyuv/convert_argb.h>

#include <cstdint>
#include <mutex>

#include "frame/bitmap_lock.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

namespace {

const libyuv::YuvConstants& Constants(const TYuvFrame& frame) {
  switch (frame.Matrix) {
    case TYuvFrame::mxBt709:
      return frame.FullRange ? libyuv::kYuvF709Constants : libyuv::kYuvH709Constants;
    case TYuvFrame::mxBt2020:
      return frame.FullRange ? libyuv::kYuvV2020Constants : libyuv::kYuv2020Constants;
    case TYuvFrame::mxBt601:
      break;
  }
  // BT.601 ends up here, as would a value outside the enum, so there is a set of constants for
  // whatever arrives.
  return frame.FullRange ? libyuv::kYuvJPEGConstants : libyuv::kYuvI601Constants;
}

bool PlanesFit(const TYuvFrame& frame) {
  // Rounded up, because an odd last column has a chroma sample too: width 5 needs 3.
  const std::int32_t chromaWidth = (frame.Width + 1) / 2;
  if (frame.Y == nullptr || frame.U == nullptr || frame.StrideY < frame.Width) return false;
  // U and V alternate in one plane, so width 5 needs 6 bytes per row.
  if (frame.V == nullptr) return frame.StrideU >= chromaWidth * 2;
  return frame.StrideU >= chromaWidth && frame.StrideV >= chromaWidth;
}

}  // namespace

bool ConvertYuvFrame(TBitmap32& frameBitmap, const TYuvFrame& frame) {
  TBitmapLock bitmapLock(frameBitmap);
  // Held until the return, so the size and pixel pointer read below stay valid while libyuv
  // writes.
  std::lock_guard guard(bitmapLock);

  const std::int32_t width = frameBitmap.Width();
  const std::int32_t height = frameBitmap.Height();
  if (width <= 0 || height <= 0 || frameBitmap.Bits() == nullptr) return false;
  if (frame.Width != width || frame.Height != height || !PlanesFit(frame)) return false;

  // libyuv's ARGB is the bitmap's byte order: blue, green, red, alpha.
  auto* destination = reinterpret_cast<std::uint8_t*>(frameBitmap.Bits());
  const int destinationStride = width * 4;
  const libyuv::YuvConstants* constants = &Constants(frame);
  const int result =
      frame.V == nullptr
          ? libyuv::NV12ToARGBMatrix(frame.Y, frame.StrideY, frame.U, frame.StrideU, destination, destinationStride,
                                     constants, width, height)
          : libyuv::I420ToARGBMatrix(frame.Y, frame.StrideY, frame.U, frame.StrideU, frame.V, frame.StrideV,
                                     destination, destinationStride, constants, width, height);
  return result == 0;
}

}  // namespace quadrelle

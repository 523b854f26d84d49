#include "frame/frame_capture.h"

#include <cstring>
#include <mutex>

#include "frame/bitmap_lock.h"
#include "frame/showable_size.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

namespace {

// The frame bitmap follows the picture's size. Resizing here, on the streaming thread and under
// the bitmap's lock, departs from the rule that only the open command sizes the bitmap: TV
// recordings, joined files and chained streams change their size mid-stream, and keeping the
// open command's size would freeze every view on the last picture of the first size. Returns
// false for a size the program does not show; the bitmap then keeps its frame.
bool TakePictureSize(TBitmap32& frameBitmap, std::int64_t width, std::int64_t height,
                     TCaptureResult& result) {
  if (width == frameBitmap.Width() && height == frameBitmap.Height())
    return frameBitmap.Bits() != nullptr;
  if (!IsShowableVideoSize(width, height)) return false;
  frameBitmap.SetSize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  result.Resized = true;
  return frameBitmap.Bits() != nullptr;
}

void InvalidateStages(std::span<TRepaintTarget* const> stages) {
  for (TRepaintTarget* stage : stages)
    if (stage) stage->Invalidate();
}

}  // namespace

TCaptureResult CopyFrame(TBitmap32& frameBitmap, const void* buffer, std::int64_t bufferLength,
                         const TFrameLayout& layout) {
  TBitmapLock bitmapLock(frameBitmap);
  std::lock_guard guard(bitmapLock);

  const bool sizeKnown = layout.Width != 0 || layout.Height != 0;
  const std::int64_t width = sizeKnown ? layout.Width : frameBitmap.Width();
  const std::int64_t height = sizeKnown ? layout.Height : frameBitmap.Height();
  if (width <= 0 || height <= 0 || buffer == nullptr) return {};

  const std::int64_t rowBytes = width * 4;
  const std::int64_t stride = layout.Stride == 0 ? rowBytes : layout.Stride;
  if (stride < rowBytes) return {};
  // 64-bit arithmetic: a short buffer must be recognised, never overflow into a long one.
  if (bufferLength < stride * (height - 1) + rowBytes) return {};
  TCaptureResult result;
  if (!TakePictureSize(frameBitmap, width, height, result)) return result;

  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  auto* destination = reinterpret_cast<std::uint8_t*>(frameBitmap.Bits());
  result.Written = true;
  if (layout.RowOrder == TFrameLayout::roTopDown && stride == rowBytes) {
    std::memcpy(destination, bytes, static_cast<std::size_t>(rowBytes * height));
    return result;
  }
  // The buffer is read front to back in either row order, the direction the processor streams
  // fastest; bottom-up rows start with the picture's bottom row, so they fill the bitmap from its
  // last row up.
  const bool bottomUp = layout.RowOrder == TFrameLayout::roBottomUp;
  std::uint8_t* target = bottomUp ? destination + (height - 1) * rowBytes : destination;
  const std::int64_t targetStep = bottomUp ? -rowBytes : rowBytes;
  for (std::int64_t row = 0; row < height; ++row, bytes += stride, target += targetStep)
    std::memcpy(target, bytes, static_cast<std::size_t>(rowBytes));
  return result;
}

TCaptureResult WriteFrame(TBitmap32& frameBitmap, const TFrameWriter& frame) {
  TBitmapLock bitmapLock(frameBitmap);
  std::lock_guard guard(bitmapLock);
  if (frame.Width() <= 0 || frame.Height() <= 0) return {};
  TCaptureResult result;
  if (!TakePictureSize(frameBitmap, frame.Width(), frame.Height(), result)) return result;
  result.Written =
      frame.Write(reinterpret_cast<std::uint8_t*>(frameBitmap.Bits()), frameBitmap.Stride() * 4);
  return result;
}

TCaptureResult CaptureCopiedFrame(TBitmap32& frameBitmap, const void* buffer,
                                  std::int64_t bufferLength, const TFrameLayout& layout,
                                  std::span<TRepaintTarget* const> stages) {
  const TCaptureResult result = CopyFrame(frameBitmap, buffer, bufferLength, layout);
  InvalidateStages(stages);
  return result;
}

TCaptureResult CaptureWrittenFrame(TBitmap32& frameBitmap, const TFrameWriter& frame,
                                   std::span<TRepaintTarget* const> stages) {
  const TCaptureResult result = WriteFrame(frameBitmap, frame);
  InvalidateStages(stages);
  return result;
}

}  // namespace quadrelle

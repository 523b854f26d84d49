#include "frame/frame_capture.h"

#include <cstring>
#include <mutex>

#include "frame/bitmap_lock.h"
#include "quadrelle/bitmap32.h"

namespace quadrelle {

bool CopyFrame(TBitmap32& frameBitmap, const void* buffer, std::int64_t bufferLength, const TFrameLayout& layout) {
  TBitmapLock bitmapLock(frameBitmap);
  std::lock_guard guard(bitmapLock);

  const std::int64_t width = frameBitmap.Width();
  const std::int64_t height = frameBitmap.Height();
  if (width <= 0 || height <= 0 || buffer == nullptr || frameBitmap.Bits() == nullptr) return false;
  const bool sizeKnown = layout.Width != 0 || layout.Height != 0;
  if (sizeKnown && (layout.Width != width || layout.Height != height)) return false;

  const std::int64_t rowBytes = width * 4;
  const std::int64_t stride = layout.Stride == 0 ? rowBytes : layout.Stride;
  if (stride < rowBytes) return false;
  // 64-bit arithmetic: a short buffer must be recognised, never overflow into a long one.
  if (bufferLength < stride * (height - 1) + rowBytes) return false;

  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  auto* destination = reinterpret_cast<std::uint8_t*>(frameBitmap.Bits());
  if (layout.RowOrder == TFrameLayout::roTopDown && stride == rowBytes) {
    std::memcpy(destination, bytes, static_cast<std::size_t>(rowBytes * height));
    return true;
  }
  // The buffer is read front to back in either row order, the direction the processor streams
  // fastest; bottom-up rows start with the picture's bottom row, so they fill the bitmap from its
  // last row up.
  const bool bottomUp = layout.RowOrder == TFrameLayout::roBottomUp;
  std::uint8_t* target = bottomUp ? destination + (height - 1) * rowBytes : destination;
  const std::int64_t targetStep = bottomUp ? -rowBytes : rowBytes;
  for (std::int64_t row = 0; row < height; ++row, bytes += stride, target += targetStep)
    std::memcpy(target, bytes, static_cast<std::size_t>(rowBytes));
  return true;
}

bool WriteFrame(TBitmap32& frameBitmap, const TFrameWriter& frame) {
  TBitmapLock bitmapLock(frameBitmap);
  std::lock_guard guard(bitmapLock);
  const std::int32_t width = frameBitmap.Width();
  const std::int32_t height = frameBitmap.Height();
  if (width <= 0 || height <= 0 || frameBitmap.Bits() == nullptr) return false;
  if (frame.Width() != width || frame.Height() != height) return false;
  return frame.Write(reinterpret_cast<std::uint8_t*>(frameBitmap.Bits()), frameBitmap.Stride() * 4);
}

namespace {

void InvalidateStages(std::span<TRepaintTarget* const> stages) {
  for (TRepaintTarget* stage : stages)
    if (stage) stage->Invalidate();
}

}  // namespace

void CaptureFrame(TBitmap32& frameBitmap, const void* buffer, std::int64_t bufferLength, const TFrameLayout& layout,
                  std::span<TRepaintTarget* const> stages) {
  CopyFrame(frameBitmap, buffer, bufferLength, layout);
  InvalidateStages(stages);
}

void CaptureFrame(TBitmap32& frameBitmap, const TFrameWriter& frame, std::span<TRepaintTarget* const> stages) {
  WriteFrame(frameBitmap, frame);
  InvalidateStages(stages);
}

}  // namespace quadrelle

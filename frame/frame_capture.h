#pragma once

#include <cstdint>
#include <span>

#include "frame/frame_layout.h"
#include "frame/frame_writer.h"
#include "frame/repaint_target.h"

namespace quadrelle {

class TBitmap32;

// What a delivery did to the frame bitmap.
struct TCaptureResult {
  // The frame's pixels are in the bitmap.
  bool Written = false;
  // The bitmap took the frame's size first: the movie's picture size changed.
  bool Resized = false;
};

// Copies one delivered frame into the frame bitmap, top row first, under the bitmap's lock.
// A layout that names the picture's size is taken at its word: a picture of another size than
// the bitmap's (a recording whose size changes mid-stream) resizes the bitmap to it first, as
// long as the size is showable. A layout without a size is read with the bitmap's W and H.
// Nothing is copied, and the bitmap keeps the previous frame, for an empty picture, a missing
// buffer or a buffer too short for the layout. No conversion: each delivered word becomes the
// TColor32 of the same position (its unused byte becomes alpha).
TCaptureResult CopyFrame(TBitmap32& frameBitmap, const void* buffer, std::int64_t bufferLength,
                         const TFrameLayout& layout);

// Has the frame write itself into the frame bitmap, under the bitmap's lock, resizing the
// bitmap to the frame's size first when that differs, as CopyFrame does.
TCaptureResult WriteFrame(TBitmap32& frameBitmap, const TFrameWriter& frame);

// Frame capture: copies (or has the frame write itself), then asks the views of the frame (the
// stages) to repaint in order, after every delivery, written or not. No lock is held while they
// are asked.
TCaptureResult CaptureCopiedFrame(TBitmap32& frameBitmap, const void* buffer,
                                  std::int64_t bufferLength, const TFrameLayout& layout,
                                  std::span<TRepaintTarget* const> stages);
TCaptureResult CaptureWrittenFrame(TBitmap32& frameBitmap, const TFrameWriter& frame,
                                   std::span<TRepaintTarget* const> stages);

}  // namespace quadrelle

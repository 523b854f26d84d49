#pragma once

#include <cstdint>
#include <span>

#include "frame/frame_layout.h"
#include "frame/frame_writer.h"
#include "frame/repaint_target.h"

namespace quadrelle {

class TBitmap32;

// Copies one delivered frame into the frame bitmap, top row first, under the bitmap's lock.
// W and H are the frame bitmap's. Nothing is copied for an empty bitmap, a missing buffer, a
// buffer too short for the layout, or a picture of another size; the bitmap then keeps the
// previous frame. No allocation, no conversion: each delivered word becomes the TColor32 of
// the same position (its unused byte becomes alpha).
// Returns whether the frame was copied.
bool CopyFrame(TBitmap32& frameBitmap, const void* buffer, std::int64_t bufferLength, const TFrameLayout& layout);

// Frame capture: copies the frame, then asks the views of the frame (the stages) to repaint in
// order, after every delivery, copied or not. No lock is held while they are asked.
void CaptureFrame(TBitmap32& frameBitmap, const void* buffer, std::int64_t bufferLength, const TFrameLayout& layout,
                  std::span<TRepaintTarget* const> stages);
// Has the frame write itself into the frame bitmap, under the bitmap's lock, when it has the
// bitmap's size; otherwise, or for an empty bitmap, the bitmap keeps the previous frame.
// Returns whether the frame was written.
bool WriteFrame(TBitmap32& frameBitmap, const TFrameWriter& frame);

// The same capture for a frame that writes itself into the bitmap.
void CaptureFrame(TBitmap32& frameBitmap, const TFrameWriter& frame, std::span<TRepaintTarget* const> stages);

}  // namespace quadrelle

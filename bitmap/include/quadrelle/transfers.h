#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "quadrelle/bitmap32.h"
#include "quadrelle/modes.h"
#include "quadrelle/rect.h"
#include "quadrelle/resamplers.h"

namespace quadrelle {

// Draws srcRect of src scaled onto dstRect of dst (which may reach beyond dst), clipped to
// dstClip. Equal sizes copy rows; other sizes go to the resampler. Ends with dst's change
// notification for the whole, unclipped dstRect.
// Raises EBitmapException for a missing bitmap and ESrcInvalidException for a source rectangle
// that reaches outside src.
void StretchTransfer(TBitmap32* dst, const TRect& dstRect, TRect dstClip, const TBitmap32* src,
                     const TRect& srcRect, TCustomResampler* resampler, TDrawMode drawMode,
                     const TPixelCombineEvent& combineCallback);

// One destination of DrawToEach: a bitmap and the rectangle the source is drawn into.
struct TDrawTarget {
  TBitmap32* Bitmap;
  TRect Rect;
};

// Draws the whole of src into each target as src.DrawTo(target.Bitmap, target.Rect) would, one
// target after the other: the same pixels, and each target's change notification after its
// pixels. A frame shown at several sizes is the case in mind: when every draw consists of block
// averaging a source of at least LargeSourceBytes, the draws walk down the source together,
// loading each row once for all of them, and are all planned before any pixel is written.
// Targets whose block averaging is the same (the same size, clipped alike) are drawn once: the
// later ones get copies of the first one's pixels, written with them. The target bitmaps must
// be distinct, and none may be src. drawn counts the targets drawn and notified, so that after
// an exception it tells which ones were.
void DrawToEach(const TBitmap32& src, std::span<const TDrawTarget> targets, std::size_t& drawn);

// Draws srcRect of src unscaled with its top-left pixel at (dstX, dstY); parts of srcRect outside
// src are clipped away silently. Ends with dst's change notification for (X, Y, X + W, Y + H).
void BlockTransfer(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY, TRect dstClip,
                   const TBitmap32* src, TRect srcRect, TDrawMode drawMode,
                   const TPixelCombineEvent& combineCallback);

// Copies a block without scaling: area lies inside dst, the block of the same size at
// (srcX, srcY) inside src.
void TransferRows(TBitmap32& dst, const TRect& area, const TBitmap32& src, std::int32_t srcX,
                  std::int32_t srcY, TDrawMode drawMode, const TPixelCombineEvent& combineCallback);

}  // namespace quadrelle

#pragma once

#include <cstdint>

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
void StretchTransfer(TBitmap32* dst, const TRect& dstRect, TRect dstClip, const TBitmap32* src, const TRect& srcRect,
                     TCustomResampler* resampler, TDrawMode drawMode, const TPixelCombineEvent& combineCallback);

// Draws srcRect of src unscaled with its top-left pixel at (dstX, dstY); parts of srcRect outside
// src are clipped away silently. Ends with dst's change notification for (X, Y, X + W, Y + H).
void BlockTransfer(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY, TRect dstClip, const TBitmap32* src,
                   TRect srcRect, TDrawMode drawMode, const TPixelCombineEvent& combineCallback);

// Copies a block without scaling: area lies inside dst, the block of the same size at
// (srcX, srcY) inside src.
void TransferRows(TBitmap32& dst, const TRect& area, const TBitmap32& src, std::int32_t srcX, std::int32_t srcY,
                  TDrawMode drawMode, const TPixelCombineEvent& combineCallback);

}  // namespace quadrelle

#pragma once

#include <optional>

#include "quadrelle/bitmap32.h"
#include "quadrelle/block_average_draw.h"
#include "quadrelle/kernels.h"
#include "quadrelle/modes.h"
#include "quadrelle/rect.h"

namespace quadrelle {

// The draft resampling of srcRect onto dstRect, drawing only dstClip. A destination no larger
// than the source in either direction gets the mean of a block of whole source pixels per
// pixel (BoxAverage, 16.16 block steps); a larger one goes to LinearStretch, or, for a source
// one pixel thin, to KernelResample with the given kernel.
// dstClip must lie inside dst and dstRect, srcRect inside src (the resampler contract).
void DraftScale(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, const TCustomKernel& kernel, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback);

// The blocks DraftScale averages for these arguments, as a draw with the destination's and the
// source's own strides; none when it enlarges or the scale is too large for 16.16 steps.
std::optional<TBlockAverageDraw> DraftBlocks(TBitmap32& dst, const TRect& dstRect,
                                             const TRect& dstClip, const TBitmap32& src,
                                             const TRect& srcRect);

}  // namespace quadrelle

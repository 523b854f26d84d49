#pragma once

#include <cstdint>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/cluster_entry.h"
#include "quadrelle/modes.h"
#include "quadrelle/rect.h"

namespace quadrelle {

// The map of one axis for the bilinear stretch: one entry per clipped destination position,
// in order, each a source position with its packed weight. Spans are [low, high); the
// destination span is where the whole source span appears, the clip span (inside it) is what
// is mapped, and sourceLimit is the source bitmap's extent on this axis, against which the
// mapped centres are clamped. Entries that would read past the source span's last position
// are moved one step back with weight 0.
std::vector<TClusterEntry> MakeLinearStretchMap(std::int32_t destinationLow,
                                                std::int32_t destinationHigh, std::int32_t clipLow,
                                                std::int32_t clipHigh, std::int32_t sourceLow,
                                                std::int32_t sourceHigh, std::int32_t sourceLimit);

// Bilinear interpolation of srcRect onto dstRect, drawing only dstClip, through the
// BilinearCombine slot. The source rectangle must be at least 2 x 2; dstClip must lie inside
// dst and dstRect and srcRect inside src (the resampler contract).
void LinearStretch(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                   const TRect& srcRect, TDrawMode drawMode,
                   const TPixelCombineEvent& combineCallback);

}  // namespace quadrelle

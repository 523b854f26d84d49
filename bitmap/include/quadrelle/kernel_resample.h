#pragma once

#include <cstdint>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/cluster_entry.h"
#include "quadrelle/kernels.h"
#include "quadrelle/modes.h"
#include "quadrelle/rect.h"

namespace quadrelle {

// The source positions that make one destination column (or row), with signed weights in
// 256ths that sum to exactly 256, in the order of the kernel taps that produced them. A
// position repeats where taps beyond the source span were moved onto its edge.
using TCluster = std::vector<TClusterEntry>;
// One cluster per clipped destination position, in order.
using TMappingTable = std::vector<TCluster>;

// The clusters of one axis. Spans are [low, high): the destination span is where the whole
// source span appears, the clip span (inside it) is what is computed. An empty source span
// gives an empty table; every position in the table lies inside the source span.
TMappingTable MakeMappingTable(std::int32_t destinationLow, std::int32_t destinationHigh,
                               std::int32_t clipLow, std::int32_t clipHigh, std::int32_t sourceLow,
                               std::int32_t sourceHigh, const TCustomKernel& kernel);

// Separable resampling of srcRect onto dstRect through the kernel, drawing only dstClip: a
// vertical pass into a column buffer, then a horizontal pass, both with integer weights.
// dstClip must lie inside dst and dstRect, srcRect inside src (the resampler contract).
void KernelResample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                    const TBitmap32& src, const TRect& srcRect, const TCustomKernel& kernel,
                    TDrawMode drawMode, const TPixelCombineEvent& combineCallback);

}  // namespace quadrelle

#pragma once

// A slow reference rendering of every way one bitmap is drawn into another. Each destination
// pixel is computed on its own, straight from the definitions: no maps shared between pixels,
// no pointer walking, no buffers. The engine's code builds tables once per call and walks
// memory; agreeing with this pixel for pixel, clip offsets and draw modes included, is what
// the differential tests check.
//
// Blending in the blend draw mode goes through the bound combine-mode tables, as the engine's
// does: their arithmetic is checked by the kernels' own tests, while here it matters which
// routine is called with what. Averaging and bilinear mixing are modelled here, each variant's
// definition separately.

#include <cstdint>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/cluster_entry.h"
#include "quadrelle/kernels.h"
#include "quadrelle/modes.h"
#include "quadrelle/rect.h"

namespace quadrelle::reference {

// The bilinear mix the binding under test follows: the plain definition (three weighted
// combines rounded on their own) or the vector one (truncating, weights up to 256).
enum class TBilinearDefinition { Plain, Vector };

// The mean of each channel over a block, with the truncated reciprocal of the definition.
TColor32 BlockMean(const TBitmap32& src, std::int32_t left, std::int32_t top, std::int32_t width,
                   std::int32_t height);

// The 2 x 2 mix of the pixels at (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1) with the shares
// of the left column and upper row, in 256ths.
TColor32 BilinearMix(const TBitmap32& src, std::int32_t x, std::int32_t y,
                     std::uint32_t columnShare, std::uint32_t rowShare,
                     TBilinearDefinition definition);

// One axis of the bilinear stretch: destination position d (counted from the destination
// span's start) mapped to a source position and the share of that position in 256ths.
TClusterEntry LinearStretchSample(std::int32_t d, std::int32_t destinationSize,
                                  std::int32_t sourceLow, std::int32_t sourceHigh,
                                  std::int32_t sourceLimit);

// One cluster of the kernel resampling for destination position d (counted from the
// destination span's start).
std::vector<TClusterEntry> KernelCluster(std::int32_t d, std::int32_t destinationSize,
                                         std::int32_t sourceLow, std::int32_t sourceHigh,
                                         const TCustomKernel& kernel);

// The colour each algorithm produces for the destination pixel (x, y).
TColor32 LinearStretchColor(const TBitmap32& src, const TRect& dstRect, const TRect& srcRect,
                            std::int32_t x, std::int32_t y, TBilinearDefinition definition);
TColor32 KernelResampleColor(const TBitmap32& src, const TRect& dstRect, const TRect& srcRect,
                             const TCustomKernel& kernel, std::int32_t x, std::int32_t y);
TColor32 BlockAverageColor(const TBitmap32& src, const TRect& dstRect, const TRect& clip,
                           const TRect& srcRect, std::int32_t x, std::int32_t y);
TColor32 NearestColor(const TBitmap32& src, const TRect& dstRect, const TRect& srcRect,
                      std::int32_t x, std::int32_t y);

enum class TResamplerKind { Nearest, Linear, Draft, Kernel };

// Draws as StretchTransfer would, pixels only (no checks, no notification): rows copied for
// equal sizes, the resampler of the given kind otherwise. The kernel serves Kernel only; the
// linear and draft resamplers use the tent.
void StretchTransferPixels(TBitmap32& dst, const TRect& dstRect, const TRect& clip,
                           const TBitmap32& src, const TRect& srcRect, TResamplerKind kind,
                           const TCustomKernel& kernel, TDrawMode drawMode,
                           const TPixelCombineEvent& combineCallback,
                           TBilinearDefinition definition);

// Draws as BlockTransfer would, pixels only.
void BlockTransferPixels(TBitmap32& dst, std::int32_t dstX, std::int32_t dstY, const TRect& clip,
                         const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                         const TPixelCombineEvent& combineCallback);

}  // namespace quadrelle::reference

#pragma once

// Whole-row fast paths of the frame path. The engine's own: its draws, the frame path and the
// tests call them, and none of it is installed.
//
// The kernel slots define every pixel that DraftScale and LinearStretch produce, one call per
// pixel. For opaque draws the fast paths produce the very same pixels a row at a time with
// vector instructions: block means exactly as BoxAverage defines them, the bilinear stretch
// exactly as the bound BilinearCombine variant defines it (the plain one with the bound plain
// CombineReg), and fills exactly as FillLongword writes them. Everything else (other draw
// modes, kernel variants without a fast path) goes the per-pixel way. The kernel resampler's
// sums are integer arithmetic that no kernel slot defines, so its fast path makes the same
// colours for every draw mode and leaves writing them to the draw.
//
// The passes exist for three instruction-set levels. BindKernels binds the widest level the
// features offer, once, together with the slots, and the stretch pass that matches the
// BilinearCombine it binds; no draw checks the slots again. Features masked below SSE2 turn every
// fast path off, which is how tests compare the two ways (MaskedToFastPathLevel).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "quadrelle/block_average_draw.h"
#include "quadrelle/cluster_entry.h"
#include "quadrelle/color32.h"
#include "quadrelle/kernel_resample.h"
#include "quadrelle/processor.h"

namespace quadrelle {

class TBitmap32;

enum TFastPathLevel : std::uint8_t { fpNone, fpSSE2, fpAVX2, fpAVX512 };

// The widest level the features offer and this build has passes for.
TFastPathLevel BestFastPathLevel(const TProcessorFeatures& features);
// The features without the instruction sets above the level, so that BindKernels binds the
// level's passes (or none, for fpNone) and the same kernel variants as for the features.
TProcessorFeatures MaskedToFastPathLevel(TProcessorFeatures features, TFastPathLevel level);
TFastPathLevel BoundFastPathLevel();

// Draws it and returns true, or returns false without touching anything when no fast path is
// bound.
bool FastBlockAverage(const TBlockAverageDraw& draw);

// Several block-averaging draws from one large source (a frame shown at three sizes) each read
// all of it; drawn one after the other, each reads it from memory again. Draws that read the
// same source rows walk down them together instead, loading each row once for all of them. The
// destinations must not overlap one another or the sources. Returns false without touching
// anything when no fast path is bound; else every draw is made, and should memory for the shared
// walk be short, the draws are made one by one. Throws std::bad_alloc only before writing.
bool FastBlockAveragesTogether(std::span<const TBlockAverageDraw> draws);

// The source size from which drawing its block averages together pays. Into the three stages of
// the default window, one by one against together, on frames cycled through 160 MiB so that none
// was in the cache: 854 x 480 (1.6 MiB) took 0.83 x the time together, 1280 x 720 0.62 x,
// 1920 x 1080 0.52 x; with the frame in the cache 0.79 x, 0.70 x and 0.69 x. Below that, as at
// 640 x 360, no two stages have blocks wide enough to walk together, and both ways cost the same.
inline constexpr std::size_t LargeSourceBytes = std::size_t{1} << 20;

// LinearStretch's opaque pixel loop: destination pixel (i, j), counted from destination, becomes
// BilinearCombine(columns[i].Weight, rows[j].Weight, source pixel (columns[i].Position,
// rows[j].Position), the pixel one source row below it). Returns false without touching anything
// when no fast path matches the bound BilinearCombine.
bool FastLinearStretch(const TBitmap32& src, std::span<const TClusterEntry> columns,
                       std::span<const TClusterEntry> rows, TColor32* destination,
                       std::int32_t destinationStride);

// KernelResample's integer sums, one destination row after the other: the vertical pass through
// the row's cluster over the source columns [firstColumn, firstColumn + columnCount), the
// horizontal pass through every column cluster, and then writeRow(j, colors) with destination
// row j's colours, before any source row of the next destination row is read, so that a draw into
// its own source reads what the per-pixel way reads. Returns false without calling writeRow when
// no fast path is bound or a row weight does not fit 16 bits.
using TKernelRowWriter = std::function<void(std::size_t row, const TColor32* colors)>;
bool FastKernelResample(const TBitmap32& src, const TMappingTable& columns,
                        const TMappingTable& rows, std::int32_t firstColumn,
                        std::int32_t columnCount, bool rangeCheck,
                        const TKernelRowWriter& writeRow);

// FillLongword(X, Count, Value), through the C library's widest stores where that writes the same
// words (a value of four equal bytes) and fast paths are bound.
void FastFill(TColor32* X, std::int32_t Count, TColor32 Value);

}  // namespace quadrelle

#pragma once

// Per-pixel kernels of the resampling and bitmap modules, every variant by name. Callers go
// through the slots of kernel_slots.h.

#include <cstdint>

#include "quadrelle/color32.h"

namespace quadrelle {

// Mean of a Dlx x Dly block with a truncated reciprocal: floor(Sum * floor(2^24 / N) / 2^24).
// Every variant returns exactly the plain result; 3DNow! only adds prefetch hints.
TColor32 BoxAverage_Plain(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                          std::uint32_t OffSrc);
TColor32 BoxAverage_MMX(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                        std::uint32_t OffSrc);
TColor32 BoxAverage_3DNow(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                          std::uint32_t OffSrc);

// Packed weights w + w * 65536, w in 0..256 the share of the left pixel (upper row).
// Plain: three CombineReg calls through the slot; MMX: (a*w + b*(256 - w)) >> 8, no bias.
TColor32 BilinearCombine_Plain(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                               const TColor32* C21);
TColor32 BilinearCombine_MMX(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                             const TColor32* C21);

// The same mix with plain weights 0..255.
TColor32 Interpolator_Plain(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                            const TColor32* C21);
TColor32 Interpolator_MMX(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                          const TColor32* C21);

}  // namespace quadrelle

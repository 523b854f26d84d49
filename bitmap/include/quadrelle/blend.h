#pragma once

// The blending module's kernels, every variant by name. Callers go through the slots of
// kernel_slots.h; these names exist for the binding, the tests and the benchmarks.
// _Plain is the reference definition; _MMX and _EMMX are the vector definitions, which round
// differently where their comments say so.

#include <cstdint>

#include "quadrelle/color32.h"

namespace quadrelle {

TColor32 CombineReg_Plain(TColor32 X, TColor32 Y, std::uint32_t W);
void CombineMem_Plain(TColor32 X, TColor32& Y, std::uint32_t W);
void CombineLine_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t W);
TColor32 BlendReg_Plain(TColor32 F, TColor32 B);
void BlendMem_Plain(TColor32 F, TColor32& B);
// The master-alpha blends weigh F by ((M + 1) * A) >> 8; the plain ones leave alpha 0.
TColor32 BlendRegEx_Plain(TColor32 F, TColor32 B, std::uint32_t M);
void BlendMemEx_Plain(TColor32 F, TColor32& B, std::uint32_t M);
void BlendLine_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count);
void BlendLineEx_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t M);

// r = (x*W + y*(256 - W) + 128) >> 8 in every lane, W = 255 included.
TColor32 CombineReg_MMX(TColor32 X, TColor32 Y, std::uint32_t W);
void CombineMem_MMX(TColor32 X, TColor32& Y, std::uint32_t W);
void CombineLine_MMX(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t W);
TColor32 BlendReg_MMX(TColor32 F, TColor32 B);
void BlendMem_MMX(TColor32 F, TColor32& B);
TColor32 BlendRegEx_MMX(TColor32 F, TColor32 B, std::uint32_t M);
void BlendMemEx_MMX(TColor32 F, TColor32& B, std::uint32_t M);
void BlendLine_MMX(const TColor32* Src, TColor32* Dst, std::int32_t Count);
// Its weight is ((A + 1) * M) >> 8, not BlendMemEx_MMX's ((M + 1) * A) >> 8.
void BlendLineEx_MMX(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t M);

// Merge has one definition for every processor.
TColor32 MergeReg_Plain(TColor32 F, TColor32 B);
void MergeMem_Plain(TColor32 F, TColor32& B);
TColor32 MergeRegEx_Plain(TColor32 F, TColor32 B, std::uint32_t M);
void MergeMemEx_Plain(TColor32 F, TColor32& B, std::uint32_t M);
void MergeLine_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count);
void MergeLineEx_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t M);

TColor32 ColorAdd_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorAdd_MMX(TColor32 C1, TColor32 C2);
TColor32 ColorSub_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorSub_MMX(TColor32 C1, TColor32 C2);
TColor32 ColorDiv_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorModulate_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorModulate_MMX(TColor32 C1, TColor32 C2);
TColor32 ColorMax_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorMax_EMMX(TColor32 C1, TColor32 C2);
TColor32 ColorMin_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorMin_EMMX(TColor32 C1, TColor32 C2);
TColor32 ColorDifference_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorDifference_MMX(TColor32 C1, TColor32 C2);
// The extended-MMX average rounds up: (c1 + c2 + 1) >> 1.
TColor32 ColorAverage_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorAverage_EMMX(TColor32 C1, TColor32 C2);
TColor32 ColorExclusion_Plain(TColor32 C1, TColor32 C2);
TColor32 ColorExclusion_MMX(TColor32 C1, TColor32 C2);
TColor32 ColorScale_Plain(TColor32 C, std::uint32_t W);
TColor32 ColorScale_MMX(TColor32 C, std::uint32_t W);

TColor32 Lighten(TColor32 C, std::int32_t Amount);

}  // namespace quadrelle

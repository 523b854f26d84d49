#pragma once

// The kernel slots.
//
// Every per-pixel kernel exists in variants defined for different instruction sets (plain, and
// the vector definitions named MMX, extended MMX and 3DNow!). Callers never name a variant: they
// call through the global function pointers below, or through the six tables indexed by combine
// mode. BindKernels (engine.h) fills every slot and table in one place, once at start-up, from
// the processor's features; afterwards they are only read, so no call site tests the processor.
// Until then each holds its plain variant, so a call before start-up computes the plain result.
// The vector definitions do not always round like the plain one; each variant's own definition
// is binding for it, and kernel_variants.h lists every variant so tests can call each directly.
//
// Each public entry point that calls kernels ends its batch of calls with EMMS, once, through a
// guard that also runs when an exception leaves it.

#include <cstdint>

#include "quadrelle/color32.h"

namespace quadrelle {

using TCombineReg = TColor32 (*)(TColor32 X, TColor32 Y, std::uint32_t W);
using TCombineMem = void (*)(TColor32 X, TColor32& Y, std::uint32_t W);
using TCombineLine = void (*)(const TColor32* Src, TColor32* Dst, std::int32_t Count,
                              std::uint32_t W);
using TBlendReg = TColor32 (*)(TColor32 F, TColor32 B);
using TBlendMem = void (*)(TColor32 F, TColor32& B);
using TBlendRegEx = TColor32 (*)(TColor32 F, TColor32 B, std::uint32_t M);
using TBlendMemEx = void (*)(TColor32 F, TColor32& B, std::uint32_t M);
using TBlendLine = void (*)(const TColor32* Src, TColor32* Dst, std::int32_t Count);
using TBlendLineEx = void (*)(const TColor32* Src, TColor32* Dst, std::int32_t Count,
                              std::uint32_t M);
using TColorOp = TColor32 (*)(TColor32 C1, TColor32 C2);
using TColorScale = TColor32 (*)(TColor32 C, std::uint32_t W);
using TFillLongword = void (*)(TColor32* X, std::int32_t Count, std::uint32_t Value);
// OffSrc is the distance in bytes from one source row to the next.
using TBoxAverage = TColor32 (*)(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                                 std::uint32_t OffSrc);
// C11 addresses the upper pixel pair, C21 the pair below it.
using TBilinearCombine = TColor32 (*)(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                                      const TColor32* C21);

// Blending module.
extern TCombineReg CombineReg;
extern TCombineMem CombineMem;
extern TCombineLine CombineLine;
extern TBlendReg BlendReg;
extern TBlendMem BlendMem;
extern TBlendRegEx BlendRegEx;
extern TBlendMemEx BlendMemEx;
extern TBlendLine BlendLine;
extern TBlendLineEx BlendLineEx;
extern TBlendReg MergeReg;
extern TBlendMem MergeMem;
extern TBlendRegEx MergeRegEx;
extern TBlendMemEx MergeMemEx;
extern TBlendLine MergeLine;
extern TBlendLineEx MergeLineEx;
extern TColorOp ColorAdd;
extern TColorOp ColorSub;
extern TColorOp ColorDiv;
extern TColorOp ColorModulate;
extern TColorOp ColorMax;
extern TColorOp ColorMin;
extern TColorOp ColorDifference;
extern TColorOp ColorAverage;
extern TColorOp ColorExclusion;
extern TColorScale ColorScale;

// Indexed by TCombineMode: cmBlend holds the bound blend variant, cmMerge the merge routine.
extern TBlendReg BLEND_REG[2];
extern TBlendMem BLEND_MEM[2];
extern TBlendRegEx BLEND_REG_EX[2];
extern TBlendMemEx BLEND_MEM_EX[2];
extern TBlendLine BLEND_LINE[2];
extern TBlendLineEx BLEND_LINE_EX[2];

// True while the MMX definitions are bound; the weight table exists exactly then.
extern bool MMX_ACTIVE;

// Low-level module.
extern TFillLongword FillLongword;

// Resampling module.
extern TBoxAverage BoxAverage;
extern TBilinearCombine BilinearCombine;

// Bitmap module: the same 2x2 mix as BilinearCombine with plain 0..255 weights.
extern TBilinearCombine Interpolator;

// The vector definitions leave no MMX state behind (they are realised with SSE2 and wider),
// so ending a batch needs no instruction; callers still mark the end of every batch.
inline void EMMS() {}

}  // namespace quadrelle

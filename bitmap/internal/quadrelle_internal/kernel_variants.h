#pragma once

// Every variant of every kernel slot, by slot, so tests can call each variant
// directly instead of through the slot.
//
// Required names the instruction set a variant's code executes, so a caller can skip what the
// processor cannot run. It is not the rule that binds the variant: the MMX, extended-MMX and
// 3DNow! definitions are realised with SSE2 and run on any 64-bit x86 processor, while
// BindKernels still chooses them by the defined features.

#include <cstdint>
#include <span>

#include "quadrelle/kernel_slots.h"
#include "quadrelle/processor.h"

namespace quadrelle {

enum TKernelFeature : std::uint8_t { kfNone, kfSSE2 };

bool Supports(const TProcessorFeatures& features, TKernelFeature feature);

template <class TKernel>
struct TKernelVariant {
  const char* Name;  // the function's own name, e.g. "BoxAverage_3DNow"
  TKernel Kernel;
  TKernelFeature Required;
};

template <class TKernel>
using TKernelVariants = std::span<const TKernelVariant<TKernel>>;

// The plain variant comes first in every table.
extern const TKernelVariants<TCombineReg> CombineRegVariants;
extern const TKernelVariants<TCombineMem> CombineMemVariants;
extern const TKernelVariants<TCombineLine> CombineLineVariants;
extern const TKernelVariants<TBlendReg> BlendRegVariants;
extern const TKernelVariants<TBlendMem> BlendMemVariants;
extern const TKernelVariants<TBlendRegEx> BlendRegExVariants;
extern const TKernelVariants<TBlendMemEx> BlendMemExVariants;
extern const TKernelVariants<TBlendLine> BlendLineVariants;
extern const TKernelVariants<TBlendLineEx> BlendLineExVariants;
extern const TKernelVariants<TBlendReg> MergeRegVariants;
extern const TKernelVariants<TBlendMem> MergeMemVariants;
extern const TKernelVariants<TBlendRegEx> MergeRegExVariants;
extern const TKernelVariants<TBlendMemEx> MergeMemExVariants;
extern const TKernelVariants<TBlendLine> MergeLineVariants;
extern const TKernelVariants<TBlendLineEx> MergeLineExVariants;
extern const TKernelVariants<TColorOp> ColorAddVariants;
extern const TKernelVariants<TColorOp> ColorSubVariants;
extern const TKernelVariants<TColorOp> ColorDivVariants;
extern const TKernelVariants<TColorOp> ColorModulateVariants;
extern const TKernelVariants<TColorOp> ColorMaxVariants;
extern const TKernelVariants<TColorOp> ColorMinVariants;
extern const TKernelVariants<TColorOp> ColorDifferenceVariants;
extern const TKernelVariants<TColorOp> ColorAverageVariants;
extern const TKernelVariants<TColorOp> ColorExclusionVariants;
extern const TKernelVariants<TColorScale> ColorScaleVariants;
extern const TKernelVariants<TFillLongword> FillLongwordVariants;
extern const TKernelVariants<TBoxAverage> BoxAverageVariants;
extern const TKernelVariants<TBilinearCombine> BilinearCombineVariants;
extern const TKernelVariants<TBilinearCombine> InterpolatorVariants;

}  // namespace quadrelle

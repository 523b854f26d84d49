/*
 * Holds the shared function pointers through which pixel code calls its kernels, as LinearStretch
 * does with BilinearCombine. They start null by constant initialization, which comes before
 * dynamic initializers run, so a binder called from one cannot have its choices overwritten. A
 * call through a slot that is still empty is a call through a null pointer.
 */
#include "quadrelle/kernel_slots.h"

namespace quadrelle {

// Empty until BindKernels fills them at start-up.

TCombineReg CombineReg = nullptr;
TCombineMem CombineMem = nullptr;
TCombineLine CombineLine = nullptr;
TBlendReg BlendReg = nullptr;
TBlendMem BlendMem = nullptr;
TBlendRegEx BlendRegEx = nullptr;
TBlendMemEx BlendMemEx = nullptr;
TBlendLine BlendLine = nullptr;
TBlendLineEx BlendLineEx = nullptr;
TBlendReg MergeReg = nullptr;
TBlendMem MergeMem = nullptr;
TBlendRegEx MergeRegEx = nullptr;
TBlendMemEx MergeMemEx = nullptr;
TBlendLine MergeLine = nullptr;
TBlendLineEx MergeLineEx = nullptr;
TColorOp ColorAdd = nullptr;
TColorOp ColorSub = nullptr;
TColorOp ColorDiv = nullptr;
TColorOp ColorModulate = nullptr;
TColorOp ColorMax = nullptr;
TColorOp ColorMin = nullptr;
TColorOp ColorDifference = nullptr;
TColorOp ColorAverage = nullptr;
TColorOp ColorExclusion = nullptr;
TColorScale ColorScale = nullptr;

// Each pair has the type shared by the matching Blend and Merge slots, so either function fits in
// it.
TBlendReg BLEND_REG[2] = {};
TBlendMem BLEND_MEM[2] = {};
TBlendRegEx BLEND_REG_EX[2] = {};
TBlendMemEx BLEND_MEM_EX[2] = {};
TBlendLine BLEND_LINE[2] = {};
TBlendLineEx BLEND_LINE_EX[2] = {};

bool MMX_ACTIVE = false;

TFillLongword FillLongword = nullptr;

TBoxAverage BoxAverage = nullptr;
TBilinearCombine BilinearCombine = nullptr;

TBilinearCombine Interpolator = nullptr;

}  // namespace quadrelle

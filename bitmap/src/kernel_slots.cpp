#include "quadrelle/kernel_slots.h"

#include "quadrelle/blend.h"
#include "quadrelle/low_level.h"
#include "quadrelle/resampling_kernels.h"

namespace quadrelle {

// Every slot starts at its plain variant, which needs no table the binding builds and runs on
// any processor, so a kernel called before StartupEngine computes the plain result instead of
// calling through a null pointer. The addresses are constants, so the slots hold them before any
// code runs, whatever the order in which the program's globals are initialised.

TCombineReg CombineReg = &CombineReg_Plain;
TCombineMem CombineMem = &CombineMem_Plain;
TCombineLine CombineLine = &CombineLine_Plain;
TBlendReg BlendReg = &BlendReg_Plain;
TBlendMem BlendMem = &BlendMem_Plain;
TBlendRegEx BlendRegEx = &BlendRegEx_Plain;
TBlendMemEx BlendMemEx = &BlendMemEx_Plain;
TBlendLine BlendLine = &BlendLine_Plain;
TBlendLineEx BlendLineEx = &BlendLineEx_Plain;
TBlendReg MergeReg = &MergeReg_Plain;
TBlendMem MergeMem = &MergeMem_Plain;
TBlendRegEx MergeRegEx = &MergeRegEx_Plain;
TBlendMemEx MergeMemEx = &MergeMemEx_Plain;
TBlendLine MergeLine = &MergeLine_Plain;
TBlendLineEx MergeLineEx = &MergeLineEx_Plain;
TColorOp ColorAdd = &ColorAdd_Plain;
TColorOp ColorSub = &ColorSub_Plain;
TColorOp ColorDiv = &ColorDiv_Plain;
TColorOp ColorModulate = &ColorModulate_Plain;
TColorOp ColorMax = &ColorMax_Plain;
TColorOp ColorMin = &ColorMin_Plain;
TColorOp ColorDifference = &ColorDifference_Plain;
TColorOp ColorAverage = &ColorAverage_Plain;
TColorOp ColorExclusion = &ColorExclusion_Plain;
TColorScale ColorScale = &ColorScale_Plain;

TBlendReg BLEND_REG[2] = {&BlendReg_Plain, &MergeReg_Plain};
TBlendMem BLEND_MEM[2] = {&BlendMem_Plain, &MergeMem_Plain};
TBlendRegEx BLEND_REG_EX[2] = {&BlendRegEx_Plain, &MergeRegEx_Plain};
TBlendMemEx BLEND_MEM_EX[2] = {&BlendMemEx_Plain, &MergeMemEx_Plain};
TBlendLine BLEND_LINE[2] = {&BlendLine_Plain, &MergeLine_Plain};
TBlendLineEx BLEND_LINE_EX[2] = {&BlendLineEx_Plain, &MergeLineEx_Plain};

bool MMX_ACTIVE = false;

TFillLongword FillLongword = &FillLongword_Plain;

TBoxAverage BoxAverage = &BoxAverage_Plain;
TBilinearCombine BilinearCombine = &BilinearCombine_Plain;

TBilinearCombine Interpolator = &Interpolator_Plain;

}  // namespace quadrelle

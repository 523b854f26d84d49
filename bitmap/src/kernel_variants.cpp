/*
 * Lists, for each drawing kernel, the implementations it can be bound to, as constant tables of a
 * name, a function and the processor feature that function requires. Supports answers whether a
 * given processor meets such a requirement. The tables are private to the file and are reached
 * through the Variants object built over each one. The first entry of each table is the Plain
 * variant, marked kfNone, so there is a usable choice on any processor.
 */
#include "quadrelle_internal/kernel_variants.h"

#include "quadrelle/blend.h"
#include "quadrelle/low_level.h"
#include "quadrelle/resampling_kernels.h"

namespace quadrelle {

// The requirement is checked against the features passed in and not against the running processor,
// so a caller can ask about any feature set.
bool Supports(const TProcessorFeatures& features, TKernelFeature feature) {
  switch (feature) {
    case kfNone: return true;
    case kfSSE2: return features.SSE2;
  }
  // Reached only by a value outside the cases above, which counts as unsupported, so an unknown
  // requirement never selects a function.
  return false;
}

namespace {

// Spelling the name once keeps each entry's text and function in step.
#define QUADRELLE_VARIANT(Kernel, Suffix, Feature) \
  { #Kernel "_" #Suffix, &Kernel##_##Suffix, Feature }
// The pasted name, such as MergeRegTable, is what QUADRELLE_VARIANTS looks up later, so both
// macros must form it the same way.
#define QUADRELLE_PLAIN_ONLY(Kernel, Type) \
  constexpr TKernelVariant<Type> Kernel##Table[] = {QUADRELLE_VARIANT(Kernel, Plain, kfNone)};
// The second entry requires kfSSE2 whatever its suffix says. For ColorMax with EMMX the table
// holds "ColorMax_Plain" with kfNone, then "ColorMax_EMMX" with kfSSE2.
#define QUADRELLE_PLAIN_AND(Kernel, Type, Suffix)                                             \
  constexpr TKernelVariant<Type> Kernel##Table[] = {QUADRELLE_VARIANT(Kernel, Plain, kfNone), \
                                                    QUADRELLE_VARIANT(Kernel, Suffix, kfSSE2)};

// Naming a suffix here requires a function of exactly that name and type, or the table does not
// compile. BoxAverage has two variants besides the plain one, more than these macros take, so its
// table is written out.
QUADRELLE_PLAIN_AND(CombineReg, TCombineReg, MMX)
QUADRELLE_PLAIN_AND(CombineMem, TCombineMem, MMX)
QUADRELLE_PLAIN_AND(CombineLine, TCombineLine, MMX)
QUADRELLE_PLAIN_AND(BlendReg, TBlendReg, MMX)
QUADRELLE_PLAIN_AND(BlendMem, TBlendMem, MMX)
QUADRELLE_PLAIN_AND(BlendRegEx, TBlendRegEx, MMX)
QUADRELLE_PLAIN_AND(BlendMemEx, TBlendMemEx, MMX)
QUADRELLE_PLAIN_AND(BlendLine, TBlendLine, MMX)
QUADRELLE_PLAIN_AND(BlendLineEx, TBlendLineEx, MMX)
QUADRELLE_PLAIN_ONLY(MergeReg, TBlendReg)
QUADRELLE_PLAIN_ONLY(MergeMem, TBlendMem)
QUADRELLE_PLAIN_ONLY(MergeRegEx, TBlendRegEx)
QUADRELLE_PLAIN_ONLY(MergeMemEx, TBlendMemEx)
QUADRELLE_PLAIN_ONLY(MergeLine, TBlendLine)
QUADRELLE_PLAIN_ONLY(MergeLineEx, TBlendLineEx)
QUADRELLE_PLAIN_AND(ColorAdd, TColorOp, MMX)
QUADRELLE_PLAIN_AND(ColorSub, TColorOp, MMX)
QUADRELLE_PLAIN_ONLY(ColorDiv, TColorOp)
QUADRELLE_PLAIN_AND(ColorModulate, TColorOp, MMX)
QUADRELLE_PLAIN_AND(ColorMax, TColorOp, EMMX)
QUADRELLE_PLAIN_AND(ColorMin, TColorOp, EMMX)
QUADRELLE_PLAIN_AND(ColorDifference, TColorOp, MMX)
QUADRELLE_PLAIN_AND(ColorAverage, TColorOp, EMMX)
QUADRELLE_PLAIN_AND(ColorExclusion, TColorOp, MMX)
QUADRELLE_PLAIN_AND(ColorScale, TColorScale, MMX)
QUADRELLE_PLAIN_AND(FillLongword, TFillLongword, MMX)
QUADRELLE_PLAIN_AND(BilinearCombine, TBilinearCombine, MMX)
QUADRELLE_PLAIN_AND(Interpolator, TBilinearCombine, MMX)

constexpr TKernelVariant<TBoxAverage> BoxAverageTable[] = {
    QUADRELLE_VARIANT(BoxAverage, Plain, kfNone),
    QUADRELLE_VARIANT(BoxAverage, MMX, kfSSE2),
    QUADRELLE_VARIANT(BoxAverage, 3DNow, kfSSE2),
};

#undef QUADRELLE_PLAIN_AND
#undef QUADRELLE_PLAIN_ONLY
#undef QUADRELLE_VARIANT

}  // namespace

// With constinit the build fails unless the object can be initialised at compile time, so
// initialisers of globals elsewhere can already use it. A kernel needs both a table above and a
// line here.
#define QUADRELLE_VARIANTS(Kernel, Type) \
  constinit const TKernelVariants<Type> Kernel##Variants{Kernel##Table};
QUADRELLE_VARIANTS(CombineReg, TCombineReg)
QUADRELLE_VARIANTS(CombineMem, TCombineMem)
QUADRELLE_VARIANTS(CombineLine, TCombineLine)
QUADRELLE_VARIANTS(BlendReg, TBlendReg)
QUADRELLE_VARIANTS(BlendMem, TBlendMem)
QUADRELLE_VARIANTS(BlendRegEx, TBlendRegEx)
QUADRELLE_VARIANTS(BlendMemEx, TBlendMemEx)
QUADRELLE_VARIANTS(BlendLine, TBlendLine)
QUADRELLE_VARIANTS(BlendLineEx, TBlendLineEx)
QUADRELLE_VARIANTS(MergeReg, TBlendReg)
QUADRELLE_VARIANTS(MergeMem, TBlendMem)
QUADRELLE_VARIANTS(MergeRegEx, TBlendRegEx)
QUADRELLE_VARIANTS(MergeMemEx, TBlendMemEx)
QUADRELLE_VARIANTS(MergeLine, TBlendLine)
QUADRELLE_VARIANTS(MergeLineEx, TBlendLineEx)
QUADRELLE_VARIANTS(ColorAdd, TColorOp)
QUADRELLE_VARIANTS(ColorSub, TColorOp)
QUADRELLE_VARIANTS(ColorDiv, TColorOp)
QUADRELLE_VARIANTS(ColorModulate, TColorOp)
QUADRELLE_VARIANTS(ColorMax, TColorOp)
QUADRELLE_VARIANTS(ColorMin, TColorOp)
QUADRELLE_VARIANTS(ColorDifference, TColorOp)
QUADRELLE_VARIANTS(ColorAverage, TColorOp)
QUADRELLE_VARIANTS(ColorExclusion, TColorOp)
QUADRELLE_VARIANTS(ColorScale, TColorScale)
QUADRELLE_VARIANTS(FillLongword, TFillLongword)
QUADRELLE_VARIANTS(BoxAverage, TBoxAverage)
QUADRELLE_VARIANTS(BilinearCombine, TBilinearCombine)
QUADRELLE_VARIANTS(Interpolator, TBilinearCombine)
#undef QUADRELLE_VARIANTS

}  // namespace quadrelle

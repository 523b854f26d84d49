/*
 * Chooses, once per process, which implementation stands behind each function slot the library
 * draws through, and registers the resampler and kernel classes. Startup detects the processor's
 * features and passes them to the binding functions, which point each slot at a vector or a plain
 * variant. Calls made through the slots then need no feature test of their own. MMX_ACTIVE carries
 * the choice on to shutdown, which drops the class lists and the weight table but leaves the slots
 * bound.
 */
#include "quadrelle/engine.h"

#include <mutex>

#include "fast_paths/fast_path_binding.h"
#include "quadrelle/blend.h"
#include "quadrelle/blend_tables.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/kernels.h"
#include "quadrelle/low_level.h"
#include "quadrelle/modes.h"
#include "quadrelle/resamplers.h"
#include "quadrelle/resampling_kernels.h"

namespace quadrelle {

namespace {

// Both variants deduce the same TKernel, so a pair whose signatures differ does not compile.
template <class TKernel>
TKernel Choose(bool useVector, TKernel vector, TKernel plain) {
  return useVector ? vector : plain;
}

void BindLowLevelKernels(const TProcessorFeatures& features) {
  FillLongword = Choose(features.MMX, &FillLongword_MMX, &FillLongword_Plain);
}

void BindBlendKernels(const TProcessorFeatures& features) {
  // Set first, because the choices below read it, and ShutdownEngine reads it later to decide
  // about the weight table.
  MMX_ACTIVE = features.MMX;

  // Each chained assignment stores one function in both the named slot and the mode's table entry,
  // so a direct call and a lookup by mode agree. Merging gets the plain variants whatever the
  // features.
  MergeReg = BLEND_REG[cmMerge] = &MergeReg_Plain;
  MergeMem = BLEND_MEM[cmMerge] = &MergeMem_Plain;
  MergeRegEx = BLEND_REG_EX[cmMerge] = &MergeRegEx_Plain;
  MergeMemEx = BLEND_MEM_EX[cmMerge] = &MergeMemEx_Plain;
  MergeLine = BLEND_LINE[cmMerge] = &MergeLine_Plain;
  MergeLineEx = BLEND_LINE_EX[cmMerge] = &MergeLineEx_Plain;

  CombineReg = Choose(MMX_ACTIVE, &CombineReg_MMX, &CombineReg_Plain);
  CombineMem = Choose(MMX_ACTIVE, &CombineMem_MMX, &CombineMem_Plain);
  CombineLine = Choose(MMX_ACTIVE, &CombineLine_MMX, &CombineLine_Plain);
  BlendReg = BLEND_REG[cmBlend] = Choose(MMX_ACTIVE, &BlendReg_MMX, &BlendReg_Plain);
  BlendMem = BLEND_MEM[cmBlend] = Choose(MMX_ACTIVE, &BlendMem_MMX, &BlendMem_Plain);
  BlendRegEx = BLEND_REG_EX[cmBlend] = Choose(MMX_ACTIVE, &BlendRegEx_MMX, &BlendRegEx_Plain);
  BlendMemEx = BLEND_MEM_EX[cmBlend] = Choose(MMX_ACTIVE, &BlendMemEx_MMX, &BlendMemEx_Plain);
  BlendLine = BLEND_LINE[cmBlend] = Choose(MMX_ACTIVE, &BlendLine_MMX, &BlendLine_Plain);
  BlendLineEx = BLEND_LINE_EX[cmBlend] = Choose(MMX_ACTIVE, &BlendLineEx_MMX, &BlendLineEx_Plain);

  ColorAdd = Choose(MMX_ACTIVE, &ColorAdd_MMX, &ColorAdd_Plain);
  ColorSub = Choose(MMX_ACTIVE, &ColorSub_MMX, &ColorSub_Plain);
  ColorModulate = Choose(MMX_ACTIVE, &ColorModulate_MMX, &ColorModulate_Plain);
  ColorDifference = Choose(MMX_ACTIVE, &ColorDifference_MMX, &ColorDifference_Plain);
  ColorExclusion = Choose(MMX_ACTIVE, &ColorExclusion_MMX, &ColorExclusion_Plain);
  ColorScale = Choose(MMX_ACTIVE, &ColorScale_MMX, &ColorScale_Plain);
  // Division has just the lane-by-lane form, so no feature is consulted.
  ColorDiv = &ColorDiv_Plain;
  // The extended instructions come with SSE as well, independently of the MMX group above.
  ColorMax = Choose(features.EMMX, &ColorMax_EMMX, &ColorMax_Plain);
  ColorMin = Choose(features.EMMX, &ColorMin_EMMX, &ColorMin_Plain);
  // This choice can change results: lanes 1 and 2 average to 1 in the plain variant, (1 + 2) >> 1,
  // but to 2 in the extended one, which rounds up.
  ColorAverage = Choose(features.EMMX, &ColorAverage_EMMX, &ColorAverage_Plain);

  // The vector blends index the weight table, so it lives exactly as long as they are bound.
  if (MMX_ACTIVE)
    BuildWeightTable();
  else
    FreeWeightTable();
}

// 3DNow is tested before MMX, so it wins when both are present; it changes the box average alone,
// as both branches share the bilinear variant.
void BindResamplingKernels(const TProcessorFeatures& features) {
  if (features.ThreeDNow) {
    BoxAverage = &BoxAverage_3DNow;
    BilinearCombine = &BilinearCombine_MMX;
  } else if (features.MMX) {
    BoxAverage = &BoxAverage_MMX;
    BilinearCombine = &BilinearCombine_MMX;
  } else {
    BoxAverage = &BoxAverage_Plain;
    BilinearCombine = &BilinearCombine_Plain;
  }
}

void BindBitmapKernels(const TProcessorFeatures& features) {
  Interpolator = Choose(features.ThreeDNow || features.MMX, &Interpolator_MMX, &Interpolator_Plain);
}

void RegisterResamplingClasses() {
  RegisterResampler(TNearestResampler::Class);
  RegisterResampler(TLinearResampler::Class);
  RegisterResampler(TDraftResampler::Class);
  RegisterResampler(TKernelResampler::Class);

  RegisterKernel(TBoxKernel::Class);
  RegisterKernel(TLinearKernel::Class);
  RegisterKernel(TCosineKernel::Class);
  RegisterKernel(TSplineKernel::Class);
  RegisterKernel(TCubicKernel::Class);
  RegisterKernel(TMitchellKernel::Class);
  RegisterKernel(TLanczosKernel::Class);
  RegisterKernel(TGaussianKernel::Class);
  RegisterKernel(TBlackmanKernel::Class);
  RegisterKernel(THannKernel::Class);
  RegisterKernel(THammingKernel::Class);
  RegisterKernel(TSinshKernel::Class);
  RegisterKernel(THermiteKernel::Class);
}

}  // namespace

// The features are taken as given, not checked against the processor here.
void BindKernels(const TProcessorFeatures& features) {
  BindLowLevelKernels(features);
  BindBlendKernels(features);
  BindResamplingKernels(features);
  BindBitmapKernels(features);
  // The row passes stand in for the per-pixel variants bound above, so they follow them.
  fast_paths::BindFastPaths(features);
}

// Concurrent callers wait for the first to finish, and later calls do nothing, even after
// ShutdownEngine.
void StartupEngine() {
  static std::once_flag started;
  std::call_once(started, [] {
    BindKernels(TProcessorFeatures::Detect());
    RegisterResamplingClasses();
  });
}

void ShutdownEngine() {
  static std::once_flag shutDown;
  std::call_once(shutDown, [] {
    ResamplerList.reset();
    KernelList.reset();
    // Without MMX, binding has already freed the table. With it, the vector blends stay bound
    // after this, so no blend may run once shutdown begins.
    if (MMX_ACTIVE) FreeWeightTable();
  });
}

}  // namespace quadrelle

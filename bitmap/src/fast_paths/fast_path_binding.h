#pragma once

// The passes BindKernels bound, which every fast path reads. Internal to the fast paths and the
// engine's binding.

#include "quadrelle/processor.h"
#include "quadrelle_internal/fast_paths.h"
#include "row_passes.h"

namespace quadrelle::fast_paths {

struct TBinding {
  TFastPathLevel Level = fpNone;
  // None when no level is bound: every draw then goes the per-pixel way.
  const TRowPasses* Passes = nullptr;
  void (*StretchRows)(const TLinearStretchJob& job) = nullptr;
  // The plain mix calls CombineReg and takes its weight lowered to 255 in every lane; the MMX
  // mix takes each lane's weight from the matching half of the packed weight.
  bool StretchPlain = false;
};

const TBinding& Bound();

// Binds the passes of the widest level the features offer, standing in for the kernel variants
// BindKernels has just bound from the same features. BindKernels alone calls it.
void BindFastPaths(const TProcessorFeatures& features);

}  // namespace quadrelle::fast_paths

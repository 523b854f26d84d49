#include "fast_path_binding.h"

#include "quadrelle/kernel_slots.h"
#include "quadrelle/resampling_kernels.h"

namespace quadrelle {

namespace fast_paths {

namespace {

TBinding bound;

const TRowPasses* PassesOf(TFastPathLevel level) {
  switch (level) {
    case fpNone: return nullptr;
    case fpSSE2: return &sse2::Passes;
    case fpAVX2: return &avx2::Passes;
    case fpAVX512: return &avx512::Passes;
  }
  return nullptr;
}

}  // namespace

const TBinding& Bound() { return bound; }

void BindFastPaths(const TProcessorFeatures& features) {
  bound = {};
  const TRowPasses* passes = PassesOf(BestFastPathLevel(features));
  if (!passes) return;
  bound.Level = BestFastPathLevel(features);
  bound.Passes = passes;
  // Every BoxAverage variant computes the same means and every FillLongword the same words, so
  // only the stretch depends on the variant bound. The plain BilinearCombine is bound only with
  // the plain CombineReg, which its mix calls.
  bound.StretchPlain = BilinearCombine == &BilinearCombine_Plain;
  bound.StretchRows = bound.StretchPlain ? passes->StretchRowsPlain : passes->StretchRowsMMX;
}

}  // namespace fast_paths

TFastPathLevel BestFastPathLevel(const TProcessorFeatures& features) {
  if (features.AVX512) return fpAVX512;
  if (features.AVX2) return fpAVX2;
  if (features.SSE2) return fpSSE2;
  return fpNone;
}

TProcessorFeatures MaskedToFastPathLevel(TProcessorFeatures features, TFastPathLevel level) {
  features.AVX512 = features.AVX512 && level >= fpAVX512;
  features.AVX2 = features.AVX2 && level >= fpAVX2;
  features.SSE2 = features.SSE2 && level >= fpSSE2;
  return features;
}

TFastPathLevel BoundFastPathLevel() { return fast_paths::Bound().Level; }

}  // namespace quadrelle

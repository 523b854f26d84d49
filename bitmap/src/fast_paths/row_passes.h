#pragma once

// The whole-row passes behind the fast paths, one set per instruction-set level. The set-up that
// is the same on every level (block boundaries, reciprocals, maps, scratch memory) is done by
// block_average.cpp and linear_stretch_rows.cpp, compiled for the baseline; the passes receive
// it ready, as plain arrays.

#include <cstdint>

#include "block_average_job.h"
#include "kernel_resample_job.h"
#include "linear_stretch_job.h"
#include "quadrelle_internal/yuv420_rows.h"

namespace quadrelle::fast_paths {

// Padding of the per-pixel arrays, in entries, for vectors that run past a row's end.
inline constexpr std::int32_t RowPadding = 16;

// The passes of one instruction-set level. The weights of the plain stretch arrive already
// lowered to 255, those of the other multiplied by 64, as the two mixes take them.
struct TRowPasses {
  void (*AverageBlocksIn16BitLanes)(const TBlockAverageJob& job);  // no block sum above 65535
  void (*AverageBlocksIn32BitLanes)(const TBlockAverageJob& job);
  void (*AverageSmallBlocks)(const TBlockAverageJob& job);  // blocks of 1 or 2 pixels each way
  void (*AverageBlocksTogetherIn16BitLanes)(const TBlockAverageGroup& group);
  void (*StretchRowsPlain)(const TLinearStretchJob& job);  // three rounded CombineReg_Plain mixes
  void (*StretchRowsMMX)(const TLinearStretchJob& job);    // BilinearCombine_MMX's mix, no rounding
  void (*WeighKernelColumns)(const TKernelColumnsJob& job);
  void (*WeighKernelRow)(const TKernelRowJob& job);
  // The longest run of whole vectors from the rows' start; returns how many pixels that was.
  std::int32_t (*ConvertYuv420Vectors)(const TYuv420Rows& rows,
                                       const TYuvCoefficients& coefficients);
  // Orders the streaming stores made so far before every later store.
  void (*FenceStreamedStores)();
};

namespace sse2 {
extern const TRowPasses Passes;
}
namespace avx2 {
extern const TRowPasses Passes;
}
namespace avx512 {
extern const TRowPasses Passes;
}

}  // namespace quadrelle::fast_paths

#pragma once

// Start-up and shutdown of the pixel engine.
//
// The engine passes through three states. Unbound: at program start every kernel slot and
// combine-mode table holds the plain variant, MMX_ACTIVE is false and no class is registered;
// kernels already compute the plain results and the fast paths go the per-pixel way, but
// nothing can be found by class name. Bound: StartupEngine has read the processor's features,
// bound every slot and combine-mode table to one variant (BindKernels), built the weight table
// the vector variants read and registered the resampler and kernel classes by name. Released:
// ShutdownEngine has released the class lists and the weight table; nothing may draw any more.
//
// Binding happens once, on the start-up thread, before any other thread exists or anything is
// drawn. Afterwards slots, tables and flags are only read, so kernel calls take no lock and
// no call site tests the processor again: the choice costs one indirect call.
//
// BindKernels is the only code that assigns a slot; it also binds the whole-row fast paths
// (fast_paths.h) that stand in for the bound per-pixel variants, from the same features. Tests
// and benchmarks call it with masked features to run whole transfers on each group of variants
// and each fast-path level in turn; nothing may draw while it runs, and it keeps the weight
// table in step with MMX_ACTIVE.

#include "quadrelle/processor.h"

namespace quadrelle {

// Binds every slot and combine-mode table for a processor with these features, builds or frees
// the weight table as MMX_ACTIVE turns on or off, and binds the widest row fast paths the
// features allow.
void BindKernels(const TProcessorFeatures& features);

// Each runs its steps once; later calls do nothing.
void StartupEngine();
void ShutdownEngine();

}  // namespace quadrelle

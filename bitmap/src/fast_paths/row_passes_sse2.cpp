// The row passes compiled for the x86-64 baseline; the file needs no instruction-set options.
#include "sse2_operations.h"

#define QUADRELLE_FAST_PATH_TARGET sse2
#include "row_passes.inc"
#undef QUADRELLE_FAST_PATH_TARGET

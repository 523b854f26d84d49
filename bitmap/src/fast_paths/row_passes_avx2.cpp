// The row passes compiled for AVX2; CMake gives this file alone the option that allows it.
#include "avx2_operations.h"

#define QUADRELLE_FAST_PATH_TARGET avx2
#include "row_passes.inc"
#undef QUADRELLE_FAST_PATH_TARGET

// The row passes compiled for AVX-512 Foundation and Byte/Word; CMake gives this file alone the
// options that allow them.
#include "avx512_operations.h"

#define QUADRELLE_FAST_PATH_TARGET avx512
#include "row_passes.inc"
#undef QUADRELLE_FAST_PATH_TARGET

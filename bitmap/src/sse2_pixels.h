#pragma once

// Moving pixels between TColor32 and SSE2 registers for the vector definitions. A pixel sits
// in the low 32 bits as four bytes, or widened to four unsigned 16-bit lanes in the low 64 bits
// so that products and biases have room.

#include <emmintrin.h>

#include <cstdint>

#include "quadrelle/color32.h"

namespace quadrelle::sse2 {

inline __m128i PixelBytes(TColor32 C) { return _mm_cvtsi32_si128(static_cast<int>(C)); }

inline TColor32 ColorFromBytes(__m128i bytes) {
  return static_cast<TColor32>(_mm_cvtsi128_si32(bytes));
}

inline __m128i WidenPixel(TColor32 C) {
  return _mm_unpacklo_epi8(PixelBytes(C), _mm_setzero_si128());
}

// Every lane must already lie in 0..255; the pack would otherwise saturate it.
inline TColor32 NarrowPixel(__m128i lanes) {
  return ColorFromBytes(_mm_packus_epi16(lanes, lanes));
}

}  // namespace quadrelle::sse2

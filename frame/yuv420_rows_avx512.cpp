// The row conversion on 64-byte AVX-512 registers (with the byte and word instructions, BW),
// 64 pixels at a time; CMake gives this file alone the options that allow them.
#include <immintrin.h>

#include "frame/yuv420_rows.h"

namespace quadrelle::yuv420::avx512 {

namespace {

using TVector = __m512i;
constexpr std::int32_t PixelsPerStep = 64;

// Made where they are used: a vector constant initialised at start-up would run wide
// instructions on every processor.
TVector Broadcast16(std::int16_t value) { return _mm512_set1_epi16(value); }
TVector SignFlip() { return _mm512_set1_epi8(static_cast<char>(0x80)); }
TVector Load(const std::uint8_t* p) { return _mm512_loadu_si512(p); }
TVector Xor(TVector a, TVector b) { return _mm512_xor_si512(a, b); }
TVector Add16(TVector a, TVector b) { return _mm512_add_epi16(a, b); }
TVector MulHigh16(TVector a, TVector b) { return _mm512_mulhi_epi16(a, b); }
TVector UnpackLow8(TVector a, TVector b) { return _mm512_unpacklo_epi8(a, b); }
TVector UnpackHigh8(TVector a, TVector b) { return _mm512_unpackhi_epi8(a, b); }
TVector UnpackLow16(TVector a, TVector b) { return _mm512_unpacklo_epi16(a, b); }
TVector UnpackHigh16(TVector a, TVector b) { return _mm512_unpackhi_epi16(a, b); }
TVector PackSigned16(TVector a, TVector b) { return _mm512_packs_epi16(a, b); }

// The 32 chroma samples of 64 pixels, signs flipped, each twice in a 16-bit lane, in order, so
// that block k holds samples 8k to 8k + 7.
TVector SpreadChroma(const std::uint8_t* p) {
  const TVector widened = _mm512_cvtepu8_epi16(
      _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), _mm256_set1_epi8(static_cast<char>(0x80))));
  return _mm512_or_si512(widened, _mm512_slli_epi16(widened, 8));
}

// Store k takes block k of each register, gathered two blocks at a time (a block being two 64-bit
// elements; indices from 8 up pick from the second register).
void StoreBlocks(std::uint8_t* pixels, TVector first, TVector second, TVector third, TVector fourth) {
  const TVector lowBlocks = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const TVector highBlocks = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  const TVector evenBlocks = _mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13);
  const TVector oddBlocks = _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15);
  const TVector firstSecondLow = _mm512_permutex2var_epi64(first, lowBlocks, second);
  const TVector thirdFourthLow = _mm512_permutex2var_epi64(third, lowBlocks, fourth);
  const TVector firstSecondHigh = _mm512_permutex2var_epi64(first, highBlocks, second);
  const TVector thirdFourthHigh = _mm512_permutex2var_epi64(third, highBlocks, fourth);
  auto* out = reinterpret_cast<__m512i*>(pixels);
  _mm512_storeu_si512(out + 0, _mm512_permutex2var_epi64(firstSecondLow, evenBlocks, thirdFourthLow));
  _mm512_storeu_si512(out + 1, _mm512_permutex2var_epi64(firstSecondLow, oddBlocks, thirdFourthLow));
  _mm512_storeu_si512(out + 2, _mm512_permutex2var_epi64(firstSecondHigh, evenBlocks, thirdFourthHigh));
  _mm512_storeu_si512(out + 3, _mm512_permutex2var_epi64(firstSecondHigh, oddBlocks, thirdFourthHigh));
}

}  // namespace

}  // namespace quadrelle::yuv420::avx512

#define QUADRELLE_YUV420_TARGET avx512
#include "yuv420_rows.inc"
#undef QUADRELLE_YUV420_TARGET

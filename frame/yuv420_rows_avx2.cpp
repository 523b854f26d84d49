// The row conversion on 32-byte AVX2 registers, 32 pixels at a time; CMake gives this file alone
// the option that allows AVX2.
#include <immintrin.h>

#include "frame/yuv420_rows.h"

namespace quadrelle::yuv420::avx2 {

namespace {

using TVector = __m256i;
constexpr std::int32_t PixelsPerStep = 32;

// Made where they are used: a vector constant initialised at start-up would run wide
// instructions on every processor.
TVector Broadcast16(std::int16_t value) { return _mm256_set1_epi16(value); }
TVector SignFlip() { return _mm256_set1_epi8(static_cast<char>(0x80)); }
TVector Load(const std::uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
TVector Xor(TVector a, TVector b) { return _mm256_xor_si256(a, b); }
TVector Add16(TVector a, TVector b) { return _mm256_add_epi16(a, b); }
TVector MulHigh16(TVector a, TVector b) { return _mm256_mulhi_epi16(a, b); }
TVector UnpackLow8(TVector a, TVector b) { return _mm256_unpacklo_epi8(a, b); }
TVector UnpackHigh8(TVector a, TVector b) { return _mm256_unpackhi_epi8(a, b); }
TVector UnpackLow16(TVector a, TVector b) { return _mm256_unpacklo_epi16(a, b); }
TVector UnpackHigh16(TVector a, TVector b) { return _mm256_unpackhi_epi16(a, b); }
TVector PackSigned16(TVector a, TVector b) { return _mm256_packs_epi16(a, b); }

// The 16 chroma samples of 32 pixels, signs flipped, each twice in a 16-bit lane, in order:
// samples 0 to 7 in the low block, 8 to 15 in the high one.
TVector SpreadChroma(const std::uint8_t* p) {
  const __m128i samples =
      _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8(static_cast<char>(0x80)));
  return _mm256_setr_m128i(_mm_unpacklo_epi8(samples, samples), _mm_unpackhi_epi8(samples, samples));
}

void StoreBlocks(std::uint8_t* pixels, TVector first, TVector second, TVector third, TVector fourth) {
  auto* out = reinterpret_cast<__m256i*>(pixels);
  _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(first, second, 0x20));
  _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(third, fourth, 0x20));
  _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(first, second, 0x31));
  _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(third, fourth, 0x31));
}

}  // namespace

}  // namespace quadrelle::yuv420::avx2

#define QUADRELLE_YUV420_TARGET avx2
#include "yuv420_rows.inc"
#undef QUADRELLE_YUV420_TARGET

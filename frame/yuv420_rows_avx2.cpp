// The row conversion on 32-byte AVX2 registers, 32 pixels at a time; CMake gives this file alone
// the option that allows AVX2. Most AVX2 instructions work within each 16-byte half, so a
// vector of 32 luma bytes unpacks into 16-bit lanes holding pixels 0 to 7 and 16 to 23 (low)
// and 8 to 15 and 24 to 31 (high); the chroma lanes are arranged to match, and the pack at the
// end puts the bytes back in pixel order.
#include <immintrin.h>

#include "frame/yuv420_rows.h"

namespace quadrelle::yuv420 {

namespace {

// Made where it is used: a vector constant initialised at start-up would run wide instructions
// on every processor.
__m256i SignFlip() { return _mm256_set1_epi8(static_cast<char>(0x80)); }

// The terms of 16 chroma samples (with their signs flipped), in 16-bit lanes in sample order.
__m256i ChromaTerms(__m128i samples, __m256i coefficient) {
  const __m256i spread = _mm256_setr_m128i(_mm_unpacklo_epi8(samples, samples), _mm_unpackhi_epi8(samples, samples));
  return _mm256_mulhi_epi16(spread, coefficient);
}

// One colour of 32 pixels from their luma terms and the terms of their 16 chroma samples, each
// of which serves two neighbouring pixels: duplicated within each half, samples 0 to 3 and 8 to
// 11 land on the low luma lanes' pixels, 4 to 7 and 12 to 15 on the high ones'.
__m256i Colours(__m256i lumaLow, __m256i lumaHigh, __m256i chroma) {
  const __m256i low = _mm256_add_epi16(lumaLow, _mm256_unpacklo_epi16(chroma, chroma));
  const __m256i high = _mm256_add_epi16(lumaHigh, _mm256_unpackhi_epi16(chroma, chroma));
  return _mm256_xor_si256(_mm256_packs_epi16(low, high), SignFlip());
}

void StorePixels(std::uint8_t* pixels, __m256i blue, __m256i green, __m256i red) {
  const __m256i opaque = _mm256_set1_epi8(-1);
  const __m256i blueGreenLow = _mm256_unpacklo_epi8(blue, green);
  const __m256i blueGreenHigh = _mm256_unpackhi_epi8(blue, green);
  const __m256i redOpaqueLow = _mm256_unpacklo_epi8(red, opaque);
  const __m256i redOpaqueHigh = _mm256_unpackhi_epi8(red, opaque);
  // Pixels 0-3 | 16-19, 4-7 | 20-23, 8-11 | 24-27 and 12-15 | 28-31.
  const __m256i first = _mm256_unpacklo_epi16(blueGreenLow, redOpaqueLow);
  const __m256i second = _mm256_unpackhi_epi16(blueGreenLow, redOpaqueLow);
  const __m256i third = _mm256_unpacklo_epi16(blueGreenHigh, redOpaqueHigh);
  const __m256i fourth = _mm256_unpackhi_epi16(blueGreenHigh, redOpaqueHigh);
  auto* out = reinterpret_cast<__m256i*>(pixels);
  _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(first, second, 0x20));
  _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(third, fourth, 0x20));
  _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(first, second, 0x31));
  _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(third, fourth, 0x31));
}

}  // namespace

std::int32_t ConvertRowAVX2(const TRow& row, const TYuvCoefficients& c) {
  const __m256i luma = _mm256_set1_epi16(c.Luma);
  const __m256i redFromV = _mm256_set1_epi16(c.RedFromV);
  const __m256i greenFromU = _mm256_set1_epi16(c.GreenFromU);
  const __m256i greenFromV = _mm256_set1_epi16(c.GreenFromV);
  const __m256i blueFromU = _mm256_set1_epi16(c.BlueFromU);
  const __m128i chromaFlip = _mm256_castsi256_si128(SignFlip());
  std::int32_t x = 0;
  for (; x + 32 <= row.Width; x += 32) {
    const __m256i y = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.Y + x)), SignFlip());
    const __m128i u = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.U + x / 2)), chromaFlip);
    const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.V + x / 2)), chromaFlip);
    const __m256i lumaLow = _mm256_mulhi_epi16(_mm256_unpacklo_epi8(y, y), luma);
    const __m256i lumaHigh = _mm256_mulhi_epi16(_mm256_unpackhi_epi8(y, y), luma);
    const __m256i green = _mm256_add_epi16(ChromaTerms(u, greenFromU), ChromaTerms(v, greenFromV));
    StorePixels(row.Pixels + 4 * x, Colours(lumaLow, lumaHigh, ChromaTerms(u, blueFromU)),
                Colours(lumaLow, lumaHigh, green), Colours(lumaLow, lumaHigh, ChromaTerms(v, redFromV)));
  }
  return x;
}

}  // namespace quadrelle::yuv420

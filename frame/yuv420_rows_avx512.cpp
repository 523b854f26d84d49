// The row conversion on 64-byte AVX-512 registers (with the byte and word instructions, BW),
// 64 pixels at a time; CMake gives this file alone the options that allow them. As in the AVX2
// rows, the unpacks and packs work within each 16-byte quarter: 16-bit lanes of quarter k hold
// pixels 16k to 16k + 7 (low) and 16k + 8 to 16k + 15 (high), and the chroma lanes are arranged
// to match; the pixels are put back in order by a transpose of the quarters at the end.
#include <immintrin.h>

#include "frame/yuv420_rows.h"

namespace quadrelle::yuv420 {

namespace {

// Made where it is used: a vector constant initialised at start-up would run wide instructions
// on every processor.
__m512i SignFlip() { return _mm512_set1_epi8(static_cast<char>(0x80)); }

// The terms of 32 chroma samples (with their signs flipped), in 16-bit lanes in sample order,
// so that quarter k holds samples 8k to 8k + 7: those of pixels 16k to 16k + 15.
__m512i ChromaTerms(__m256i samples, __m512i coefficient) {
  const __m512i widened = _mm512_cvtepu8_epi16(samples);
  return _mm512_mulhi_epi16(_mm512_or_si512(widened, _mm512_slli_epi16(widened, 8)), coefficient);
}

__m512i Colours(__m512i lumaLow, __m512i lumaHigh, __m512i chroma) {
  const __m512i low = _mm512_add_epi16(lumaLow, _mm512_unpacklo_epi16(chroma, chroma));
  const __m512i high = _mm512_add_epi16(lumaHigh, _mm512_unpackhi_epi16(chroma, chroma));
  return _mm512_xor_si512(_mm512_packs_epi16(low, high), SignFlip());
}

void StorePixels(std::uint8_t* pixels, __m512i blue, __m512i green, __m512i red) {
  const __m512i opaque = _mm512_set1_epi8(-1);
  const __m512i blueGreenLow = _mm512_unpacklo_epi8(blue, green);
  const __m512i blueGreenHigh = _mm512_unpackhi_epi8(blue, green);
  const __m512i redOpaqueLow = _mm512_unpacklo_epi8(red, opaque);
  const __m512i redOpaqueHigh = _mm512_unpackhi_epi8(red, opaque);
  // Quarter k of these holds pixels 16k to 16k + 3, + 4 to + 7, + 8 to + 11 and + 12 to + 15.
  const __m512i first = _mm512_unpacklo_epi16(blueGreenLow, redOpaqueLow);
  const __m512i second = _mm512_unpackhi_epi16(blueGreenLow, redOpaqueLow);
  const __m512i third = _mm512_unpacklo_epi16(blueGreenHigh, redOpaqueHigh);
  const __m512i fourth = _mm512_unpackhi_epi16(blueGreenHigh, redOpaqueHigh);
  // The transpose: store k takes quarter k of each, gathered two quarters at a time (a quarter
  // being two 64-bit elements; indices from 8 up pick from the second register).
  const __m512i lowQuarters = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const __m512i highQuarters = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  const __m512i evenQuarters = _mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13);
  const __m512i oddQuarters = _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15);
  const __m512i firstSecondLow = _mm512_permutex2var_epi64(first, lowQuarters, second);
  const __m512i thirdFourthLow = _mm512_permutex2var_epi64(third, lowQuarters, fourth);
  const __m512i firstSecondHigh = _mm512_permutex2var_epi64(first, highQuarters, second);
  const __m512i thirdFourthHigh = _mm512_permutex2var_epi64(third, highQuarters, fourth);
  auto* out = reinterpret_cast<__m512i*>(pixels);
  _mm512_storeu_si512(out + 0, _mm512_permutex2var_epi64(firstSecondLow, evenQuarters, thirdFourthLow));
  _mm512_storeu_si512(out + 1, _mm512_permutex2var_epi64(firstSecondLow, oddQuarters, thirdFourthLow));
  _mm512_storeu_si512(out + 2, _mm512_permutex2var_epi64(firstSecondHigh, evenQuarters, thirdFourthHigh));
  _mm512_storeu_si512(out + 3, _mm512_permutex2var_epi64(firstSecondHigh, oddQuarters, thirdFourthHigh));
}

}  // namespace

std::int32_t ConvertRowAVX512(const TRow& row, const TYuvCoefficients& c) {
  const __m512i luma = _mm512_set1_epi16(c.Luma);
  const __m512i redFromV = _mm512_set1_epi16(c.RedFromV);
  const __m512i greenFromU = _mm512_set1_epi16(c.GreenFromU);
  const __m512i greenFromV = _mm512_set1_epi16(c.GreenFromV);
  const __m512i blueFromU = _mm512_set1_epi16(c.BlueFromU);
  const __m256i chromaFlip = _mm256_set1_epi8(static_cast<char>(0x80));
  std::int32_t x = 0;
  for (; x + 64 <= row.Width; x += 64) {
    const __m512i y = _mm512_xor_si512(_mm512_loadu_si512(row.Y + x), SignFlip());
    const __m256i u = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.U + x / 2)), chromaFlip);
    const __m256i v = _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row.V + x / 2)), chromaFlip);
    const __m512i lumaLow = _mm512_mulhi_epi16(_mm512_unpacklo_epi8(y, y), luma);
    const __m512i lumaHigh = _mm512_mulhi_epi16(_mm512_unpackhi_epi8(y, y), luma);
    const __m512i green = _mm512_add_epi16(ChromaTerms(u, greenFromU), ChromaTerms(v, greenFromV));
    StorePixels(row.Pixels + 4 * x, Colours(lumaLow, lumaHigh, ChromaTerms(u, blueFromU)),
                Colours(lumaLow, lumaHigh, green), Colours(lumaLow, lumaHigh, ChromaTerms(v, redFromV)));
  }
  return x;
}

}  // namespace quadrelle::yuv420

// The row conversion on 16-byte SSE2 registers, 16 pixels at a time.
#include <emmintrin.h>

#include "frame/yuv420_rows.h"

namespace quadrelle::yuv420 {

namespace {

__m128i SignFlip() { return _mm_set1_epi8(static_cast<char>(0x80)); }

// The samples' terms: each byte (a sample with its sign flipped) spread over a 16-bit lane.
__m128i LowTerms(__m128i samples, __m128i coefficient) {
  return _mm_mulhi_epi16(_mm_unpacklo_epi8(samples, samples), coefficient);
}
__m128i HighTerms(__m128i samples, __m128i coefficient) {
  return _mm_mulhi_epi16(_mm_unpackhi_epi8(samples, samples), coefficient);
}

// One colour of 16 pixels from their luma terms (pixels 0 to 7, then 8 to 15) and the chroma
// terms of their 8 chroma samples, each of which serves two neighbouring pixels.
__m128i Colours(__m128i lumaLow, __m128i lumaHigh, __m128i chroma) {
  const __m128i low = _mm_add_epi16(lumaLow, _mm_unpacklo_epi16(chroma, chroma));
  const __m128i high = _mm_add_epi16(lumaHigh, _mm_unpackhi_epi16(chroma, chroma));
  return _mm_xor_si128(_mm_packs_epi16(low, high), SignFlip());
}

void StorePixels(std::uint8_t* pixels, __m128i blue, __m128i green, __m128i red) {
  const __m128i opaque = _mm_set1_epi8(-1);
  const __m128i blueGreenLow = _mm_unpacklo_epi8(blue, green);
  const __m128i blueGreenHigh = _mm_unpackhi_epi8(blue, green);
  const __m128i redOpaqueLow = _mm_unpacklo_epi8(red, opaque);
  const __m128i redOpaqueHigh = _mm_unpackhi_epi8(red, opaque);
  auto* out = reinterpret_cast<__m128i*>(pixels);
  _mm_storeu_si128(out + 0, _mm_unpacklo_epi16(blueGreenLow, redOpaqueLow));
  _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(blueGreenLow, redOpaqueLow));
  _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(blueGreenHigh, redOpaqueHigh));
  _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(blueGreenHigh, redOpaqueHigh));
}

}  // namespace

std::int32_t ConvertRowSSE2(const TRow& row, const TYuvCoefficients& c) {
  const __m128i luma = _mm_set1_epi16(c.Luma);
  const __m128i redFromV = _mm_set1_epi16(c.RedFromV);
  const __m128i greenFromU = _mm_set1_epi16(c.GreenFromU);
  const __m128i greenFromV = _mm_set1_epi16(c.GreenFromV);
  const __m128i blueFromU = _mm_set1_epi16(c.BlueFromU);
  std::int32_t x = 0;
  for (; x + 16 <= row.Width; x += 16) {
    const __m128i y = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.Y + x)), SignFlip());
    const __m128i u = _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.U + x / 2)), SignFlip());
    const __m128i v = _mm_xor_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row.V + x / 2)), SignFlip());
    const __m128i lumaLow = LowTerms(y, luma);
    const __m128i lumaHigh = HighTerms(y, luma);
    const __m128i green = _mm_add_epi16(LowTerms(u, greenFromU), LowTerms(v, greenFromV));
    StorePixels(row.Pixels + 4 * x, Colours(lumaLow, lumaHigh, LowTerms(u, blueFromU)),
                Colours(lumaLow, lumaHigh, green), Colours(lumaLow, lumaHigh, LowTerms(v, redFromV)));
  }
  return x;
}

}  // namespace quadrelle::yuv420

// The row conversion on 16-byte SSE2 registers, 16 pixels at a time.
#include <emmintrin.h>

#include "frame/yuv420_rows.h"

namespace quadrelle::yuv420::sse2 {

namespace {

using TVector = __m128i;
constexpr std::int32_t PixelsPerStep = 16;

TVector Broadcast16(std::int16_t value) { return _mm_set1_epi16(value); }
TVector SignFlip() { return _mm_set1_epi8(static_cast<char>(0x80)); }
TVector Load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
TVector Xor(TVector a, TVector b) { return _mm_xor_si128(a, b); }
TVector Add16(TVector a, TVector b) { return _mm_add_epi16(a, b); }
// Keeps the upper half of the signed 32-bit product, that is a * b / 65536 rounded down: a lane of
// 0x4040 times 256 gives 64.
TVector MulHigh16(TVector a, TVector b) { return _mm_mulhi_epi16(a, b); }
TVector UnpackLow8(TVector a, TVector b) { return _mm_unpacklo_epi8(a, b); }
TVector UnpackHigh8(TVector a, TVector b) { return _mm_unpackhi_epi8(a, b); }
TVector UnpackLow16(TVector a, TVector b) { return _mm_unpacklo_epi16(a, b); }
TVector UnpackHigh16(TVector a, TVector b) { return _mm_unpackhi_epi16(a, b); }
// Saturates instead of wrapping: 200 becomes 127 and -200 becomes -128.
TVector PackSigned16(TVector a, TVector b) { return _mm_packs_epi16(a, b); }

// The 8 chroma samples of 16 pixels, signs flipped, each twice in a 16-bit lane.
TVector SpreadChroma(const std::uint8_t* p) {
  // Loads just 8 bytes, so nothing past the samples of these 16 pixels is read. The flip turns 0
  // to 255 into -128 to 127, with neutral 128 at 0; doubling a byte then makes 0x40 into 0x4040.
  const TVector samples = Xor(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), SignFlip());
  return UnpackLow8(samples, samples);
}

// A register here is a single block, so unpacked pixels are already in order and the 64 bytes go
// out without regrouping.
void StoreBlocks(std::uint8_t* pixels, TVector first, TVector second, TVector third, TVector fourth) {
  auto* out = reinterpret_cast<__m128i*>(pixels);
  _mm_storeu_si128(out + 0, first);
  _mm_storeu_si128(out + 1, second);
  _mm_storeu_si128(out + 2, third);
  _mm_storeu_si128(out + 3, fourth);
}

}  // namespace

}  // namespace quadrelle::yuv420::sse2

#define QUADRELLE_YUV420_TARGET sse2
#include "yuv420_rows.inc"
#undef QUADRELLE_YUV420_TARGET

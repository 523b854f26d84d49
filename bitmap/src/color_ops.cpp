// Per-lane colour arithmetic. The plain definitions work lane by lane; the MMX and extended-MMX
// definitions are realised with SSE2 and give the same results, except ColorAverage_EMMX, whose
// byte average rounds up.

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

#include "quadrelle/blend.h"
#include "sse2_pixels.h"

namespace quadrelle {

namespace {

constexpr unsigned LaneShifts[] = {0, 8, 16, 24};
constexpr unsigned ColourLaneShifts[] = {0, 8, 16};

template <class LaneOperation>
TColor32 ForEachLane(TColor32 C1, TColor32 C2, LaneOperation operation) {
  TColor32 result = 0;
  for (const unsigned shift : LaneShifts) {
    const std::uint32_t lane = operation((C1 >> shift) & 0xFFu, (C2 >> shift) & 0xFFu);
    result |= lane << shift;
  }
  return result;
}

}  // namespace

TColor32 ColorAdd_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2,
                     [](std::uint32_t c1, std::uint32_t c2) { return std::min(255u, c1 + c2); });
}

TColor32 ColorSub_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2,
                     [](std::uint32_t c1, std::uint32_t c2) { return c1 > c2 ? c1 - c2 : 0u; });
}

TColor32 ColorDiv_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2, [](std::uint32_t c1, std::uint32_t c2) {
    return c1 == 0 ? 255u : std::min(255u, (c2 * 256) / c1);
  });
}

TColor32 ColorModulate_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2, [](std::uint32_t c1, std::uint32_t c2) { return (c1 * c2) >> 8; });
}

TColor32 ColorMax_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2, [](std::uint32_t c1, std::uint32_t c2) { return std::max(c1, c2); });
}

TColor32 ColorMin_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2, [](std::uint32_t c1, std::uint32_t c2) { return std::min(c1, c2); });
}

TColor32 ColorDifference_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(
      C1, C2, [](std::uint32_t c1, std::uint32_t c2) { return c1 > c2 ? c1 - c2 : c2 - c1; });
}

TColor32 ColorAverage_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2, [](std::uint32_t c1, std::uint32_t c2) { return (c1 + c2) >> 1; });
}

TColor32 ColorExclusion_Plain(TColor32 C1, TColor32 C2) {
  return ForEachLane(C1, C2,
                     [](std::uint32_t c1, std::uint32_t c2) { return c1 + c2 - ((c1 * c2) >> 7); });
}

TColor32 ColorScale_Plain(TColor32 C, std::uint32_t W) {
  return ForEachLane(C, 0, [W](std::uint32_t c, std::uint32_t) {
    // Widened, because c * W overflows 32 bits for the larger weights.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(255, (std::uint64_t{c} * W) >> 8));
  });
}

TColor32 ColorAdd_MMX(TColor32 C1, TColor32 C2) {
  return sse2::ColorFromBytes(_mm_adds_epu8(sse2::PixelBytes(C1), sse2::PixelBytes(C2)));
}

TColor32 ColorSub_MMX(TColor32 C1, TColor32 C2) {
  return sse2::ColorFromBytes(_mm_subs_epu8(sse2::PixelBytes(C1), sse2::PixelBytes(C2)));
}

TColor32 ColorModulate_MMX(TColor32 C1, TColor32 C2) {
  return sse2::NarrowPixel(
      _mm_srli_epi16(_mm_mullo_epi16(sse2::WidenPixel(C1), sse2::WidenPixel(C2)), 8));
}

TColor32 ColorMax_EMMX(TColor32 C1, TColor32 C2) {
  return sse2::ColorFromBytes(_mm_max_epu8(sse2::PixelBytes(C1), sse2::PixelBytes(C2)));
}

TColor32 ColorMin_EMMX(TColor32 C1, TColor32 C2) {
  return sse2::ColorFromBytes(_mm_min_epu8(sse2::PixelBytes(C1), sse2::PixelBytes(C2)));
}

TColor32 ColorDifference_MMX(TColor32 C1, TColor32 C2) {
  const __m128i c1 = sse2::PixelBytes(C1);
  const __m128i c2 = sse2::PixelBytes(C2);
  return sse2::ColorFromBytes(_mm_or_si128(_mm_subs_epu8(c1, c2), _mm_subs_epu8(c2, c1)));
}

TColor32 ColorAverage_EMMX(TColor32 C1, TColor32 C2) {
  return sse2::ColorFromBytes(_mm_avg_epu8(sse2::PixelBytes(C1), sse2::PixelBytes(C2)));
}

TColor32 ColorExclusion_MMX(TColor32 C1, TColor32 C2) {
  const __m128i c1 = sse2::WidenPixel(C1);
  const __m128i c2 = sse2::WidenPixel(C2);
  const __m128i halfProduct = _mm_srli_epi16(_mm_mullo_epi16(c1, c2), 7);
  return sse2::NarrowPixel(_mm_sub_epi16(_mm_add_epi16(c1, c2), halfProduct));
}

TColor32 ColorScale_MMX(TColor32 C, std::uint32_t W) {
  // Any non-zero lane times a weight of 0xFF00 or more already saturates, so clamping W there
  // changes no result and lets it fit a 16-bit lane.
  constexpr std::uint32_t SaturatingWeight = 0xFF00;
  const __m128i weight = _mm_set1_epi16(static_cast<short>(std::min(W, SaturatingWeight)));
  const __m128i lanes = sse2::WidenPixel(C);
  // The 24-bit product c * W: its bits 8..15 are the result unless bits 16..23 are set, which
  // means it is 256 or more and saturates.
  const __m128i productLow = _mm_mullo_epi16(lanes, weight);
  const __m128i productHigh = _mm_mulhi_epu16(lanes, weight);
  const __m128i saturated =
      _mm_andnot_si128(_mm_cmpeq_epi16(productHigh, _mm_setzero_si128()), _mm_set1_epi16(0xFF));
  return sse2::NarrowPixel(_mm_or_si128(_mm_srli_epi16(productLow, 8), saturated));
}

TColor32 Lighten(TColor32 C, std::int32_t Amount) {
  TColor32 result = C & 0xFF000000u;
  for (const unsigned shift : ColourLaneShifts) {
    // 64-bit, so an Amount near either end of its range cannot overflow the sum.
    const std::int64_t lane = std::int64_t{(C >> shift) & 0xFFu} + Amount;
    result |= static_cast<std::uint32_t>(std::clamp<std::int64_t>(lane, 0, 255)) << shift;
  }
  return result;
}

}  // namespace quadrelle

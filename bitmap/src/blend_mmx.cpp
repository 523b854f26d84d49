// The MMX definitions of the blend kernels, realised with SSE2, which every x86-64 processor
// has. They round as (x*W + y*(256 - W) + 128) >> 8, unlike the plain definitions, and take
// their multipliers and rounding bias from the weight table, so it must be built first.

#include <emmintrin.h>

#include <cstdint>

#include "quadrelle/blend.h"
#include "quadrelle/blend_tables.h"
#include "quadrelle/low_level.h"
#include "sse2_pixels.h"

namespace quadrelle {

namespace sse2 {
namespace {

constexpr std::uint32_t LanesPerWeightEntry = 4;
constexpr std::int32_t BlockPixels = 4;

__m128i WeightEntry(std::uint32_t W) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha_ptr + LanesPerWeightEntry * W));
}

__m128i RoundingBias() { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bias_ptr)); }

// A weight-table entry covers one pixel; the block kernels widen two pixels per register.
__m128i ForTwoPixels(__m128i entry) { return _mm_unpacklo_epi64(entry, entry); }

// (x*W + y*(256 - W) + 128) >> 8 per 16-bit lane, computed as ((x - y)*W + (y << 8) + 128) >> 8.
// The true sum lies in 128..65,408, so the wrapping 16-bit arithmetic yields it exactly and
// the logical shift leaves every lane in 0..255.
__m128i MixLanes(__m128i x, __m128i y, __m128i weights, __m128i bias) {
  const __m128i scaledDifference = _mm_mullo_epi16(_mm_sub_epi16(x, y), weights);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(scaledDifference, _mm_slli_epi16(y, 8)), bias),
                        8);
}

TColor32 MixPixel(TColor32 X, TColor32 Y, __m128i weights, __m128i bias) {
  return NarrowPixel(MixLanes(WidenPixel(X), WidenPixel(Y), weights, bias));
}

// Each widened pixel's alpha lane repeated over its four lanes.
__m128i BroadcastAlpha(__m128i lanes) {
  constexpr int AlphaLane = _MM_SHUFFLE(3, 3, 3, 3);
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, AlphaLane), AlphaLane);
}

// Mixes four pixels of X with four of Y; weightsOf gives the weights of two widened X pixels.
template <class WeightsOf>
__m128i MixBlock(__m128i x, __m128i y, __m128i bias, WeightsOf weightsOf) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i xLow = _mm_unpacklo_epi8(x, zero);
  const __m128i xHigh = _mm_unpackhi_epi8(x, zero);
  const __m128i low = MixLanes(xLow, _mm_unpacklo_epi8(y, zero), weightsOf(xLow), bias);
  const __m128i high = MixLanes(xHigh, _mm_unpackhi_epi8(y, zero), weightsOf(xHigh), bias);
  return _mm_packus_epi16(low, high);
}

// Whole blocks of four go through blockKernel(src, dst) -> new dst; the remaining pixels go
// through pixelKernel(src, dst&), which must be the per-pixel definition the block stands for.
template <class BlockKernel, class PixelKernel>
void ForEachPixel(const TColor32* Src, TColor32* Dst, std::int32_t Count, BlockKernel blockKernel,
                  PixelKernel pixelKernel) {
  std::int32_t i = 0;
  for (; Count - i >= BlockPixels; i += BlockPixels) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Src + i));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Dst + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Dst + i), blockKernel(src, dst));
  }
  for (; i < Count; ++i) pixelKernel(Src[i], Dst[i]);
}

// W of BlendRegEx and BlendMemEx. Alpha 0 always gives W = 0, and the definitions skip both.
std::uint32_t MasterWeight(TColor32 F, std::uint32_t M) {
  return ((M + 1) * AlphaComponent(F)) >> 8;
}

// W of BlendLineEx, which scales the other way round: (A + 1) * M. Alpha 0 gives W = 0 here too.
std::uint32_t LineMasterWeight(TColor32 F, std::uint32_t M) {
  return ((AlphaComponent(F) + 1) * M) >> 8;
}

void MixWithWeight(TColor32 F, TColor32& B, std::uint32_t W) {
  if (W == 0) return;
  B = MixPixel(F, B, WeightEntry(W), RoundingBias());
}

}  // namespace
}  // namespace sse2

TColor32 CombineReg_MMX(TColor32 X, TColor32 Y, std::uint32_t W) {
  return sse2::MixPixel(X, Y, sse2::WeightEntry(W), sse2::RoundingBias());
}

void CombineMem_MMX(TColor32 X, TColor32& Y, std::uint32_t W) {
  if (W == 0) return;
  Y = W == 255 ? X : CombineReg_MMX(X, Y, W);
}

void CombineLine_MMX(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t W) {
  if (Count <= 0 || W == 0) return;
  if (W == 255) {
    MoveLongword(Src, Dst, Count);
    return;
  }
  const __m128i weights = sse2::ForTwoPixels(sse2::WeightEntry(W));
  const __m128i bias = sse2::ForTwoPixels(sse2::RoundingBias());
  sse2::ForEachPixel(
      Src, Dst, Count,
      [&](__m128i src, __m128i dst) {
        return sse2::MixBlock(src, dst, bias, [&](__m128i) { return weights; });
      },
      [&](TColor32 src, TColor32& dst) { dst = sse2::MixPixel(src, dst, weights, bias); });
}

TColor32 BlendReg_MMX(TColor32 F, TColor32 B) {
  const __m128i foreground = sse2::WidenPixel(F);
  return sse2::NarrowPixel(sse2::MixLanes(foreground, sse2::WidenPixel(B),
                                          sse2::BroadcastAlpha(foreground), sse2::RoundingBias()));
}

void BlendMem_MMX(TColor32 F, TColor32& B) {
  const std::uint32_t A = AlphaComponent(F);
  if (A == 0) return;
  B = A == 255 ? F : BlendReg_MMX(F, B);
}

TColor32 BlendRegEx_MMX(TColor32 F, TColor32 B, std::uint32_t M) {
  const std::uint32_t W = sse2::MasterWeight(F, M);
  if (W == 0) return B;
  return CombineReg_MMX(F, B, W);
}

void BlendMemEx_MMX(TColor32 F, TColor32& B, std::uint32_t M) {
  sse2::MixWithWeight(F, B, sse2::MasterWeight(F, M));
}

void BlendLine_MMX(const TColor32* Src, TColor32* Dst, std::int32_t Count) {
  const __m128i bias = sse2::ForTwoPixels(sse2::RoundingBias());
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  sse2::ForEachPixel(
      Src, Dst, Count,
      [&](__m128i src, __m128i dst) {
        // Alpha 0 needs no select: the mix with weight 0 gives the destination exactly.
        const __m128i mixed = sse2::MixBlock(src, dst, bias, sse2::BroadcastAlpha);
        const __m128i opaque = _mm_cmpeq_epi32(_mm_and_si128(src, alphaMask), alphaMask);
        return _mm_or_si128(_mm_and_si128(opaque, src), _mm_andnot_si128(opaque, mixed));
      },
      BlendMem_MMX);
}

void BlendLineEx_MMX(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t M) {
  const __m128i bias = sse2::ForTwoPixels(sse2::RoundingBias());
  // (A + 1) * M stays below 65,536, so a 16-bit multiply holds it; a weight of 0 leaves the
  // destination exactly as it was, which covers both skips of the per-pixel definition.
  const __m128i master = _mm_set1_epi16(static_cast<short>(M));
  const __m128i one = _mm_set1_epi16(1);
  const auto weightsOf = [&](__m128i sourceLanes) {
    return _mm_srli_epi16(
        _mm_mullo_epi16(_mm_add_epi16(sse2::BroadcastAlpha(sourceLanes), one), master), 8);
  };
  sse2::ForEachPixel(
      Src, Dst, Count,
      [&](__m128i src, __m128i dst) { return sse2::MixBlock(src, dst, bias, weightsOf); },
      [&](TColor32 src, TColor32& dst) {
        sse2::MixWithWeight(src, dst, sse2::LineMasterWeight(src, M));
      });
}

}  // namespace quadrelle

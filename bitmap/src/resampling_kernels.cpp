#include "quadrelle/resampling_kernels.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "quadrelle/kernel_slots.h"
#include "sse2_pixels.h"

namespace quadrelle {

namespace {

const TColor32* BlockRow(const TColor32* RowSrc, std::uint32_t OffSrc, std::uint32_t row) {
  return reinterpret_cast<const TColor32*>(reinterpret_cast<const std::byte*>(RowSrc) +
                                           std::size_t{row} * OffSrc);
}

struct TLaneSums {
  std::uint32_t Blue = 0;
  std::uint32_t Green = 0;
  std::uint32_t Red = 0;
  std::uint32_t Alpha = 0;
};

// floor(Sum * floor(2^24 / N) / 2^24) per lane: one division per block, and because the
// reciprocal is rounded down a lane never exceeds 255. A block without pixels has no mean and
// gives 0, as blocks too large for the reciprocal do.
TColor32 ScaleLaneSums(const TLaneSums& sums, std::uint32_t pixelCount) {
  if (pixelCount == 0) return 0;
  const std::uint32_t scale = 0x1000000u / pixelCount;
  return ((sums.Blue * scale) >> 24) | (((sums.Green * scale) >> 16) & 0xFF00u) |
         (((sums.Red * scale) >> 8) & 0xFF0000u) | ((sums.Alpha * scale) & 0xFF000000u);
}

// The 3DNow! definition hints each pixel 512 bytes ahead; computed on the integer address,
// since the hint may point past the end of the bitmap and is never dereferenced.
constexpr std::uintptr_t PrefetchDistance = 512;

void PrefetchAhead(const TColor32* pixel) {
  _mm_prefetch(
      reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(pixel) + PrefetchDistance),
      _MM_HINT_T0);
}

// Two pixels share a register, each as four 16-bit lanes, so a run of pairs adds one byte per
// lane per pair. 257 additions of at most 255 still fit 65,535; the run's lane sums are widened
// into the 32-bit totals before a 258th addition could wrap.
constexpr std::uint32_t MaxPairsPerRun = 257;

template <bool PrefetchEachPixel>
TColor32 BoxAverageVector(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                          std::uint32_t OffSrc) {
  const __m128i zero = _mm_setzero_si128();
  __m128i totals = zero;  // 32-bit lanes: blue, green, red, alpha
  for (std::uint32_t row = 0; row < Dly; ++row) {
    const TColor32* pixel = BlockRow(RowSrc, OffSrc, row);
    std::uint32_t remaining = Dlx;
    while (remaining >= 2) {
      const std::uint32_t pairs = std::min(remaining / 2, MaxPairsPerRun);
      __m128i runSums = zero;
      for (std::uint32_t pair = 0; pair < pairs; ++pair, pixel += 2) {
        if constexpr (PrefetchEachPixel) PrefetchAhead(pixel);
        const __m128i twoPixels = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
        runSums = _mm_add_epi16(runSums, _mm_unpacklo_epi8(twoPixels, zero));
      }
      totals = _mm_add_epi32(totals, _mm_add_epi32(_mm_unpacklo_epi16(runSums, zero),
                                                   _mm_unpackhi_epi16(runSums, zero)));
      remaining -= 2 * pairs;
    }
    if (remaining != 0) {
      if constexpr (PrefetchEachPixel) PrefetchAhead(pixel);
      totals = _mm_add_epi32(totals, _mm_unpacklo_epi16(sse2::WidenPixel(*pixel), zero));
    }
  }
  alignas(16) std::uint32_t lanes[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), totals);
  return ScaleLaneSums({lanes[0], lanes[1], lanes[2], lanes[3]}, Dlx * Dly);
}

// ((a - b) * w + (b << 8)) >> 8 in every 16-bit lane with wrap-around arithmetic: a weighted by
// w/256 and b by the rest, truncated, with no rounding bias.
__m128i WeighLanes(__m128i a, __m128i b, __m128i weights) {
  return _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(_mm_sub_epi16(a, b), weights), _mm_slli_epi16(b, 8)), 8);
}

// The vector 2x2 mix. Each weight register multiplies the blue and red lanes by its low 16-bit
// halves and the green and alpha lanes by its high ones, as the packed weights lay them out.
TColor32 MixNeighbourhoodVector(__m128i wx, __m128i wy, const TColor32* C11, const TColor32* C21) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i upperPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(C11));
  const __m128i lowerPair = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(C21));
  const __m128i byColumn = _mm_unpacklo_epi32(upperPair, lowerPair);  // C11, C21, C12, C22
  const __m128i leftColumn = _mm_unpacklo_epi8(byColumn, zero);
  const __m128i rightColumn = _mm_unpackhi_epi8(byColumn, zero);
  const __m128i rows = WeighLanes(leftColumn, rightColumn, wx);  // upper row mix, then lower
  return sse2::NarrowPixel(WeighLanes(rows, _mm_srli_si128(rows, 8), wy));
}

// The plain 2x2 mix goes through the CombineReg slot, which holds the plain combine whenever
// the plain mixes are bound.
TColor32 MixNeighbourhoodPlain(std::uint32_t wx, std::uint32_t wy, const TColor32* C11,
                               const TColor32* C21) {
  return CombineReg(CombineReg(C11[0], C11[1], wx), CombineReg(C21[0], C21[1], wx), wy);
}

__m128i RepeatLowHalf(std::uint32_t weight) {
  return _mm_set1_epi16(static_cast<short>(weight & 0xFFFFu));
}

}  // namespace

TColor32 BoxAverage_Plain(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                          std::uint32_t OffSrc) {
  TLaneSums sums;
  for (std::uint32_t row = 0; row < Dly; ++row) {
    const TColor32* pixel = BlockRow(RowSrc, OffSrc, row);
    for (std::uint32_t column = 0; column < Dlx; ++column) {
      sums.Blue += BlueComponent(pixel[column]);
      sums.Green += GreenComponent(pixel[column]);
      sums.Red += RedComponent(pixel[column]);
      sums.Alpha += AlphaComponent(pixel[column]);
    }
  }
  return ScaleLaneSums(sums, Dlx * Dly);
}

TColor32 BoxAverage_MMX(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                        std::uint32_t OffSrc) {
  return BoxAverageVector<false>(Dlx, Dly, RowSrc, OffSrc);
}

TColor32 BoxAverage_3DNow(std::uint32_t Dlx, std::uint32_t Dly, const TColor32* RowSrc,
                          std::uint32_t OffSrc) {
  return BoxAverageVector<true>(Dlx, Dly, RowSrc, OffSrc);
}

TColor32 BilinearCombine_Plain(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                               const TColor32* C21) {
  return MixNeighbourhoodPlain(std::min(WX >> 16, 255u), std::min(WY >> 16, 255u), C11, C21);
}

TColor32 BilinearCombine_MMX(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                             const TColor32* C21) {
  return MixNeighbourhoodVector(_mm_set1_epi32(static_cast<int>(WX)),
                                _mm_set1_epi32(static_cast<int>(WY)), C11, C21);
}

TColor32 Interpolator_Plain(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                            const TColor32* C21) {
  return MixNeighbourhoodPlain(std::min(WX, 255u), std::min(WY, 255u), C11, C21);
}

TColor32 Interpolator_MMX(std::uint32_t WX, std::uint32_t WY, const TColor32* C11,
                          const TColor32* C21) {
  return MixNeighbourhoodVector(RepeatLowHalf(WX), RepeatLowHalf(WY), C11, C21);
}

}  // namespace quadrelle

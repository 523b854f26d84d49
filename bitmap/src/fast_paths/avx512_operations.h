#pragma once

// The vector operations of the row passes on 64-byte AVX-512 registers (Foundation and
// Byte/Word instructions only); the names and meanings are those of sse2_operations.h.
// Comparisons give mask registers here, which Equal16 turns back into an all-ones vector so
// the bodies see the same kind of mask on every level.

// GCC 12 takes the deliberately undefined pass-through operand inside the AVX-512 intrinsics for
// an uninitialised read (its bug 105593); the warnings are silenced for those headers only.
#pragma GCC diagnostic push
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

#include "row_passes.h"

namespace quadrelle::fast_paths::avx512 {

using TVector = __m512i;
inline constexpr int VectorBytes = 64;

inline TVector Zero() { return _mm512_setzero_si512(); }
inline TVector Load(const void* p) { return _mm512_loadu_si512(p); }
inline void Store(void* p, TVector v) { _mm512_storeu_si512(p, v); }
// A streaming store, past the caches, to p on a 64-byte boundary; ordered with other stores
// only by a store fence.
inline void StoreStreamed(void* p, TVector v) { _mm512_stream_si512(static_cast<__m512i*>(p), v); }
inline TVector Broadcast16(std::uint16_t value) {
  return _mm512_set1_epi16(static_cast<short>(value));
}
inline TVector Broadcast8(std::uint8_t value) { return _mm512_set1_epi8(static_cast<char>(value)); }
inline TVector Broadcast32(std::uint32_t value) {
  return _mm512_set1_epi32(static_cast<int>(value));
}
inline TVector BroadcastQuad(const std::uint16_t* lanes) {
  long long quad;
  __builtin_memcpy(&quad, lanes, sizeof quad);
  return _mm512_set1_epi64(quad);
}

inline TVector And(TVector a, TVector b) { return _mm512_and_si512(a, b); }
inline TVector Xor(TVector a, TVector b) { return _mm512_xor_si512(a, b); }
inline TVector Add16(TVector a, TVector b) { return _mm512_add_epi16(a, b); }
inline TVector Sub16(TVector a, TVector b) { return _mm512_sub_epi16(a, b); }
inline TVector Mul16(TVector a, TVector b) { return _mm512_mullo_epi16(a, b); }
inline TVector MulHighUnsigned16(TVector a, TVector b) { return _mm512_mulhi_epu16(a, b); }
inline TVector SubSaturatedUnsigned16(TVector a, TVector b) { return _mm512_subs_epu16(a, b); }
inline TVector MulHighSigned16(TVector a, TVector b) { return _mm512_mulhi_epi16(a, b); }
template <int Bits>
TVector ShiftLeft16(TVector v) {
  return _mm512_slli_epi16(v, Bits);
}
template <int Bits>
TVector ShiftRight16(TVector v) {
  return _mm512_srli_epi16(v, Bits);
}
inline TVector Add32(TVector a, TVector b) { return _mm512_add_epi32(a, b); }
inline TVector Sub32(TVector a, TVector b) { return _mm512_sub_epi32(a, b); }
inline TVector Mul32(TVector a, TVector b) { return _mm512_mullo_epi32(a, b); }
template <int Bits>
TVector ShiftRight32(TVector v) {
  return _mm512_srli_epi32(v, Bits);
}
template <int Bits>
TVector ShiftRightSigned32(TVector v) {
  return _mm512_srai_epi32(v, Bits);
}
inline TVector MulAddPairs16(TVector a, TVector b) { return _mm512_madd_epi16(a, b); }
inline TVector ClampDwordsToBytes(TVector v) {
  return _mm512_min_epi32(_mm512_max_epi32(v, Zero()), _mm512_set1_epi32(255));
}
inline TVector Equal16(TVector a, TVector b) {
  return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b));
}
inline TVector Select(TVector mask, TVector ifSet, TVector ifClear) {
  // Bitwise mask ? ifSet : ifClear.
  return _mm512_ternarylogic_epi64(mask, ifSet, ifClear, 0xCA);
}

inline TVector UnpackLow8(TVector a, TVector b) { return _mm512_unpacklo_epi8(a, b); }
inline TVector UnpackHigh8(TVector a, TVector b) { return _mm512_unpackhi_epi8(a, b); }
inline TVector UnpackLow16(TVector a, TVector b) { return _mm512_unpacklo_epi16(a, b); }
inline TVector UnpackHigh16(TVector a, TVector b) { return _mm512_unpackhi_epi16(a, b); }
inline TVector PackSigned16(TVector a, TVector b) { return _mm512_packs_epi16(a, b); }

template <int Bytes>
TVector ShiftUpBytes(TVector v) {
  return _mm512_alignr_epi64(v, Zero(), 8 - Bytes / 8);
}
inline TVector NextEntries(TVector v, TVector next) { return _mm512_alignr_epi64(next, v, 1); }
template <int ColumnBytes>
TVector BroadcastLastColumn(TVector v) {
  if constexpr (ColumnBytes == 8)
    return _mm512_permutexvar_epi64(_mm512_set1_epi64(7), v);
  else
    return _mm512_shuffle_i64x2(v, v, 0xFF);
}

// The running sums of the 64-bit entries of v (four 16-bit lanes each), each plus carry, one
// entry repeated, which then gains v's total. Each whole-register entry shift is one instruction
// here, so the sums are taken by doubling shifts.
inline TVector RunningEntrySums16(TVector v, TVector& carry) {
  TVector inRegister = _mm512_add_epi16(v, ShiftUpBytes<8>(v));
  inRegister = _mm512_add_epi16(inRegister, ShiftUpBytes<16>(inRegister));
  inRegister = _mm512_add_epi16(inRegister, ShiftUpBytes<32>(inRegister));
  const TVector sums = _mm512_add_epi16(inRegister, carry);
  carry = _mm512_add_epi16(carry, BroadcastLastColumn<8>(inRegister));
  return sums;
}

inline TVector LoadBytesAsWords(const std::uint8_t* p) {
  return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}
// The byte shuffles stay within each 16-byte block, whose four pixels make two pairs: pixels 0
// and 2 of the block are the pairs' left pixels, 1 and 3 their right ones.
inline TVector LeftPixelsAsWords(TVector v) {
  const __m128i lefts = _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
  return _mm512_shuffle_epi8(v, _mm512_broadcast_i32x4(lefts));
}
inline TVector RightPixelsAsWords(TVector v) {
  const __m128i rights = _mm_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
  return _mm512_shuffle_epi8(v, _mm512_broadcast_i32x4(rights));
}
// Picking: up to VectorBytes / 8 of the 64-bit entries of even and odd, by the indices that
// EncodePick wrote into picks, VectorBytes bytes: index e < VectorBytes / 8 names even's entry e,
// the others odd's entry e - VectorBytes / 8.
inline void EncodePick(std::uint8_t* picks, int position, int entry) {
  const std::int64_t index = entry;
  __builtin_memcpy(picks + 8 * position, &index, sizeof index);
}
inline TVector PickEntries(TVector even, TVector odd, const std::uint8_t* picks) {
  return _mm512_permutex2var_epi64(even, Load(picks), odd);
}
inline TVector LoadBytesAsDwords(const std::uint8_t* p) {
  return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
inline TVector LoadWordsAsDwords(const std::uint8_t* p) {
  return _mm512_cvtepu16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}
inline void StoreWordsAsBytes(std::uint8_t* p, TVector v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi16_epi8(v));
}
inline void StoreWordsAsBytes(std::uint8_t* p, TVector first, TVector second) {
  StoreWordsAsBytes(p, first);
  StoreWordsAsBytes(p + VectorBytes / 2, second);
}
inline void StoreDwordsAsBytes(std::uint8_t* p, TVector v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm512_cvtepi32_epi8(v));
}
// Blocks k of first and second (two 64-bit elements each; indices from 8 up pick from second)
// side by side.
inline void StoreInterleavedBlocks(std::uint8_t* p, TVector first, TVector second) {
  auto* out = reinterpret_cast<__m512i*>(p);
  _mm512_storeu_si512(out + 0, _mm512_permutex2var_epi64(
                                   first, _mm512_setr_epi64(0, 1, 8, 9, 2, 3, 10, 11), second));
  _mm512_storeu_si512(out + 1, _mm512_permutex2var_epi64(
                                   first, _mm512_setr_epi64(4, 5, 12, 13, 6, 7, 14, 15), second));
}
inline TVector LoadBlocks(const std::uint32_t* blocks, const std::int32_t* positions) {
  TVector v = _mm512_castsi128_si512(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 4 * positions[0])));
  v = _mm512_inserti32x4(
      v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 4 * positions[1])), 1);
  v = _mm512_inserti32x4(
      v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 4 * positions[2])), 2);
  return _mm512_inserti32x4(
      v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 4 * positions[3])), 3);
}
// Store k takes block k of each register, gathered two blocks at a time (a block being two 64-bit
// elements; indices from 8 up pick from the second register).
// Put stores each register: Store, or StoreStreamed where p lies on a vector boundary.
template <auto Put = &Store>
inline void StoreInterleavedBlocks(std::uint8_t* p, TVector first, TVector second, TVector third,
                                   TVector fourth) {
  const TVector lowBlocks = _mm512_setr_epi64(0, 1, 2, 3, 8, 9, 10, 11);
  const TVector highBlocks = _mm512_setr_epi64(4, 5, 6, 7, 12, 13, 14, 15);
  const TVector evenBlocks = _mm512_setr_epi64(0, 1, 4, 5, 8, 9, 12, 13);
  const TVector oddBlocks = _mm512_setr_epi64(2, 3, 6, 7, 10, 11, 14, 15);
  const TVector firstSecondLow = _mm512_permutex2var_epi64(first, lowBlocks, second);
  const TVector thirdFourthLow = _mm512_permutex2var_epi64(third, lowBlocks, fourth);
  const TVector firstSecondHigh = _mm512_permutex2var_epi64(first, highBlocks, second);
  const TVector thirdFourthHigh = _mm512_permutex2var_epi64(third, highBlocks, fourth);
  Put(p + 0 * VectorBytes, _mm512_permutex2var_epi64(firstSecondLow, evenBlocks, thirdFourthLow));
  Put(p + 1 * VectorBytes, _mm512_permutex2var_epi64(firstSecondLow, oddBlocks, thirdFourthLow));
  Put(p + 2 * VectorBytes, _mm512_permutex2var_epi64(firstSecondHigh, evenBlocks, thirdFourthHigh));
  Put(p + 3 * VectorBytes, _mm512_permutex2var_epi64(firstSecondHigh, oddBlocks, thirdFourthHigh));
}

// The sums of the blocks from bounds[0] to bounds[8] that lie within the 16 columns from
// bounds[0], one block to a 64-bit lane of four 16-bit sums; lanes of blocks beyond are
// meaningless. Each column of all the blocks comes with one permute of the two registers those
// 16 columns fill.
[[gnu::always_inline]] inline TVector SumBlocksInWindow(const std::uint64_t* columnSums,
                                                        const std::int32_t* bounds,
                                                        std::int32_t narrowWidth) {
  const std::int32_t first = bounds[0];
  const TVector low = _mm512_loadu_si512(columnSums + first);
  const TVector high = _mm512_loadu_si512(columnSums + first + 8);
  const __m256i starts = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bounds));
  const __m256i widths =
      _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(bounds + 1)), starts);
  const auto wide = static_cast<__mmask8>(_mm256_movemask_ps(
      _mm256_castsi256_ps(_mm256_cmpgt_epi32(widths, _mm256_set1_epi32(narrowWidth)))));
  TVector column = _mm512_cvtepu32_epi64(_mm256_sub_epi32(starts, _mm256_set1_epi32(first)));
  const TVector nextColumn = _mm512_set1_epi64(1);
  TVector sum = _mm512_permutex2var_epi64(low, column, high);
  for (std::int32_t c = 1; c < narrowWidth; ++c) {
    column = _mm512_add_epi64(column, nextColumn);
    sum = _mm512_add_epi16(sum, _mm512_permutex2var_epi64(low, column, high));
  }
  // The column after the narrow width, for the wide blocks only.
  column = _mm512_add_epi64(column, nextColumn);
  return _mm512_add_epi16(sum, _mm512_maskz_permutex2var_epi64(wide, low, column, high));
}
[[gnu::always_inline]] inline void SumNarrowBlocks(const std::uint64_t* columnSums,
                                                   const std::int32_t* bounds,
                                                   std::int32_t narrowWidth, TVector (&sums)[2]) {
  // Eight blocks of one or two columns share one window; wider ones take a window per four.
  if (bounds[8] - bounds[0] <= 16) {
    const TVector window = SumBlocksInWindow(columnSums, bounds, narrowWidth);
    sums[0] = _mm512_cvtepu16_epi32(_mm512_castsi512_si256(window));
    sums[1] = _mm512_cvtepu16_epi32(_mm512_extracti64x4_epi64(window, 1));
  } else {
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half)
      sums[half] = _mm512_cvtepu16_epi32(
          _mm512_castsi512_si256(SumBlocksInWindow(columnSums, bounds + 4 * half, narrowWidth)));
  }
}

[[gnu::always_inline]] inline __m128i LoadTwoQuadwords(const void* first, const void* second) {
  const __m128i low = _mm_loadl_epi64(static_cast<const __m128i*>(first));
  return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), static_cast<const double*>(second)));
}
[[gnu::always_inline]] inline __m256i LoadFourQuadwords(const void* first, const void* second,
                                                        const void* third, const void* fourth) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoQuadwords(first, second)),
                                 LoadTwoQuadwords(third, fourth), 1);
}
[[gnu::always_inline]] inline void GatherPixelPairsAsWords(const std::uint32_t* row,
                                                           const std::int32_t* positions,
                                                           const TPairWindow& window,
                                                           TVector (&left)[2],
                                                           TVector (&right)[2]) {
  TVector lefts;
  TVector rights;
  if (window.Loadable != 0) {
    // Positions never decrease, so the sixteen pairs usually lie within 32 pixels: two loads and
    // a permute per side pick them all. Within the row the loads need no mask.
    const std::uint32_t* first = row + window.First;
    TVector low;
    TVector high;
    if (window.Loadable == ~std::uint32_t{0}) {
      low = _mm512_loadu_si512(first);
      high = _mm512_loadu_si512(first + 16);
    } else {
      low = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(window.Loadable), first);
      high = _mm512_maskz_loadu_epi32(static_cast<__mmask16>(window.Loadable >> 16), first + 16);
    }
    lefts = _mm512_permutex2var_epi32(low, _mm512_loadu_si512(window.LeftPicks), high);
    rights = _mm512_permutex2var_epi32(low, _mm512_loadu_si512(window.RightPicks), high);
  } else {
    // Lefts (even 32-bit lanes of the pairs) into one register, rights (odd lanes) into another.
    const TVector even =
        _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const TVector odd =
        _mm512_setr_epi32(1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    TVector pairs[2];
#pragma GCC unroll 2
    for (int half = 0; half < 2; ++half) {
      const std::int32_t* p = positions + 8 * half;
      pairs[half] = _mm512_inserti64x4(
          _mm512_castsi256_si512(LoadFourQuadwords(row + p[0], row + p[1], row + p[2], row + p[3])),
          LoadFourQuadwords(row + p[4], row + p[5], row + p[6], row + p[7]), 1);
    }
    lefts = _mm512_permutex2var_epi32(pairs[0], even, pairs[1]);
    rights = _mm512_permutex2var_epi32(pairs[0], odd, pairs[1]);
  }
  left[0] = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(lefts));
  left[1] = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(lefts, 1));
  right[0] = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(rights));
  right[1] = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(rights, 1));
}

}  // namespace quadrelle::fast_paths::avx512

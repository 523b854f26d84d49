#pragma once

// The vector operations of the row passes on 32-byte AVX2 registers; the names and meanings are
// those of sse2_operations.h. Most AVX2 instructions work within each 16-byte half, so moves
// across the middle of a register go through the cross-half permutes.

#include <immintrin.h>

#include <cstdint>

#include "row_passes.h"

namespace quadrelle::fast_paths::avx2 {

using TVector = __m256i;
inline constexpr int VectorBytes = 32;

inline TVector Zero() { return _mm256_setzero_si256(); }
inline TVector Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
inline void Store(void* p, TVector v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
// A streaming store, past the caches, to p on a 32-byte boundary; ordered with other stores
// only by a store fence.
inline void StoreStreamed(void* p, TVector v) { _mm256_stream_si256(static_cast<__m256i*>(p), v); }
inline TVector Broadcast16(std::uint16_t value) {
  return _mm256_set1_epi16(static_cast<short>(value));
}
inline TVector Broadcast8(std::uint8_t value) { return _mm256_set1_epi8(static_cast<char>(value)); }
inline TVector Broadcast32(std::uint32_t value) {
  return _mm256_set1_epi32(static_cast<int>(value));
}
inline TVector BroadcastQuad(const std::uint16_t* lanes) {
  long long quad;
  __builtin_memcpy(&quad, lanes, sizeof quad);
  return _mm256_set1_epi64x(quad);
}

inline TVector And(TVector a, TVector b) { return _mm256_and_si256(a, b); }
inline TVector Xor(TVector a, TVector b) { return _mm256_xor_si256(a, b); }
inline TVector Add16(TVector a, TVector b) { return _mm256_add_epi16(a, b); }
inline TVector Sub16(TVector a, TVector b) { return _mm256_sub_epi16(a, b); }
inline TVector Mul16(TVector a, TVector b) { return _mm256_mullo_epi16(a, b); }
inline TVector MulHighUnsigned16(TVector a, TVector b) { return _mm256_mulhi_epu16(a, b); }
inline TVector SubSaturatedUnsigned16(TVector a, TVector b) { return _mm256_subs_epu16(a, b); }
inline TVector MulHighSigned16(TVector a, TVector b) { return _mm256_mulhi_epi16(a, b); }
template <int Bits>
TVector ShiftLeft16(TVector v) {
  return _mm256_slli_epi16(v, Bits);
}
template <int Bits>
TVector ShiftRight16(TVector v) {
  return _mm256_srli_epi16(v, Bits);
}
inline TVector Add32(TVector a, TVector b) { return _mm256_add_epi32(a, b); }
inline TVector Sub32(TVector a, TVector b) { return _mm256_sub_epi32(a, b); }
inline TVector Mul32(TVector a, TVector b) { return _mm256_mullo_epi32(a, b); }
template <int Bits>
TVector ShiftRight32(TVector v) {
  return _mm256_srli_epi32(v, Bits);
}
template <int Bits>
TVector ShiftRightSigned32(TVector v) {
  return _mm256_srai_epi32(v, Bits);
}
inline TVector MulAddPairs16(TVector a, TVector b) { return _mm256_madd_epi16(a, b); }
inline TVector ClampDwordsToBytes(TVector v) {
  return _mm256_min_epi32(_mm256_max_epi32(v, Zero()), _mm256_set1_epi32(255));
}
inline TVector Equal16(TVector a, TVector b) { return _mm256_cmpeq_epi16(a, b); }
inline TVector Select(TVector mask, TVector ifSet, TVector ifClear) {
  return _mm256_blendv_epi8(ifClear, ifSet, mask);
}

inline TVector UnpackLow8(TVector a, TVector b) { return _mm256_unpacklo_epi8(a, b); }
inline TVector UnpackHigh8(TVector a, TVector b) { return _mm256_unpackhi_epi8(a, b); }
inline TVector UnpackLow16(TVector a, TVector b) { return _mm256_unpacklo_epi16(a, b); }
inline TVector UnpackHigh16(TVector a, TVector b) { return _mm256_unpackhi_epi16(a, b); }
inline TVector PackSigned16(TVector a, TVector b) { return _mm256_packs_epi16(a, b); }

template <int Bytes>
TVector ShiftUpBytes(TVector v) {
  // The low half moved into the high half, zeros below: the 16-byte shift, and the source of the
  // bytes that cross the middle for shorter shifts.
  const TVector lowHalfUp = _mm256_permute2x128_si256(v, v, 0x08);
  if constexpr (Bytes == 16)
    return lowHalfUp;
  else
    return _mm256_alignr_epi8(v, lowHalfUp, 16 - Bytes);
}
inline TVector NextEntries(TVector v, TVector next) {
  // The byte shift works per half: each half takes its next 8 bytes from the half above it.
  return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, next, 0x21), v, 8);
}
template <int ColumnBytes>
TVector BroadcastLastColumn(TVector v) {
  if constexpr (ColumnBytes == 8)
    return _mm256_permute4x64_epi64(v, 0xFF);
  else
    return _mm256_permute2x128_si256(v, v, 0x11);
}

// The running sums of the 64-bit entries of v (four 16-bit lanes each), each plus carry, one
// entry repeated, which then gains v's total. The sums are taken within each half by one shift
// that stays in the halves, and the low half's total is added to the high half. The halves'
// totals reach across the middle by a broadcast and a whole-half permute, each of lower latency
// than a permute of 64-bit entries: a row end's sums and the carry wait on them.
inline TVector RunningEntrySums16(TVector v, TVector& carry) {
  const TVector inHalves = _mm256_add_epi16(v, _mm256_bslli_epi128(v, 8));
  const TVector halfTotals = _mm256_unpackhi_epi64(inHalves, inHalves);
  const TVector lowTotal = _mm256_broadcastq_epi64(_mm256_castsi256_si128(halfTotals));
  const TVector highTotal = _mm256_permute2x128_si256(halfTotals, halfTotals, 0x11);
  const TVector inRegister =
      _mm256_blend_epi32(inHalves, _mm256_add_epi16(inHalves, lowTotal), 0xF0);
  const TVector sums = _mm256_add_epi16(inRegister, carry);
  carry = _mm256_add_epi16(carry, _mm256_add_epi16(lowTotal, highTotal));
  return sums;
}

inline TVector LoadBytesAsWords(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
// The byte shuffles stay within each 16-byte half, whose four pixels make two pairs: pixels 0 and
// 2 of the half are the pairs' left pixels, 1 and 3 their right ones.
inline TVector LeftPixelsAsWords(TVector v) {
  const __m128i lefts = _mm_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
  return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(lefts));
}
inline TVector RightPixelsAsWords(TVector v) {
  const __m128i rights = _mm_setr_epi8(4, -1, 5, -1, 6, -1, 7, -1, 12, -1, 13, -1, 14, -1, 15, -1);
  return _mm256_shuffle_epi8(v, _mm256_broadcastsi128_si256(rights));
}
// Picking: up to VectorBytes / 8 of the 64-bit entries of even and odd, by the indices that
// EncodePick wrote into picks, VectorBytes bytes: index e < VectorBytes / 8 names even's entry e,
// the others odd's entry e - VectorBytes / 8.
// As no picks name both even's and odd's entry e, one blend first takes each entry from the
// register it is picked from, by the top bit of the entry's 32-bit halves' indices, and one
// permute then picks the entries by their halves, reading only the low three bits of each index.
inline void EncodePick(std::uint8_t* picks, int position, int entry) {
  constexpr std::uint32_t FromOdd = 0x80000000u;
  // Each 32-bit index read and written alone, so that no wider read waits on narrower writes.
  auto update = [picks](int half, std::uint32_t keep, std::uint32_t set) {
    std::uint32_t index;
    __builtin_memcpy(&index, picks + 4 * half, sizeof index);
    index = (index & keep) | set;
    __builtin_memcpy(picks + 4 * half, &index, sizeof index);
  };
  const int pair = entry % 4;
  for (int half = 0; half < 2; ++half) {
    update(2 * position + half, FromOdd, static_cast<std::uint32_t>(2 * pair + half));
    if (entry / 4 != 0) update(2 * pair + half, ~0u, FromOdd);
  }
}
inline TVector PickEntries(TVector even, TVector odd, const std::uint8_t* picks) {
  const TVector indices = Load(picks);
  const __m256 pickedFrom = _mm256_blendv_ps(_mm256_castsi256_ps(even), _mm256_castsi256_ps(odd),
                                             _mm256_castsi256_ps(indices));
  return _mm256_permutevar8x32_epi32(_mm256_castps_si256(pickedFrom), indices);
}
inline TVector LoadBytesAsDwords(const std::uint8_t* p) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}
inline TVector LoadWordsAsDwords(const std::uint8_t* p) {
  return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
inline void StoreWordsAsBytes(std::uint8_t* p, TVector v) {
  // The pack works per half; the permute brings both halves' bytes into the low 16 bytes.
  const TVector packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0xD8);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(packed));
}
inline void StoreWordsAsBytes(std::uint8_t* p, TVector first, TVector second) {
  // The pack interleaves the two registers' halves; the permute puts them back in order.
  Store(p, _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8));
}
inline void StoreDwordsAsBytes(std::uint8_t* p, TVector v) {
  const TVector words = _mm256_packs_epi32(v, v);
  const TVector bytes = _mm256_packus_epi16(words, words);
  const TVector gathered =
      _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 0, 4, 0, 4, 0, 4));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(gathered));
}
inline void StoreInterleavedBlocks(std::uint8_t* p, TVector first, TVector second) {
  auto* out = reinterpret_cast<__m256i*>(p);
  _mm256_storeu_si256(out + 0, _mm256_permute2x128_si256(first, second, 0x20));
  _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(first, second, 0x31));
}
inline TVector LoadBlocks(const std::uint32_t* blocks, const std::int32_t* positions) {
  return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(blocks + 4 * positions[1]),
                             reinterpret_cast<const __m128i*>(blocks + 4 * positions[0]));
}
// Put stores each register: Store, or StoreStreamed where p lies on a vector boundary.
template <auto Put = &Store>
inline void StoreInterleavedBlocks(std::uint8_t* p, TVector first, TVector second, TVector third,
                                   TVector fourth) {
  Put(p + 0 * VectorBytes, _mm256_permute2x128_si256(first, second, 0x20));
  Put(p + 1 * VectorBytes, _mm256_permute2x128_si256(third, fourth, 0x20));
  Put(p + 2 * VectorBytes, _mm256_permute2x128_si256(first, second, 0x31));
  Put(p + 3 * VectorBytes, _mm256_permute2x128_si256(third, fourth, 0x31));
}

[[gnu::always_inline]] inline __m128i SumNarrowBlock(const std::uint64_t* columnSums,
                                                     const std::int32_t* bounds,
                                                     std::int32_t narrowWidth) {
  const std::uint64_t* column = columnSums + bounds[0];
  // The column after the narrow width counts only for a wide block; it is read either way.
  const long long extra = -static_cast<long long>(bounds[1] - bounds[0] - narrowWidth);
  __m128i sum =
      _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + narrowWidth)),
                    _mm_set1_epi64x(extra));
  for (std::int32_t c = 0; c < narrowWidth; ++c)
    sum = _mm_add_epi16(sum, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + c)));
  return sum;
}
[[gnu::always_inline]] inline void SumNarrowBlocks(const std::uint64_t* columnSums,
                                                   const std::int32_t* bounds,
                                                   std::int32_t narrowWidth, TVector (&sums)[2]) {
#pragma GCC unroll 2
  for (int half = 0; half < 2; ++half)
    sums[half] = _mm256_cvtepu16_epi32(
        _mm_unpacklo_epi64(SumNarrowBlock(columnSums, bounds + 2 * half, narrowWidth),
                           SumNarrowBlock(columnSums, bounds + 2 * half + 1, narrowWidth)));
}

[[gnu::always_inline]] inline __m128i LoadTwoQuadwords(const void* first, const void* second) {
  const __m128i low = _mm_loadl_epi64(static_cast<const __m128i*>(first));
  return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), static_cast<const double*>(second)));
}
[[gnu::always_inline]] inline void GatherPixelPairsAsWords(const std::uint32_t* row,
                                                           const std::int32_t* positions,
                                                           const TPairWindow&, TVector (&left)[2],
                                                           TVector (&right)[2]) {
#pragma GCC unroll 2
  for (int half = 0; half < 2; ++half) {
    const std::int32_t* p = positions + 4 * half;
    // Pairs 0 and 2 widened side by side, then 1 and 3: each 16-byte half holds one pair's left
    // pixel and then its right one, so the 8-byte unpacks part them.
    const TVector evenPairs = _mm256_cvtepu8_epi16(LoadTwoQuadwords(row + p[0], row + p[2]));
    const TVector oddPairs = _mm256_cvtepu8_epi16(LoadTwoQuadwords(row + p[1], row + p[3]));
    left[half] = _mm256_unpacklo_epi64(evenPairs, oddPairs);
    right[half] = _mm256_unpackhi_epi64(evenPairs, oddPairs);
  }
}

}  // namespace quadrelle::fast_paths::avx2

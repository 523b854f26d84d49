#pragma once

// The vector operations of the row passes on 64-byte AVX-512 registers (Foundation and
// Byte/Word instructions only); the names and meanings are those of sse2_operations.h.
// Comparisons give mask registers here, which Equal16 turns back into an all-ones vector so
// the bodies see the same kind of mask on every level.

// GCC 12 takes the deliberately undefined pass-through operand inside the AVX-512 intrinsics for
// an uninitialised read (its bug 105593); the warning is silenced for those headers only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstdint>

namespace quadrelle::fast_paths::avx512 {

using TVector = __m512i;
inline constexpr int VectorBytes = 64;

inline TVector Zero() { return _mm512_setzero_si512(); }
inline TVector Load(const void* p) { return _mm512_loadu_si512(p); }
inline void Store(void* p, TVector v) { _mm512_storeu_si512(p, v); }
inline TVector Broadcast16(std::uint16_t value) { return _mm512_set1_epi16(static_cast<short>(value)); }
inline TVector Broadcast32(std::uint32_t value) { return _mm512_set1_epi32(static_cast<int>(value)); }
inline TVector BroadcastQuad(const std::uint16_t* lanes) {
  long long quad;
  __builtin_memcpy(&quad, lanes, sizeof quad);
  return _mm512_set1_epi64(quad);
}

inline TVector And(TVector a, TVector b) { return _mm512_and_si512(a, b); }
inline TVector Add16(TVector a, TVector b) { return _mm512_add_epi16(a, b); }
inline TVector Sub16(TVector a, TVector b) { return _mm512_sub_epi16(a, b); }
inline TVector Mul16(TVector a, TVector b) { return _mm512_mullo_epi16(a, b); }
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
inline TVector Equal16(TVector a, TVector b) { return _mm512_movm_epi16(_mm512_cmpeq_epi16_mask(a, b)); }
inline TVector Select(TVector mask, TVector ifSet, TVector ifClear) {
  // Bitwise mask ? ifSet : ifClear.
  return _mm512_ternarylogic_epi64(mask, ifSet, ifClear, 0xCA);
}

inline TVector LoadBytesAsWords(const std::uint8_t* p) {
  return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}
inline TVector LoadBytesAsDwords(const std::uint8_t* p) {
  return _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}
inline void StoreWordsAsBytes(std::uint8_t* p, TVector v) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi16_epi8(v));
}
inline void StoreDwordsAsBytes(std::uint8_t* p, TVector v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm512_cvtepi32_epi8(v));
}

template <int Bytes>
TVector ShiftUpBytes(TVector v) {
  return _mm512_alignr_epi64(v, Zero(), 8 - Bytes / 8);
}
template <int ColumnBytes>
TVector BroadcastLastColumn(TVector v) {
  if constexpr (ColumnBytes == 8)
    return _mm512_permutexvar_epi64(_mm512_set1_epi64(7), v);
  else
    return _mm512_shuffle_i64x2(v, v, 0xFF);
}
template <int ColumnBytes>
TVector ShiftInLastColumn(TVector v, TVector previous) {
  return _mm512_alignr_epi64(v, previous, 8 - ColumnBytes / 8);
}

inline __m128i LoadTwoQuadwords(const void* first, const void* second) {
  const __m128i low = _mm_loadl_epi64(static_cast<const __m128i*>(first));
  return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(low), static_cast<const double*>(second)));
}
inline __m256i LoadFourQuadwords(const void* first, const void* second, const void* third, const void* fourth) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(LoadTwoQuadwords(first, second)),
                                 LoadTwoQuadwords(third, fourth), 1);
}

inline TVector GatherWordQuadsAsDwords(const std::uint16_t* base, const std::int32_t* columns) {
  return _mm512_cvtepu16_epi32(LoadFourQuadwords(base + 4 * columns[0], base + 4 * columns[1],
                                                 base + 4 * columns[2], base + 4 * columns[3]));
}
inline TVector GatherDwordQuads(const std::uint32_t* base, const std::int32_t* columns) {
  const __m256i low = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * columns[0]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * columns[1])), 1);
  const __m256i high = _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * columns[2]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * columns[3])), 1);
  return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}
inline void GatherPixelPairsAsWords(const std::uint32_t* row, const std::int32_t* positions, TVector& left,
                                    TVector& right) {
  const __m256i firstPairs =
      LoadFourQuadwords(row + positions[0], row + positions[1], row + positions[2], row + positions[3]);
  const __m256i secondPairs =
      LoadFourQuadwords(row + positions[4], row + positions[5], row + positions[6], row + positions[7]);
  const TVector pairs = _mm512_inserti64x4(_mm512_castsi256_si512(firstPairs), secondPairs, 1);
  // Left pixels (even 32-bit lanes) into the low half, right pixels (odd ones) into the high half.
  const TVector sorted = _mm512_permutexvar_epi32(
      _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7, 9, 11, 13, 15), pairs);
  left = _mm512_cvtepu8_epi16(_mm512_castsi512_si256(sorted));
  right = _mm512_cvtepu8_epi16(_mm512_extracti64x4_epi64(sorted, 1));
}

}  // namespace quadrelle::fast_paths::avx512

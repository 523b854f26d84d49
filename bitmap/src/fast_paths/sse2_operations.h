#pragma once

// The vector operations of the row passes on 16-byte SSE2 registers, the x86-64 baseline.
// Each instruction-set level has a header like this one with the same names; row_passes.inc
// is written against them. Lanes are numbered from the lowest address up.

#include <emmintrin.h>

#include <cstdint>

#include "row_passes.h"

namespace quadrelle::fast_paths::sse2 {

using TVector = __m128i;
inline constexpr int VectorBytes = 16;

inline TVector Zero() { return _mm_setzero_si128(); }
inline TVector Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline void Store(void* p, TVector v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
// A streaming store, past the caches, to p on a 16-byte boundary; ordered with other stores
// only by a store fence.
inline void StoreStreamed(void* p, TVector v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
inline TVector Broadcast16(std::uint16_t value) {
  return _mm_set1_epi16(static_cast<short>(value));
}
inline TVector Broadcast8(std::uint8_t value) { return _mm_set1_epi8(static_cast<char>(value)); }
inline TVector Broadcast32(std::uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }
// Four 16-bit lanes repeated over the register.
inline TVector BroadcastQuad(const std::uint16_t* lanes) {
  long long quad;
  __builtin_memcpy(&quad, lanes, sizeof quad);
  return _mm_set1_epi64x(quad);
}

inline TVector And(TVector a, TVector b) { return _mm_and_si128(a, b); }
inline TVector Xor(TVector a, TVector b) { return _mm_xor_si128(a, b); }
inline TVector Add16(TVector a, TVector b) { return _mm_add_epi16(a, b); }
inline TVector Sub16(TVector a, TVector b) { return _mm_sub_epi16(a, b); }
inline TVector Mul16(TVector a, TVector b) { return _mm_mullo_epi16(a, b); }
inline TVector MulHighUnsigned16(TVector a, TVector b) { return _mm_mulhi_epu16(a, b); }
inline TVector SubSaturatedUnsigned16(TVector a, TVector b) { return _mm_subs_epu16(a, b); }
// The high halves of the signed 32-bit products.
inline TVector MulHighSigned16(TVector a, TVector b) { return _mm_mulhi_epi16(a, b); }
template <int Bits>
TVector ShiftLeft16(TVector v) {
  return _mm_slli_epi16(v, Bits);
}
template <int Bits>
TVector ShiftRight16(TVector v) {
  return _mm_srli_epi16(v, Bits);
}
inline TVector Add32(TVector a, TVector b) { return _mm_add_epi32(a, b); }
inline TVector Sub32(TVector a, TVector b) { return _mm_sub_epi32(a, b); }
// SSE2 multiplies only the even 32-bit lanes (into 64-bit products), so odd and even lanes go
// separately and their low halves are interleaved back.
inline TVector Mul32(TVector a, TVector b) {
  const TVector even = _mm_mul_epu32(a, b);
  const TVector odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, 0x08), _mm_shuffle_epi32(odd, 0x08));
}
template <int Bits>
TVector ShiftRight32(TVector v) {
  return _mm_srli_epi32(v, Bits);
}
template <int Bits>
TVector ShiftRightSigned32(TVector v) {
  return _mm_srai_epi32(v, Bits);
}
// Each 32-bit lane the sum of the products of its two signed 16-bit halves with b's.
inline TVector MulAddPairs16(TVector a, TVector b) { return _mm_madd_epi16(a, b); }
// All ones in every 16-bit lane where a equals b.
inline TVector Equal16(TVector a, TVector b) { return _mm_cmpeq_epi16(a, b); }
inline TVector Select(TVector mask, TVector ifSet, TVector ifClear) {
  return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}
// Each signed 32-bit lane held to 0...255. SSE2 has no 32-bit minimum or maximum: the lanes
// above 255 are replaced, then those below 0 masked away by their sign.
inline TVector ClampDwordsToBytes(TVector v) {
  const TVector byteMax = _mm_set1_epi32(255);
  const TVector held = Select(_mm_cmpgt_epi32(v, byteMax), byteMax, v);
  return _mm_andnot_si128(_mm_srai_epi32(held, 31), held);
}

// Within each 16-byte block: the lanes of the block's low (high) half of a and b, alternately.
inline TVector UnpackLow8(TVector a, TVector b) { return _mm_unpacklo_epi8(a, b); }
inline TVector UnpackHigh8(TVector a, TVector b) { return _mm_unpackhi_epi8(a, b); }
inline TVector UnpackLow16(TVector a, TVector b) { return _mm_unpacklo_epi16(a, b); }
inline TVector UnpackHigh16(TVector a, TVector b) { return _mm_unpackhi_epi16(a, b); }
// Within each 16-byte block: a's block, then b's, each 16-bit lane saturated to a signed byte.
inline TVector PackSigned16(TVector a, TVector b) { return _mm_packs_epi16(a, b); }

// Moves the whole register up by Bytes (a multiple of 8), shifting in zeros.
template <int Bytes>
TVector ShiftUpBytes(TVector v) {
  return _mm_slli_si128(v, Bytes);
}
// The 64-bit entries of v from its second on, then next's first: the entries one further along,
// where v and next follow each other in memory.
inline TVector NextEntries(TVector v, TVector next) {
  return _mm_castpd_si128(_mm_shuffle_pd(_mm_castsi128_pd(v), _mm_castsi128_pd(next), 1));
}
// The last ColumnBytes (8 or 16) repeated over the register.
template <int ColumnBytes>
TVector BroadcastLastColumn(TVector v) {
  if constexpr (ColumnBytes == 8)
    return _mm_unpackhi_epi64(v, v);
  else
    return v;
}

// The running sums of the 64-bit entries of v (four 16-bit lanes each), each plus carry, one
// entry repeated, which then gains v's total.
inline TVector RunningEntrySums16(TVector v, TVector& carry) {
  const TVector inRegister = _mm_add_epi16(v, _mm_slli_si128(v, 8));
  const TVector sums = _mm_add_epi16(inRegister, carry);
  carry = _mm_add_epi16(carry, _mm_unpackhi_epi64(inRegister, inRegister));
  return sums;
}
// Loads VectorBytes / 2 bytes, each into a 16-bit lane.
inline TVector LoadBytesAsWords(const std::uint8_t* p) {
  return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), Zero());
}
// The pixels of v (four bytes each) taken as pairs, the first pixel of each pair (pixels 0 and 2)
// or the second (1 and 3), one 64-bit entry per pixel, every channel widened into a 16-bit lane.
// Within each 16-byte block on the wider levels.
inline TVector LeftPixelsAsWords(TVector v) {
  return _mm_unpacklo_epi8(_mm_shuffle_epi32(v, 0xD8), Zero());
}
inline TVector RightPixelsAsWords(TVector v) {
  return _mm_unpackhi_epi8(_mm_shuffle_epi32(v, 0xD8), Zero());
}
// Picking: up to VectorBytes / 8 of the 64-bit entries of even and odd, by the indices that
// EncodePick wrote into picks, VectorBytes bytes: index e < VectorBytes / 8 names even's entry e,
// the others odd's entry e - VectorBytes / 8. The picks start as zeros, EncodePick writes each
// position once, and no picks name both even's and odd's entry e.
inline void EncodePick(std::uint8_t* picks, int position, int entry) {
  const std::int64_t index = entry;
  __builtin_memcpy(picks + 8 * position, &index, sizeof index);
}
inline TVector PickEntries(TVector even, TVector odd, const std::uint8_t* picks) {
  alignas(16) std::int64_t entries[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(entries), even);
  _mm_store_si128(reinterpret_cast<__m128i*>(entries + 2), odd);
  std::int64_t indices[2];
  __builtin_memcpy(indices, picks, sizeof indices);
  return _mm_set_epi64x(entries[indices[1]], entries[indices[0]]);
}
// Loads VectorBytes / 4 bytes, each into a 32-bit lane.
inline TVector LoadBytesAsDwords(const std::uint8_t* p) {
  std::int32_t bytes;
  __builtin_memcpy(&bytes, p, sizeof bytes);
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), Zero()), Zero());
}
// Loads VectorBytes / 2 bytes of 16-bit lanes, each into a 32-bit lane.
inline TVector LoadWordsAsDwords(const std::uint8_t* p) {
  return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), Zero());
}
// Stores the 16-bit lanes, all below 256, as VectorBytes / 2 bytes.
inline void StoreWordsAsBytes(std::uint8_t* p, TVector v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(v, v));
}
// Stores the 16-bit lanes of first, then of second, all below 256, as VectorBytes bytes.
inline void StoreWordsAsBytes(std::uint8_t* p, TVector first, TVector second) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(first, second));
}
// Stores the 32-bit lanes, all below 256, as VectorBytes / 4 bytes.
inline void StoreDwordsAsBytes(std::uint8_t* p, TVector v) {
  const TVector words = _mm_packs_epi32(v, v);
  const std::int32_t bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
  __builtin_memcpy(p, &bytes, sizeof bytes);
}
// Stores the 16-byte blocks of two registers interleaved: block 0 of first, then of second, then
// block 1 of each, and so on.
inline void StoreInterleavedBlocks(std::uint8_t* p, TVector first, TVector second) {
  auto* out = reinterpret_cast<__m128i*>(p);
  _mm_storeu_si128(out + 0, first);
  _mm_storeu_si128(out + 1, second);
}
// The 16-byte blocks at blocks + 4 * positions[k] of 32-bit lanes, block k into block k.
inline TVector LoadBlocks(const std::uint32_t* blocks, const std::int32_t* positions) {
  return Load(blocks + 4 * positions[0]);
}
// Stores the 16-byte blocks of four registers interleaved: block 0 of first, second, third and
// fourth, then block 1 of each, and so on.
// Put stores each register: Store, or StoreStreamed where p lies on a vector boundary.
template <auto Put = &Store>
inline void StoreInterleavedBlocks(std::uint8_t* p, TVector first, TVector second, TVector third,
                                   TVector fourth) {
  Put(p + 0 * VectorBytes, first);
  Put(p + 1 * VectorBytes, second);
  Put(p + 2 * VectorBytes, third);
  Put(p + 3 * VectorBytes, fourth);
}

// The sum of the block of columns [bounds[0], bounds[1]) of columnSums (four 16-bit lanes each),
// narrowWidth or one more columns wide and at most 4; every lane of it fits 16 bits. Widened to
// 32-bit lanes.
[[gnu::always_inline]] inline TVector SumNarrowBlock(const std::uint64_t* columnSums,
                                                     const std::int32_t* bounds,
                                                     std::int32_t narrowWidth) {
  const std::uint64_t* column = columnSums + bounds[0];
  // The column after the narrow width counts only for a wide block; it is read either way.
  const long long extra = -static_cast<long long>(bounds[1] - bounds[0] - narrowWidth);
  TVector sum =
      _mm_and_si128(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + narrowWidth)),
                    _mm_set1_epi64x(extra));
  for (std::int32_t c = 0; c < narrowWidth; ++c)
    sum = _mm_add_epi16(sum, _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + c)));
  return _mm_unpacklo_epi16(sum, Zero());
}
// The sums of the 2 * VectorBytes / 16 blocks from bounds[0] on, block k being the columns
// [bounds[k], bounds[k + 1]), VectorBytes / 16 blocks to a register.
[[gnu::always_inline]] inline void SumNarrowBlocks(const std::uint64_t* columnSums,
                                                   const std::int32_t* bounds,
                                                   std::int32_t narrowWidth, TVector (&sums)[2]) {
  sums[0] = SumNarrowBlock(columnSums, bounds, narrowWidth);
  sums[1] = SumNarrowBlock(columnSums, bounds + 1, narrowWidth);
}

// For the VectorBytes / 4 columns k from positions on: the pixel at row[positions[k]] into left
// and the one after it into right, every channel in a 16-bit lane, the first VectorBytes / 8
// columns in the first register of each. The window of those columns (when VectorBytes is 64)
// serves levels that fetch with permutes; this one fetches pair by pair.
[[gnu::always_inline]] inline void GatherPixelPairsAsWords(const std::uint32_t* row,
                                                           const std::int32_t* positions,
                                                           const TPairWindow&, TVector (&left)[2],
                                                           TVector (&right)[2]) {
#pragma GCC unroll 2
  for (int half = 0; half < 2; ++half) {
    const TVector first =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + positions[2 * half]));
    const TVector second =
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + positions[2 * half + 1]));
    // (left 0, left 1, right 0, right 1)
    const TVector pairs = _mm_unpacklo_epi32(first, second);
    left[half] = _mm_unpacklo_epi8(pairs, Zero());
    right[half] = _mm_unpackhi_epi8(pairs, Zero());
  }
}

}  // namespace quadrelle::fast_paths::sse2

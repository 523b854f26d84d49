/*
 * Basic helpers for pixel and index arithmetic: filling and moving runs of words, confining an
 * index to a range by clamping, wrapping or mirroring, arithmetic shifts, and a channel swap. The
 * two FillLongword variants store the same result and are meant to be interchangeable behind one
 * slot. The wrap tables collect the three ways of confining an index so that a caller can pick one
 * by number. Ranges include both ends, except that TestClip takes an exclusive Stop.
 */
#include "quadrelle/low_level.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace quadrelle {

void FillLongword_Plain(TColor32* X, std::int32_t Count, std::uint32_t Value) {
  for (std::int32_t i = 0; i < Count; ++i) X[i] = Value;
}

void FillLongword_MMX(TColor32* X, std::int32_t Count, std::uint32_t Value) {
  // Must come before the cast below, which would turn -1 into 4294967295.
  if (Count <= 0) return;
  auto remaining = static_cast<std::uint32_t>(Count);
  // An odd count leaves one word that no pair store can take.
  if ((remaining & 1u) != 0) {
    *X++ = Value;
    --remaining;
  }
  // The count is even from here on. A Count of 7 is written as one word, one store of four and one
  // of two.
  const __m128i pattern = _mm_set1_epi32(static_cast<int>(Value));
  for (; remaining >= 4; remaining -= 4, X += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(X), pattern);
  // Only 0 or 2 words can be left, and this store writes exactly two.
  if (remaining != 0) _mm_storel_epi64(reinterpret_cast<__m128i*>(X), pattern);
}

void MoveLongword(const TColor32* Src, TColor32* Dst, std::int32_t Count) {
  if (Count <= 0 || Src == Dst) return;
  // memmove keeps overlapping runs intact, so pixels can be shifted within one row.
  std::memmove(Dst, Src, static_cast<std::size_t>(Count) * sizeof(TColor32));
}

void FillWord(std::uint16_t* X, std::int32_t Count, std::uint32_t Value) {
  // Only the low 16 bits of Value are used.
  const auto word = static_cast<std::uint16_t>(Value);
  for (std::int32_t i = 0; i < Count; ++i) X[i] = word;
}

void MoveWord(const std::uint16_t* Src, std::uint16_t* Dst, std::int32_t Count) {
  if (Count <= 0 || Src == Dst) return;
  std::memmove(Dst, Src, static_cast<std::size_t>(Count) * sizeof(std::uint16_t));
}

// Hi is applied last and wins if the bounds are crossed: Constrain(5, 10, 3) gives 3, where the
// float overload returns Lo, 10.
std::int32_t Constrain(std::int32_t Value, std::int32_t Lo, std::int32_t Hi) {
  if (Lo > Value) Value = Lo;
  if (Hi < Value) Value = Hi;
  return Value;
}

float Constrain(float Value, float Lo, float Hi) {
  if (Value < Lo) return Lo;
  if (Value > Hi) return Hi;
  return Value;
}

// Accepts the bounds in either order; they are copies, so the caller's values are not swapped.
std::int32_t SwapConstrain(std::int32_t Value, std::int32_t C1, std::int32_t C2) {
  TestSwap(C1, C2);
  if (Value < C1) return C1;
  if (Value > C2) return C2;
  return Value;
}

std::int32_t Clamp(std::int32_t Value) {
  if (Value < 0) return 0;
  if (Value > 255) return 255;
  return Value;
}

std::int32_t Clamp(std::int32_t Value, std::int32_t Max) {
  if (Value > Max) return Max;
  if (Value < 0) return 0;
  return Value;
}

std::int32_t Clamp(std::int32_t Value, std::int32_t Min, std::int32_t Max) {
  return Constrain(Value, Min, Max);
}

void Swap(std::int32_t& A, std::int32_t& B) { std::swap(A, B); }

void TestSwap(std::int32_t& A, std::int32_t& B) {
  if (A > B) Swap(A, B);
}

bool TestClip(std::int32_t& A, std::int32_t& B, std::int32_t Size) {
  return TestClip(A, B, 0, Size);
}

// Orders A and B, then cuts them to the range from Start up to but not including Stop. A = 12, B =
// -3 with 0 and 10 becomes 0 and 9, result true. Both are changed even when the result is false,
// so use them only after true.
bool TestClip(std::int32_t& A, std::int32_t& B, std::int32_t Start, std::int32_t Stop) {
  TestSwap(A, B);
  if (A < Start) A = Start;
  // Stop - 1 in 64 bits: for Stop = -2^31 no index lies below it, so the answer is "nothing
  // left", and B, which cannot go lower, stays at -2^31 (below every A that Size clips to 0).
  std::int64_t last = B;
  if (B >= Stop) last = std::int64_t{Stop} - 1;
  B = static_cast<std::int32_t>(std::max<std::int64_t>(last, INT32_MIN));
  return last >= A;
}

// The wrap and mirror helpers compute in 64 bits so that periods and distances spanning the
// whole 32-bit range cannot overflow; every result lies inside the requested range again.

std::int32_t Wrap(std::int32_t Value, std::int32_t Max) {
  // Max itself is a valid result, hence the + 1. The remainder keeps the sign of Value: Wrap(-1,
  // 9) gets -1, then 9. Max must be at least 0.
  const std::int64_t period = std::int64_t{Max} + 1;
  std::int64_t result = Value % period;
  if (result < 0) result += period;
  return static_cast<std::int32_t>(result);
}

std::int32_t Wrap(std::int32_t Value, std::int32_t Min, std::int32_t Max) {
  const std::int64_t period = std::int64_t{Max} - Min + 1;
  // Counting back from Max keeps the result in range: Wrap(3, 5, 9) is 9 + (-6 % 5) = 8.
  if (Value < Min) return static_cast<std::int32_t>(Max + (std::int64_t{Value} - Max) % period);
  return static_cast<std::int32_t>(Min + (std::int64_t{Value} - Min) % period);
}

// Reflects without repeating the end: with Max = 9, 10 gives 8 and 11 gives 7. Max must be
// positive, since it is the divisor.
std::int32_t Mirror(std::int32_t Value, std::int32_t Max) {
  const std::int64_t distance = std::llabs(Value);
  const std::int64_t turns = distance / Max;
  const std::int64_t offset = distance % Max;
  return static_cast<std::int32_t>(turns % 2 != 0 ? Max - offset : offset);
}

// Unlike the overload above, this one repeats the ends: in 0..9, 10 gives 9 and -1 gives 0.
std::int32_t Mirror(std::int32_t Value, std::int32_t Min, std::int32_t Max) {
  const std::int64_t period = std::int64_t{Max} - Min + 1;
  const std::int64_t anchor = Value < Min ? Max : Min;
  const std::int64_t turns = (Value - anchor) / period;
  const std::int64_t position = (Value - anchor) % period + anchor;
  // turns is negative below Min, so an odd count can leave -1; the test is therefore against 0,
  // not 1.
  return static_cast<std::int32_t>(turns % 2 != 0 ? std::int64_t{Min} + Max - position : position);
}

// The order fixes the index of each mode: 0 clamps, 1 wraps, 2 mirrors. The element type selects
// the overload, so both tables must keep the same order.
const TWrapProc WRAP_PROCS[3] = {&Clamp, &Wrap, &Mirror};
const TWrapProcEx WRAP_PROCS_EX[3] = {&Clamp, &Wrap, &Mirror};

// These shifts round down, unlike division: -1 >> 4 is -1, while -1 / 16 is 0.
std::int32_t SAR_4(std::int32_t Value) { return Value >> 4; }
std::int32_t SAR_8(std::int32_t Value) { return Value >> 8; }
std::int32_t SAR_9(std::int32_t Value) { return Value >> 9; }
std::int32_t SAR_11(std::int32_t Value) { return Value >> 11; }
std::int32_t SAR_12(std::int32_t Value) { return Value >> 12; }
std::int32_t SAR_13(std::int32_t Value) { return Value >> 13; }
std::int32_t SAR_14(std::int32_t Value) { return Value >> 14; }
std::int32_t SAR_15(std::int32_t Value) { return Value >> 15; }
std::int32_t SAR_16(std::int32_t Value) { return Value >> 16; }

// Exchanges the lowest and third bytes and discards the incoming alpha: 0x80112233 becomes
// 0xFF332211.
TColor32 ColorSwap(std::uint32_t C) {
  const std::uint32_t red = C & 0xFFu;
  const std::uint32_t green = (C >> 8) & 0xFFu;
  const std::uint32_t blue = (C >> 16) & 0xFFu;
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

}  // namespace quadrelle

#pragma once

// 16.16 fixed-point and small integer helpers. Only FixedMul runs per pixel (block boundaries of
// the draft resampler), so it alone is inline.

#include <cstdint>

#include "quadrelle/rect.h"

namespace quadrelle {

// The full 64-bit product shifted right arithmetically, low 32 bits kept: products round toward
// minus infinity, so FixedMul(-1, 1) is -1.
inline TFixed FixedMul(TFixed A, TFixed B) {
  return static_cast<TFixed>((std::int64_t{A} * B) >> 16);
}

std::int32_t FixedFloor(TFixed A);
std::int32_t FixedCeil(TFixed A);
// Exact halves round down: 0.5 gives 0, 1.5 gives 1.
std::int32_t FixedRound(TFixed A);
// Rounds toward zero; B = 0 is outside the contract.
TFixed FixedDiv(TFixed A, TFixed B);
// 2^32 div V, the reciprocal; V = 0 is outside the contract.
TFixed OneOver(TFixed V);
TFixed FixedSqr(TFixed V);
// Square roots of V read as an unsigned 16.16 value, truncated: the low-precision root carries
// 8 fractional bits, the high-precision one all 16.
TFixed FixedSqrtLP(TFixed V);
TFixed FixedSqrtHP(TFixed V);
// Y + (X - Y) * W, W a 16.16 weight.
TFixed FixedCombine(TFixed W, TFixed X, TFixed Y);

// A * B / C rounded half away from zero, the product kept in 64 bits; -1 when the quotient's
// magnitude would not fit in a signed 32-bit number, and for C = 0.
std::int32_t MulDiv(std::int32_t A, std::int32_t B, std::int32_t C);

// True for 0 as well.
bool IsPowerOf2(std::int32_t Value);
// The highest power of two not above Value; 0 when Value < 1.
std::int32_t PrevPowerOf2(std::int32_t Value);
// 1 for Value <= 1, else the lowest power of two not below Value (Value up to 2^30).
std::int32_t NextPowerOf2(std::int32_t Value);
// The floor of the mean, without overflow.
std::int32_t Average(std::int32_t A, std::int32_t B);
std::int32_t Sign(std::int32_t Value);

void SinCos(float Theta, float& Sin, float& Cos);
void SinCos(float Theta, float Radius, float& Sin, float& Cos);
float Hypot(float X, float Y);

}  // namespace quadrelle

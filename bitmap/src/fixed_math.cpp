#include "quadrelle/fixed_math.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace quadrelle {

namespace {

// Digit-by-digit (bit-pair) square root, truncated.
std::uint64_t IntegerSqrt(std::uint64_t value) {
  std::uint64_t root = 0;
  std::uint64_t bit = std::uint64_t{1} << 62;
  while (bit > value) bit >>= 2;
  for (; bit != 0; bit >>= 2) {
    if (value >= root + bit) {
      value -= root + bit;
      root = (root >> 1) + bit;
    } else {
      root >>= 1;
    }
  }
  return root;
}

}  // namespace

// The rounding helpers add in 64 bits so that values near the top of the range round to 32,768
// instead of wrapping to a negative number.

std::int32_t FixedFloor(TFixed A) { return A >> 16; }

std::int32_t FixedCeil(TFixed A) {
  return static_cast<std::int32_t>((std::int64_t{A} + 0xFFFF) >> 16);
}

std::int32_t FixedRound(TFixed A) {
  return static_cast<std::int32_t>((std::int64_t{A} + 0x7FFF) >> 16);
}

TFixed FixedDiv(TFixed A, TFixed B) { return static_cast<TFixed>(std::int64_t{A} * FixedOne / B); }

TFixed OneOver(TFixed V) { return static_cast<TFixed>((std::int64_t{1} << 32) / V); }

TFixed FixedSqr(TFixed V) { return static_cast<TFixed>((std::int64_t{V} * V) >> 16); }

TFixed FixedSqrtLP(TFixed V) {
  return static_cast<TFixed>(IntegerSqrt(static_cast<std::uint32_t>(V)) << 8);
}

TFixed FixedSqrtHP(TFixed V) {
  return static_cast<TFixed>(IntegerSqrt(std::uint64_t{static_cast<std::uint32_t>(V)} << 16));
}

TFixed FixedCombine(TFixed W, TFixed X, TFixed Y) {
  return static_cast<TFixed>(Y + (((std::int64_t{X} - Y) * W) >> 16));
}

// Division in 64 bits cannot fault, so every quotient beyond the 32-bit range is caught here,
// including those between 2^31 and 2^32 that a 32-bit divide would have let wrap negative.
std::int32_t MulDiv(std::int32_t A, std::int32_t B, std::int32_t C) {
  const auto magnitude = [](std::int32_t value) {
    return static_cast<std::uint64_t>(std::llabs(value));
  };
  const std::uint64_t product = magnitude(A) * magnitude(B);
  const std::uint64_t divisor = magnitude(C);
  if (divisor == 0) return -1;
  std::uint64_t quotient = product / divisor;
  if (2 * (product % divisor) >= divisor) ++quotient;
  if (quotient > INT32_MAX) return -1;
  const auto result = static_cast<std::int32_t>(quotient);
  return (A ^ B ^ C) < 0 ? -result : result;
}

bool IsPowerOf2(std::int32_t Value) {
  const auto bits = static_cast<std::uint32_t>(Value);
  return (bits & (bits - 1)) == 0;
}

std::int32_t PrevPowerOf2(std::int32_t Value) {
  if (Value < 1) return 0;
  return static_cast<std::int32_t>(std::bit_floor(static_cast<std::uint32_t>(Value)));
}

std::int32_t NextPowerOf2(std::int32_t Value) {
  if (Value <= 1) return 1;
  return static_cast<std::int32_t>(std::bit_ceil(static_cast<std::uint32_t>(Value)));
}

std::int32_t Average(std::int32_t A, std::int32_t B) { return (A & B) + ((A ^ B) >> 1); }

std::int32_t Sign(std::int32_t Value) { return (Value > 0) - (Value < 0); }

void SinCos(float Theta, float& Sin, float& Cos) {
  Sin = std::sin(Theta);
  Cos = std::cos(Theta);
}

void SinCos(float Theta, float Radius, float& Sin, float& Cos) {
  SinCos(Theta, Sin, Cos);
  Sin *= Radius;
  Cos *= Radius;
}

float Hypot(float X, float Y) { return std::hypot(X, Y); }

}  // namespace quadrelle

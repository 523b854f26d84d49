#pragma once

#include <cstdint>

namespace quadrelle {

// 16.16 fixed point: the integer part lives in the high 16 bits.
using TFixed = std::int32_t;
inline constexpr TFixed FixedOne = 0x10000;

// Right and bottom are exclusive.
struct TRect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;

  constexpr std::int32_t Width() const { return Right - Left; }
  constexpr std::int32_t Height() const { return Bottom - Top; }
  friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

struct TFixedRect {
  TFixed Left = 0;
  TFixed Top = 0;
  TFixed Right = 0;
  TFixed Bottom = 0;
  friend constexpr bool operator==(const TFixedRect&, const TFixedRect&) = default;
};

constexpr TRect MakeRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  return {l, t, r, b};
}

// Edges that merely meet still count as intersecting (the result is then empty but true).
bool IntersectRect(TRect& dst, const TRect& r1, const TRect& r2);
bool IsRectEmpty(const TRect& r);
void OffsetRect(TRect& r, std::int32_t dx, std::int32_t dy);
void InflateRect(TRect& r, std::int32_t dx, std::int32_t dy);
bool EqualRect(const TRect& r1, const TRect& r2);
TFixedRect FixedRect(const TRect& r);

}  // namespace quadrelle

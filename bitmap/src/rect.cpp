#include "quadrelle/rect.h"

#include <algorithm>

namespace quadrelle {

bool IntersectRect(TRect& dst, const TRect& r1, const TRect& r2) {
  dst = {std::max(r1.Left, r2.Left), std::max(r1.Top, r2.Top), std::min(r1.Right, r2.Right),
         std::min(r1.Bottom, r2.Bottom)};
  if (dst.Right >= dst.Left && dst.Bottom >= dst.Top) return true;
  dst = {};
  return false;
}

bool IsRectEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

void OffsetRect(TRect& r, std::int32_t dx, std::int32_t dy) {
  r.Left += dx;
  r.Right += dx;
  r.Top += dy;
  r.Bottom += dy;
}

void InflateRect(TRect& r, std::int32_t dx, std::int32_t dy) {
  r.Left -= dx;
  r.Top -= dy;
  r.Right += dx;
  r.Bottom += dy;
}

bool EqualRect(const TRect& r1, const TRect& r2) { return r1 == r2; }

TFixedRect FixedRect(const TRect& r) {
  // Shifts of the two's complement bit pattern, so negative coordinates wrap exactly as the
  // 32-bit fixed-point format expects instead of being undefined.
  auto fixed = [](std::int32_t v) {
    return static_cast<TFixed>(static_cast<std::uint32_t>(v) << 16);
  };
  return {fixed(r.Left), fixed(r.Top), fixed(r.Right), fixed(r.Bottom)};
}

}  // namespace quadrelle

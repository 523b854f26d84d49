#pragma once

#include <cstdint>

namespace quadrelle {

// The shape of a picture's pixels on screen, width to height: 1:1 for square pixels, 16:11 for
// a PAL DVD's wide pictures.
struct TPixelAspect {
  std::int32_t Numerator = 1;
  std::int32_t Denominator = 1;
};

// The size the picture has on screen: one side stretched by the pixel aspect, the other kept,
// rounded to the nearest pixel, as video renderers show it. Square or meaningless aspects leave
// the size as it is.
struct TDisplayExtent {
  std::int32_t Width;
  std::int32_t Height;
};
TDisplayExtent DisplayExtent(std::int32_t width, std::int32_t height, TPixelAspect aspect);

}  // namespace quadrelle

#pragma once

#include <cstdint>

namespace quadrelle {

// The largest pictures the program accepts to show. Each decoded frame is copied whole into one
// bitmap and scaled three times over, and a file declares its picture size itself: a header
// claiming 20000 x 20000 would have the frame bitmap set aside 1.6 GB for a stream that never
// fills it. These bounds leave room for every real format (8K is 7680 x 4320).
inline constexpr std::int32_t kMaxVideoSide = 16384;
inline constexpr std::int64_t kMaxVideoPixels = std::int64_t{8192} * 8192;

constexpr bool IsShowableVideoSize(std::int64_t width, std::int64_t height) {
  return width > 0 && height > 0 && width <= kMaxVideoSide && height <= kMaxVideoSide &&
         width * height <= kMaxVideoPixels;
}

}  // namespace quadrelle

/*
 * Packs four 8-bit channels into one 32-bit pixel and takes them apart again by shifts, usable in
 * constant expressions.
 */
#pragma once

#include <cstdint>

namespace quadrelle {

// One pixel, 0xAARRGGBB; in memory the bytes run blue, green, red, alpha.
using TColor32 = std::uint32_t;

enum TColor32Component : std::uint8_t { ccBlue = 0, ccGreen = 1, ccRed = 2, ccAlpha = 3 };

inline constexpr TColor32 clBlack32 = 0xFF000000u;
inline constexpr TColor32 clWhite32 = 0xFFFFFFFFu;

constexpr TColor32 Color32(std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                           std::uint8_t alpha) {
  // Widened to unsigned before shifting, so an alpha of 128 or more never reaches a sign bit; red
  // 0x12, green 0x34, blue 0x56, alpha 0xFF give 0xFF123456.
  return std::uint32_t{alpha} << 24 | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

constexpr std::uint32_t RedComponent(TColor32 c) { return (c >> 16) & 0xFFu; }
constexpr std::uint32_t GreenComponent(TColor32 c) { return (c >> 8) & 0xFFu; }
constexpr std::uint32_t BlueComponent(TColor32 c) { return c & 0xFFu; }
constexpr std::uint32_t AlphaComponent(TColor32 c) { return c >> 24; }

}  // namespace quadrelle

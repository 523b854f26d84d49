#pragma once

// Scalar models of the blend kernels, written lane by lane straight from their definitions so
// that the two-lanes-per-word plain code and the vector code are each checked against
// something that shares none of their tricks.

#include <cstdint>

#include "quadrelle/color32.h"

namespace quadrelle::models {

constexpr std::uint32_t LaneOf(TColor32 C, int lane) { return (C >> (8 * lane)) & 0xFFu; }

template <class LaneFunction>
constexpr TColor32 MapLanes(TColor32 X, TColor32 Y, int laneCount, LaneFunction function) {
  TColor32 result = 0;
  for (int lane = 0; lane < laneCount; ++lane)
    result |= function(LaneOf(X, lane), LaneOf(Y, lane)) << (8 * lane);
  return result;
}

// Plain definition: each weighted half rounded on its own.
constexpr std::uint32_t PlainMixLane(std::uint32_t x, std::uint32_t y, std::uint32_t W) {
  return ((x * W + 128) >> 8) + ((y * (255 - W) + 128) >> 8);
}

// Vector definition: one rounding over weights that sum to 256.
constexpr std::uint32_t VectorMixLane(std::uint32_t x, std::uint32_t y, std::uint32_t W) {
  return (x * W + y * (256 - W) + 128) >> 8;
}

constexpr TColor32 PlainMix(TColor32 X, TColor32 Y, std::uint32_t W, int laneCount = 4) {
  return MapLanes(X, Y, laneCount,
                  [W](std::uint32_t x, std::uint32_t y) { return PlainMixLane(x, y, W); });
}

constexpr TColor32 VectorMix(TColor32 X, TColor32 Y, std::uint32_t W) {
  return MapLanes(X, Y, 4,
                  [W](std::uint32_t x, std::uint32_t y) { return VectorMixLane(x, y, W); });
}

constexpr std::uint32_t AlphaOf(TColor32 C) { return C >> 24; }
constexpr std::uint32_t MasterWeight(TColor32 F, std::uint32_t M) {
  return ((M + 1) * AlphaOf(F)) >> 8;
}
constexpr std::uint32_t LineMasterWeight(TColor32 F, std::uint32_t M) {
  return ((AlphaOf(F) + 1) * M) >> 8;
}

// Plain definitions.

constexpr TColor32 CombineRegPlain(TColor32 X, TColor32 Y, std::uint32_t W) {
  return W == 0 ? Y : W == 255 ? X : PlainMix(X, Y, W);
}

constexpr TColor32 BlendRegPlain(TColor32 F, TColor32 B) {
  const std::uint32_t A = AlphaOf(F);
  return A == 255 ? F : A == 0 ? B : PlainMix(F, B, A);
}

// Blue, green and red only: the alpha lane of the result is 0.
constexpr TColor32 BlendRegExPlain(TColor32 F, TColor32 B, std::uint32_t M) {
  const std::uint32_t W = MasterWeight(F, M);
  return W == 0 ? B : PlainMix(F, B, W, 3);
}

// Vector definitions.

constexpr TColor32 CombineRegMMX(TColor32 X, TColor32 Y, std::uint32_t W) {
  return VectorMix(X, Y, W);
}

constexpr TColor32 BlendRegMMX(TColor32 F, TColor32 B) { return VectorMix(F, B, AlphaOf(F)); }

constexpr TColor32 BlendRegExMMX(TColor32 F, TColor32 B, std::uint32_t M) {
  const std::uint32_t W = MasterWeight(F, M);
  return W == 0 ? B : VectorMix(F, B, W);
}

// The in-memory forms. Both definitions leave the destination alone at weight 0 and store the
// foreground exactly at weight 255, except that the master-alpha forms have no 255 shortcut.

constexpr void CombineMemPlain(TColor32 X, TColor32& Y, std::uint32_t W) {
  if (W != 0) Y = CombineRegPlain(X, Y, W);
}

constexpr void BlendMemPlain(TColor32 F, TColor32& B) {
  if (AlphaOf(F) != 0) B = BlendRegPlain(F, B);
}

constexpr void BlendMemExPlain(TColor32 F, TColor32& B, std::uint32_t M) {
  if (MasterWeight(F, M) != 0) B = BlendRegExPlain(F, B, M);
}

constexpr void CombineMemMMX(TColor32 X, TColor32& Y, std::uint32_t W) {
  if (W == 0) return;
  Y = W == 255 ? X : CombineRegMMX(X, Y, W);
}

constexpr void BlendMemMMX(TColor32 F, TColor32& B) {
  const std::uint32_t A = AlphaOf(F);
  if (A == 0) return;
  B = A == 255 ? F : BlendRegMMX(F, B);
}

constexpr void BlendMemExMMX(TColor32 F, TColor32& B, std::uint32_t M) {
  if (MasterWeight(F, M) != 0) B = BlendRegExMMX(F, B, M);
}

// One pixel of the vector BlendLineEx, whose weight is (A + 1) * M >> 8.
constexpr void BlendLineExPixelMMX(TColor32 F, TColor32& B, std::uint32_t M) {
  if (AlphaOf(F) == 0) return;
  const std::uint32_t W = LineMasterWeight(F, M);
  if (W == 0) return;
  B = VectorMix(F, B, W);
}

}  // namespace quadrelle::models

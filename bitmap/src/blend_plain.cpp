#include <cstdint>

#include "quadrelle/blend.h"

namespace quadrelle {

namespace {

// The plain definitions scale two lanes per 32-bit multiply: blue and red share one word,
// green and alpha the other. Each lane product plus its bias stays below 65,536, so the lanes
// never carry into each other.
constexpr std::uint32_t BlueRedLanes = 0x00FF00FFu;
constexpr std::uint32_t GreenAlphaLanes = 0xFF00FF00u;
constexpr std::uint32_t GreenLaneOnly = 0x0000FF00u;
constexpr std::uint32_t LaneBias = 0x00800080u;

// (lane * W + 128) >> 8 for blue and red, left in place.
constexpr std::uint32_t ScaleBlueRed(TColor32 C, std::uint32_t W) {
  return (((C & BlueRedLanes) * W + LaneBias) & GreenAlphaLanes) >> 8;
}

// (lane * W + 128) >> 8 for green and alpha, left in place; resultMask drops alpha when given
// GreenLaneOnly.
constexpr std::uint32_t ScaleGreenAlpha(TColor32 C, std::uint32_t W, std::uint32_t resultMask) {
  return (((C & GreenAlphaLanes) >> 8) * W + LaneBias) & resultMask;
}

// X weighted by W plus Y weighted by 255 - W, each half rounded on its own. No lane sum exceeds
// 255, so the word additions never carry between lanes.
constexpr TColor32 MixLanes(TColor32 X, TColor32 Y, std::uint32_t W, std::uint32_t greenAlphaMask) {
  const std::uint32_t V = 255 - W;
  return ScaleBlueRed(X, W) + ScaleGreenAlpha(X, W, greenAlphaMask) + ScaleBlueRed(Y, V) +
         ScaleGreenAlpha(Y, V, greenAlphaMask);
}

constexpr TColor32 MixAllLanes(TColor32 X, TColor32 Y, std::uint32_t W) {
  return MixLanes(X, Y, W, GreenAlphaLanes);
}

// The master-alpha blends leave alpha 0 in the plain definition.
constexpr TColor32 MixColourLanes(TColor32 X, TColor32 Y, std::uint32_t W) {
  return MixLanes(X, Y, W, GreenLaneOnly);
}

// The foreground's alpha scaled by the master alpha.
constexpr std::uint32_t MasterWeight(TColor32 F, std::uint32_t M) {
  return ((M + 1) * AlphaComponent(F)) >> 8;
}

}  // namespace

TColor32 CombineReg_Plain(TColor32 X, TColor32 Y, std::uint32_t W) {
  if (W == 0) return Y;
  if (W == 255) return X;
  return MixAllLanes(X, Y, W);
}

void CombineMem_Plain(TColor32 X, TColor32& Y, std::uint32_t W) {
  if (W == 0) return;
  Y = W == 255 ? X : MixAllLanes(X, Y, W);
}

void CombineLine_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t W) {
  for (std::int32_t i = 0; i < Count; ++i) CombineMem_Plain(Src[i], Dst[i], W);
}

TColor32 BlendReg_Plain(TColor32 F, TColor32 B) {
  const std::uint32_t A = AlphaComponent(F);
  if (A == 255) return F;
  if (A == 0) return B;
  return MixAllLanes(F, B, A);
}

void BlendMem_Plain(TColor32 F, TColor32& B) {
  if (AlphaComponent(F) == 0) return;
  B = BlendReg_Plain(F, B);
}

TColor32 BlendRegEx_Plain(TColor32 F, TColor32 B, std::uint32_t M) {
  const std::uint32_t W = MasterWeight(F, M);
  // An alpha of 0 always gives W = 0, so one test covers both early returns.
  if (W == 0) return B;
  return MixColourLanes(F, B, W);
}

void BlendMemEx_Plain(TColor32 F, TColor32& B, std::uint32_t M) {
  const std::uint32_t W = MasterWeight(F, M);
  if (W == 0) return;
  B = MixColourLanes(F, B, W);
}

void BlendLine_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count) {
  for (std::int32_t i = 0; i < Count; ++i) BlendMem_Plain(Src[i], Dst[i]);
}

void BlendLineEx_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t M) {
  for (std::int32_t i = 0; i < Count; ++i) BlendMemEx_Plain(Src[i], Dst[i], M);
}

}  // namespace quadrelle

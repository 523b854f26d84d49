// Transfers and resamplers on arbitrary bitmaps, rectangles, modes and bindings. Whatever the
// input, a transfer either raises one of the engine's exceptions or draws inside the
// destination; and the result must not depend on whether the row fast paths are on.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "quadrelle/bitmap.h"
#include "quadrelle_internal/fast_paths.h"

namespace {

using namespace quadrelle;

struct Case {
  std::int32_t srcWidth, srcHeight, dstWidth, dstHeight;
  TRect dstRect, srcRect, clip;
  std::int32_t dstX, dstY;
  TDrawMode drawMode;
  TCombineMode combineMode;
  std::uint32_t masterAlpha;
  TColor32 outerColor;
  TStretchFilter filter;
  bool block;
  bool mmx;
  std::uint32_t seed;
};

TRect TakeRect(fuzz::FuzzInput& input) {
  const std::int32_t left = input.TakeInRange(-20, 80), top = input.TakeInRange(-20, 80);
  return {left, top, left + input.TakeInRange(-4, 90), top + input.TakeInRange(-4, 90)};
}

Case TakeCase(fuzz::FuzzInput& input) {
  Case c{};
  c.srcWidth = input.TakeInRange(0, 48);
  c.srcHeight = input.TakeInRange(0, 48);
  c.dstWidth = input.TakeInRange(0, 64);
  c.dstHeight = input.TakeInRange(0, 64);
  c.dstRect = TakeRect(input);
  c.srcRect = TakeRect(input);
  c.clip = TakeRect(input);
  c.dstX = input.TakeInRange(-60, 60);
  c.dstY = input.TakeInRange(-60, 60);
  c.drawMode = static_cast<TDrawMode>(input.TakeInRange(0, 3));
  c.combineMode = static_cast<TCombineMode>(input.TakeInRange(0, 1));
  c.masterAlpha = static_cast<std::uint32_t>(input.TakeInRange(0, 300));
  c.outerColor = input.Take<std::uint32_t>();
  c.filter = static_cast<TStretchFilter>(input.TakeInRange(0, 6));
  c.block = input.TakeBool();
  c.mmx = input.TakeBool();
  c.seed = input.Take<std::uint32_t>();
  return c;
}

void Fill(TBitmap32& bitmap, std::uint32_t seed) {
  for (std::int32_t i = 0; i < bitmap.Width() * bitmap.Height(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    bitmap.Bits()[i] = seed;
  }
}

// A custom combine whose result depends on every one of its inputs.
void SwapCombine(void*, TColor32 F, TColor32& B, TColor32 M) {
  B = (F ^ (B << 8) ^ M) + 0x01010101u;
}

std::vector<TColor32> Draw(const Case& c) {
  TBitmap32 src, dst;
  src.SetSize(c.srcWidth, c.srcHeight);
  dst.SetSize(c.dstWidth, c.dstHeight);
  Fill(src, c.seed);
  Fill(dst, ~c.seed);
  src.SetDrawMode(c.drawMode);
  src.SetCombineMode(c.combineMode);
  src.SetMasterAlpha(c.masterAlpha);
  src.OuterColor = c.outerColor;
  src.SetStretchFilter(c.filter);
  if (c.seed & 1u) src.OnPixelCombine = TPixelCombineEvent::Bind(nullptr, &SwapCombine);
  dst.SetClipRect(c.clip);
  try {
    if (c.block)
      src.DrawTo(&dst, c.dstX, c.dstY, c.srcRect);
    else
      src.DrawTo(&dst, c.dstRect, c.srcRect);
  } catch (const Exception&) {
  }
  return {dst.Bits(), dst.Bits() + dst.Width() * dst.Height()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = (StartupEngine(), true);
  static_cast<void>(started);

  fuzz::FuzzInput input(data, size);
  const Case c = TakeCase(input);
  TProcessorFeatures features = TProcessorFeatures::Detect();
  // The plain kernels keep the processor's fast paths, which then stand in for them.
  if (!c.mmx)
    features.MMX = features.EMMX = features.SSE = features.ThreeDNow = features.ThreeDNowExt =
        false;

  BindKernels(MaskedToFastPathLevel(features, fpNone));
  const std::vector<TColor32> reference = Draw(c);
  BindKernels(features);
  const std::vector<TColor32> fast = Draw(c);
  if (reference != fast) __builtin_trap();
  return 0;
}

#pragma once

// Internal to the transfers and resamplers: how a produced colour reaches a destination pixel.

#include "quadrelle/bitmap32.h"
#include "quadrelle/color32.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/modes.h"

namespace quadrelle {

// A custom draw without a callback has nothing to call, so it draws as opaque everywhere.
inline TDrawMode SettledDrawMode(TDrawMode drawMode, const TPixelCombineEvent& combineCallback) {
  return drawMode == dmCustom && !combineCallback ? dmOpaque : drawMode;
}

// Whether a draw may go a whole row at a time: an opaque one into another bitmap than its
// source. A draw into its own source must read each source pixel just before writing its own.
inline bool WholeRowsAllowed(const TBitmap32& dst, const TBitmap32& src, TDrawMode drawMode,
                             const TPixelCombineEvent& combineCallback) {
  return SettledDrawMode(drawMode, combineCallback) == dmOpaque && &src != &dst;
}

// Writes produced colours by draw mode. Everything the mode needs (the settled mode, the blend
// routine of the source's combine mode, master alpha, outer colour) is read once per call.
class TPixelWriter {
 public:
  TPixelWriter(const TBitmap32& src, TDrawMode drawMode, const TPixelCombineEvent& combineCallback)
      : drawMode_(SettledDrawMode(drawMode, combineCallback)),
        blendMemEx_(BLEND_MEM_EX[src.CombineMode()]),
        masterAlpha_(src.MasterAlpha()),
        outerColor_(src.OuterColor),
        combineCallback_(combineCallback) {}

  void operator()(TColor32 color, TColor32& pixel) const {
    switch (drawMode_) {
      case dmOpaque: pixel = color; break;
      case dmBlend: blendMemEx_(color, pixel, masterAlpha_); break;
      case dmTransparent:
        if (color != outerColor_) pixel = color;
        break;
      case dmCustom: combineCallback_(color, pixel, masterAlpha_); break;
    }
  }

 private:
  TDrawMode drawMode_;
  TBlendMemEx blendMemEx_;
  std::uint32_t masterAlpha_;
  TColor32 outerColor_;
  TPixelCombineEvent combineCallback_;
};

}  // namespace quadrelle

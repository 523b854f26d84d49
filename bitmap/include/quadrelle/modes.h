#pragma once

#include <cstdint>

#include "quadrelle/color32.h"
#include "quadrelle/event.h"
#include "quadrelle/persistent.h"
#include "quadrelle/rect.h"

namespace quadrelle {

enum TDrawMode : std::uint8_t { dmOpaque, dmBlend, dmCustom, dmTransparent };
enum TCombineMode : std::uint8_t { cmBlend, cmMerge };
enum TWrapMode : std::uint8_t { wmClamp, wmRepeat, wmMirror };
enum TStretchFilter : std::uint8_t {
  sfNearest,
  sfDraft,
  sfLinear,
  sfCosine,
  sfSpline,
  sfLanczos,
  sfMitchell
};

// Per-pixel callback of the custom draw mode: F the new colour, B the destination pixel
// (updated in place), M the source's master alpha.
using TPixelCombineEvent = TEvent<TColor32 /*F*/, TColor32& /*B*/, TColor32 /*M*/>;

// Info 0x80000000 marks Area as one whole rectangle; every caller in the engine passes it.
using TAreaChangedEvent =
    TEvent<TPersistent* /*Sender*/, const TRect& /*Area*/, std::uint32_t /*Info*/>;
inline constexpr std::uint32_t AREAINFO_RECT = 0x80000000u;

}  // namespace quadrelle

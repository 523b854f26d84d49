#pragma once

#include <cstdint>

namespace quadrelle {

// What the graph tells the components attached to it, always on the window thread.
// ceActive carries a parameter: 1 when the graph has been built, 0 before it is released.
enum TControlEvent : std::uint8_t {
  cePlay,
  cePause,
  ceStop,
  ceFileRendering,
  ceFileRendered,
  ceActive
};

}  // namespace quadrelle

#pragma once

#include <cstdint>

namespace quadrelle {

// The place a filter component takes when the graph renders a file:
// file -> splitter -> video decoder -> frame tap -> video renderer.
enum TFilterRole : std::uint8_t { frSplitter, frVideoDecoder, frFrameTap, frVideoRenderer };

}  // namespace quadrelle

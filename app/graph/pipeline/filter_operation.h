#pragma once

#include <cstdint>

namespace quadrelle {

// The steps a filter component takes as the graph adds its element and removes it again:
// foAdding makes the element, foAdded configures it inside the graph, foRemoving quiets it
// while it is still in the graph, foRemoved lets it go.
enum TFilterOperation : std::uint8_t { foAdding, foAdded, foRemoving, foRemoved };

}  // namespace quadrelle

/*
 * Lets components that need no bus messages leave GraphMessage out.
 */
#include "app/graph/pipeline/graph_component.h"

namespace quadrelle {

void TGraphComponent::GraphMessage(GstMessage&) {}

}  // namespace quadrelle

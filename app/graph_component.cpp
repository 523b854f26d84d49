/*
 * Moves a component between graphs, making it leave the old one before the new one takes it.
 */
#include "app/graph_component.h"

#include "app/filter_graph.h"

namespace quadrelle {

void TGraphComponent::SetFilterGraph(TFilterGraph* graph) {
  if (graph == filterGraph_) return;
  if (filterGraph_) filterGraph_->Detach(*this);
  if (graph) graph->Attach(*this);
}

void TGraphComponent::GraphMessage(GstMessage&) {}

}  // namespace quadrelle

#pragma once

#include <gst/gst.h>

#include "app/graph/pipeline/control_event.h"

namespace quadrelle {

class TFilterGraph;

// Anything that attaches to a filter graph (TFilterGraph::Attach) to hear about it. Everything
// here runs on the window thread. A concrete component detaches in its own destructor
// (DetachFromGraph), while its overrides can still answer the graph.
class TGraphComponent {
 public:
  TGraphComponent(const TGraphComponent&) = delete;
  TGraphComponent& operator=(const TGraphComponent&) = delete;

  // The graph the component is attached to; null when none.
  TFilterGraph* FilterGraph() const { return filterGraph_; }
  // Told by the graph as it attaches the component (the graph) or lets it go (null).
  void SetAttachedGraph(TFilterGraph* graph) { filterGraph_ = graph; }

  virtual void ControlEvent(TControlEvent event, int param) = 0;
  // Each message of the graph's bus reaches every attached component before the graph
  // handles it itself.
  virtual void GraphMessage(GstMessage& message);

 protected:
  TGraphComponent() = default;
  ~TGraphComponent() = default;

 private:
  TFilterGraph* filterGraph_ = nullptr;
};

}  // namespace quadrelle

#pragma once

#include <gst/gst.h>

#include "app/control_event.h"

namespace quadrelle {

class TFilterGraph;

// Anything that attaches to a filter graph to hear about it. Everything here runs on the
// window thread. A concrete component detaches in its own destructor (SetFilterGraph(nullptr)),
// while its overrides can still answer the graph.
class TGraphComponent {
 public:
  TGraphComponent(const TGraphComponent&) = delete;
  TGraphComponent& operator=(const TGraphComponent&) = delete;

  TFilterGraph* FilterGraph() const { return filterGraph_; }
  // Leaves the current graph, if any, and attaches to the new one, if any.
  void SetFilterGraph(TFilterGraph* graph);

  virtual void ControlEvent(TControlEvent event, int param) = 0;
  // Each message of the graph's bus reaches every attached component before the graph
  // handles it itself.
  virtual void GraphMessage(GstMessage& message);

 protected:
  TGraphComponent() = default;
  ~TGraphComponent() = default;

 private:
  friend class TFilterGraph;
  TFilterGraph* filterGraph_ = nullptr;
};

}  // namespace quadrelle

#pragma once

#include <gst/gst.h>

#include "app/graph/pipeline/filter_operation.h"
#include "app/graph/pipeline/filter_role.h"
#include "app/graph/pipeline/graph_component.h"

namespace quadrelle {

// A component that puts an element of its own into the graph while the graph is active.
// The graph calls NotifyFilter in the order foAdding, (adds Element(), which carries the
// component's name), foAdded on activation, and foRemoving, (removes it), foRemoved on
// deactivation.
class TFilterComponent : public TGraphComponent {
 public:
  virtual void NotifyFilter(TFilterOperation operation) = 0;
  // The element between foAdding and foRemoved; null otherwise, or if the component stands
  // for no element at all.
  virtual GstElement* Element() const = 0;
  virtual TFilterRole Role() const = 0;

 protected:
  ~TFilterComponent() = default;
};

}  // namespace quadrelle

/*
 * Holds one element from foAdding to foRemoved, chosen by the base filter set at that moment.
 */
#include "app/graph/pipeline/filter.h"

#include <utility>

#include "app/graph/pipeline/element_factory.h"
#include "app/graph/pipeline/filter_graph.h"

namespace quadrelle {

TFilter::TFilter(std::string name) : name_(std::move(name)) {}

// Detaching in this destructor lets an active graph still call NotifyFilter and take the element
// out before element_ is destroyed.
TFilter::~TFilter() { DetachFromGraph(*this); }

void TFilter::NotifyFilter(TFilterOperation operation) {
  switch (operation) {
    case foAdding:
      // With bfNone element_ stays null, and the graph adds nothing.
      if (baseFilter_ != bfNone)
        element_ =
            MakeElement(baseFilter_ == bfAviSplitter ? kAviDemux : kDecodeBin, name_.c_str());
      break;
    case foRemoved: element_.Reset(); break;
    case foAdded:
    case foRemoving: break;
  }
}

void TFilter::ControlEvent(TControlEvent, int) {}

}  // namespace quadrelle

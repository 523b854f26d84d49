#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/graph/pipeline/filter_graph.h"

namespace quadrelle::testing {

// The messages of the errors a graph raises while its movie plays, caught on its hook for as
// long as this lives.
class TGraphErrorCatcher {
 public:
  explicit TGraphErrorCatcher(TFilterGraph& graph) : graph_(graph) {
    graph_.OnGraphError = TFilterGraph::TGraphErrorEvent::Bind<&TGraphErrorCatcher::Catch>(this);
  }
  ~TGraphErrorCatcher() { graph_.OnGraphError = {}; }
  TGraphErrorCatcher(const TGraphErrorCatcher&) = delete;
  TGraphErrorCatcher& operator=(const TGraphErrorCatcher&) = delete;

  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  void Catch(TFilterGraph*, const EDirectShowException& error) {
    messages_.push_back(error.what());
  }

  TFilterGraph& graph_;
  std::vector<std::string> messages_;
};

// The error of the given class that the action raised; nothing when it raised none.
template <class TError, class TAction>
std::optional<TError> RaisedBy(TAction&& action) {
  try {
    std::forward<TAction>(action)();
  } catch (const TError& error) {
    return error;
  }
  return std::nullopt;
}

}  // namespace quadrelle::testing

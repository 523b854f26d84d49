/*
 * Defines the graph's debug category and registers it once per process, however many graphs are
 * constructed.
 */
#include "app/graph/pipeline/graph_debug.h"

#include <mutex>

namespace quadrelle {

GST_DEBUG_CATEGORY(quadrelle_graph_debug);

void RegisterGraphDebugCategory() {
  static std::once_flag registered;
  // Threads arriving together wait here until the category is ready.
  std::call_once(registered, [] {
    GST_DEBUG_CATEGORY_INIT(quadrelle_graph_debug, "quadrelle-graph", 0,
                            "Quadrelle's playback graph");
  });
}

}  // namespace quadrelle

/*
 * Builds a name from a pipeline's address and this process's id, then has GStreamer write the
 * pipeline's dot graph under it.
 */
#include "app/graph/pipeline/graph_dump.h"

#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "media/gst_cast.h"

namespace quadrelle {

std::string GraphDumpName(const void* graph, long processId) {
  // With 64-bit pointers and longs the longest name takes 12 + 16 + 5 + 16 characters plus the
  // terminator, 50 bytes.
  char name[64];
  std::snprintf(name, sizeof name, "FilterGraph %0*" PRIXPTR " pid %lX",
                static_cast<int>(sizeof(void*) * 2), reinterpret_cast<std::uintptr_t>(graph),
                static_cast<unsigned long>(processId));
  return name;
}

void DumpGraph(GstElement* pipeline) {
  GST_DEBUG_BIN_TO_DOT_FILE(GstSafeCast<GstBin>(pipeline), GST_DEBUG_GRAPH_SHOW_ALL,
                            GraphDumpName(pipeline, static_cast<long>(getpid())).c_str());
}

}  // namespace quadrelle

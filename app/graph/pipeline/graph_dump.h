#pragma once

#include <gst/gst.h>

#include <string>

namespace quadrelle {

// "FilterGraph <address> pid <pid>": the graph's address as upper-case hexadecimal of the
// pointer's full width, the process id in upper-case hexadecimal.
std::string GraphDumpName(const void* graph, long processId);

// Writes the graph's current shape for outside inspection tools, as
// $GST_DEBUG_DUMP_DOT_DIR/<GraphDumpName>.dot; nothing when that variable was not set when
// GStreamer started. Each dump replaces the previous one, so the file shows the graph as it
// last was.
void DumpGraph(GstElement* pipeline);

}  // namespace quadrelle

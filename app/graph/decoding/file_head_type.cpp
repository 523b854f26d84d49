/*
 * Reads up to 64 KiB from the start of a file and has GStreamer's type finders name its content.
 */
#include "app/graph/decoding/file_head_type.h"

#include <gst/base/gsttypefindhelper.h>

#include <fstream>
#include <vector>

namespace quadrelle {

namespace {

// Enough for every container's signature, MPEG-TS's run of packets included.
constexpr std::size_t kSniffBytes = 64 * 1024;

}  // namespace

TGstCapsHandle TypeOfFileHead(const char* location) {
  std::vector<guint8> head(kSniffBytes);
  std::ifstream file(location, std::ios::binary);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  // A file shorter than the buffer puts the stream in a failed state, but gcount() still tells how
  // many bytes arrived.
  const auto read = static_cast<gsize>(file.gcount());
  if (read == 0) return {};
  GstCaps* type = gst_type_find_helper_for_data(nullptr, head.data(), read, nullptr);
  return TGstCapsHandle(type ? type : gst_caps_new_empty(), rmHasRef);
}

}  // namespace quadrelle

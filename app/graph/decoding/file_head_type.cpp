#include "app/graph/decoding/file_head_type.h"

#include <fcntl.h>
#include <gst/base/gsttypefindhelper.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace quadrelle {

namespace {

// Enough for every container's signature, MPEG-TS's run of packets included.
constexpr std::size_t kSniffBytes = 64 * 1024;

// Up to the buffer's size, fewer only at the end of the file or on an error.
std::size_t ReadUpTo(int descriptor, std::vector<guint8>& buffer) {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = read(descriptor, buffer.data() + filled, buffer.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  return filled;
}

}  // namespace

TGstCapsHandle TypeOfFileHead(const char* location) {
  // Opened without waiting and read only when regular, so that a named pipe or a device put in
  // the file's place after it was looked at cannot hold the caller either.
  const int descriptor = open(location, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return {};
  std::vector<guint8> head(kSniffBytes);
  struct stat status {};
  const std::size_t read =
      fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? ReadUpTo(descriptor, head) : 0;
  close(descriptor);
  if (read == 0) return {};
  GstCaps* type = gst_type_find_helper_for_data(nullptr, head.data(), read, nullptr);
  return TGstCapsHandle(type ? type : gst_caps_new_empty(), rmHasRef);
}

}  // namespace quadrelle

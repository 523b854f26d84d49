/*
 * Holds a GObject reference and a handler id as one movable value: a set instance means one
 * reference still to give back, moves empty their source, and assignment and destruction both
 * release through Disconnect.
 */
#include "media/gst_signal_connection.h"

#include <utility>

namespace quadrelle {

TSignalConnection::TSignalConnection(gpointer instance, const char* signal, GCallback callback,
                                     gpointer data)
    : instance_(static_cast<GObject*>(g_object_ref(instance))),
      handlerId_(g_signal_connect(instance, signal, callback, data)) {}

TSignalConnection::TSignalConnection(TSignalConnection&& other) noexcept
    : instance_(std::exchange(other.instance_, nullptr)),
      handlerId_(std::exchange(other.handlerId_, 0)) {}

TSignalConnection& TSignalConnection::operator=(TSignalConnection&& other) noexcept {
  // Without this check a self-move would disconnect the handler it should keep.
  if (this != &other) {
    Disconnect();
    instance_ = std::exchange(other.instance_, nullptr);
    handlerId_ = std::exchange(other.handlerId_, 0);
  }
  return *this;
}

TSignalConnection::~TSignalConnection() { Disconnect(); }

void TSignalConnection::Disconnect() {
  if (!instance_) return;
  // A connect that failed left id 0 but still took a reference, so the unref below runs either
  // way.
  if (handlerId_ != 0) g_signal_handler_disconnect(instance_, handlerId_);
  g_object_unref(std::exchange(instance_, nullptr));
  handlerId_ = 0;
}

}  // namespace quadrelle

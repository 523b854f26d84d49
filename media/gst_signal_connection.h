#pragma once

#include <glib-object.h>

namespace quadrelle {

// One GObject signal connection that is disconnected when the owner goes. It keeps the
// instance alive, so the disconnection always finds it. Disconnecting does not wait for an
// emission in progress on another thread: owners stop the streaming threads first.
class TSignalConnection {
 public:
  TSignalConnection() = default;
  TSignalConnection(gpointer instance, const char* signal, GCallback callback, gpointer data);
  TSignalConnection(TSignalConnection&& other) noexcept;
  TSignalConnection& operator=(TSignalConnection&& other) noexcept;
  TSignalConnection(const TSignalConnection&) = delete;
  TSignalConnection& operator=(const TSignalConnection&) = delete;
  ~TSignalConnection();

  void Disconnect();

 private:
  GObject* instance_ = nullptr;
  gulong handlerId_ = 0;
};

}  // namespace quadrelle

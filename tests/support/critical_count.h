#pragma once

#include <glib.h>

#include <atomic>
#include <string>

namespace quadrelle::testing {

// Counts the criticals logged in one domain ("GStreamer-Video": a frame mapped with a layout
// its buffer does not have is one) for as long as it lives, from any thread.
class TCriticalCount {
 public:
  explicit TCriticalCount(std::string domain)
      : domain_(std::move(domain)),
        handler_(g_log_set_handler(domain_.c_str(), G_LOG_LEVEL_CRITICAL, Count, &count_)) {}
  ~TCriticalCount() { g_log_remove_handler(domain_.c_str(), handler_); }
  TCriticalCount(const TCriticalCount&) = delete;
  TCriticalCount& operator=(const TCriticalCount&) = delete;

  int Count() const { return count_.load(); }

 private:
  static void Count(const gchar*, GLogLevelFlags, const gchar*, gpointer count) {
    static_cast<std::atomic<int>*>(count)->fetch_add(1);
  }

  std::string domain_;
  std::atomic<int> count_{0};
  guint handler_;
};

}  // namespace quadrelle::testing

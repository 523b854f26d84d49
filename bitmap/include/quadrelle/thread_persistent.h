#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "quadrelle/notifiable_persistent.h"

namespace quadrelle {

// A re-entrant lock for objects shared between threads. The lock counter counts the threads
// that hold or wait for the lock.
class TThreadPersistent : public TNotifiablePersistent {
 public:
  void Lock();
  void Unlock();
  std::int32_t LockCount() const { return lockCount_.load(); }

 private:
  std::recursive_mutex lock_;
  std::atomic<std::int32_t> lockCount_{0};
};

}  // namespace quadrelle

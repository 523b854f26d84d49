#pragma once

#include "quadrelle/bitmap32.h"

namespace quadrelle {

// Lets std::lock_guard (or any standard lock owner) hold a bitmap's own lock, so every way out
// of a scope releases it.
class TBitmapLock {
 public:
  explicit TBitmapLock(TBitmap32& bitmap) : bitmap_(bitmap) {}
  void lock() { bitmap_.Lock(); }
  void unlock() { bitmap_.Unlock(); }

 private:
  TBitmap32& bitmap_;
};

}  // namespace quadrelle

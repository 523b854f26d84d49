#pragma once

namespace quadrelle {

// Anything that accepts a repaint request. Invalidate may be called from any thread: it only
// marks the target out of date and queues a repaint; it neither draws nor waits.
class TRepaintTarget {
 public:
  virtual void Invalidate() = 0;

 protected:
  ~TRepaintTarget() = default;
};

}  // namespace quadrelle

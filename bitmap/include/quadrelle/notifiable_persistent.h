#pragma once

#include <cstdint>

#include "quadrelle/persistent.h"

namespace quadrelle {

// Change notification with nesting: Changed reaches OnChange only while no update is open.
// Changes made inside BeginUpdate/EndUpdate are dropped, not replayed at EndUpdate.
class TNotifiablePersistent : public TPersistent {
 public:
  virtual void Changed();
  virtual void BeginUpdate();
  virtual void EndUpdate();

  std::int32_t UpdateCount() const { return updateCount_; }

  TNotifyEvent OnChange;

 protected:
  std::int32_t updateCount_ = 0;
};

}  // namespace quadrelle

#pragma once

#include <cstdint>

#include "quadrelle/event.h"

namespace quadrelle {

// Root of the engine's object tree. Objects are created from class references (registries
// look them up by name), so every class reports its own name.
class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  virtual const char* ClassName() const = 0;
};

using TNotifyEvent = TEvent<TPersistent* /*Sender*/>;

}  // namespace quadrelle

#pragma once

// Internal to the transfers and resamplers.

#include "quadrelle/kernel_slots.h"

namespace quadrelle {

// Ends the batch of kernel calls on every way out of a scope, exceptions included.
class TEmmsOnExit {
 public:
  TEmmsOnExit() = default;
  TEmmsOnExit(const TEmmsOnExit&) = delete;
  TEmmsOnExit& operator=(const TEmmsOnExit&) = delete;
  ~TEmmsOnExit() { EMMS(); }
};

}  // namespace quadrelle

#pragma once

#include <functional>

namespace quadrelle::testing {

// Runs the window thread's event loop until the condition holds or the time runs out; returns
// the condition's final value.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

}  // namespace quadrelle::testing

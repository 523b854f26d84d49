/*
 * Copies the list under the lock, so ReleaseView can erase from the original while a caller walks
 * its copy.
 */
#include "gst/views_state.h"

namespace quadrelle {

std::vector<TGstPadHandle> Views(TViewsState& state) {
  const std::lock_guard guard(state.Lock);
  return state.Views;
}

}  // namespace quadrelle

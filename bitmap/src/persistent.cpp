/*
 * Change notification, locking and resizing for the persistent classes. A real size change in a
 * map stores the new size, then runs Changed and Resized, so handlers see the new dimensions.
 */
#include "quadrelle/custom_map.h"
#include "quadrelle/exceptions.h"
#include "quadrelle/notifiable_persistent.h"
#include "quadrelle/thread_persistent.h"

#include <string>

namespace quadrelle {

void TNotifiablePersistent::Changed() {
  if (updateCount_ == 0 && OnChange) OnChange(this);
}

void TNotifiablePersistent::BeginUpdate() { ++updateCount_; }

// Only lowers the count. A Changed call made while it was above zero is not replayed, so call
// Changed afterwards to notify.
void TNotifiablePersistent::EndUpdate() {
  if (updateCount_ <= 0) throw EAssertionFailed("Unpaired TThreadPersistent.EndUpdate");
  --updateCount_;
}

void TThreadPersistent::Lock() {
  // Counted before waiting, so lockCount_ includes threads still blocked on the lock.
  lockCount_.fetch_add(1);
  lock_.lock();
}

void TThreadPersistent::Unlock() {
  lock_.unlock();
  lockCount_.fetch_sub(1);
}

bool TCustomMap::SetSize(std::int32_t newWidth, std::int32_t newHeight) {
  if (newWidth < 0) newWidth = 0;
  if (newHeight < 0) newHeight = 0;
  if (newWidth == width_ && newHeight == height_) return false;
  // Passes the fields by reference for ChangeSize to overwrite.
  ChangeSize(width_, height_, newWidth, newHeight);
  Changed();
  Resized();
  return true;
}

bool TCustomMap::SetSizeFrom(const TPersistent* source) {
  if (source == nullptr) return SetSize(0, 0);
  if (const auto* map = dynamic_cast<const TCustomMap*>(source))
    return SetSize(map->Width(), map->Height());
  throw Exception(std::string("Can't set size from '") + source->ClassName() + "'");
}

void TCustomMap::ChangeSize(std::int32_t& width, std::int32_t& height, std::int32_t newWidth,
                            std::int32_t newHeight) {
  width = newWidth;
  height = newHeight;
}

// Ignores updateCount_, so OnResize also runs inside an update.
void TCustomMap::Resized() {
  if (OnResize) OnResize(this);
}

}  // namespace quadrelle

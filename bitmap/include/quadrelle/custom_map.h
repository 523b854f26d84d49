#pragma once

#include <cstdint>

#include "quadrelle/thread_persistent.h"

namespace quadrelle {

// A two-dimensional size that derived classes back with storage.
class TCustomMap : public TThreadPersistent {
 public:
  std::int32_t Width() const { return width_; }
  std::int32_t Height() const { return height_; }

  // True when the size changed. Negative sizes are taken as 0.
  bool SetSize(std::int32_t newWidth, std::int32_t newHeight);
  bool SetWidth(std::int32_t w) { return SetSize(w, height_); }
  bool SetHeight(std::int32_t h) { return SetSize(width_, h); }
  // A map source copies its size, none gives 0 x 0; any other object raises.
  bool SetSizeFrom(const TPersistent* source);

  virtual void Delete() { SetSize(0, 0); }
  virtual bool Empty() const { return width_ == 0 || height_ == 0; }

  TNotifyEvent OnResize;

 protected:
  virtual void ChangeSize(std::int32_t& width, std::int32_t& height, std::int32_t newWidth,
                          std::int32_t newHeight);
  virtual void Resized();

 private:
  std::int32_t height_ = 0;
  std::int32_t width_ = 0;
};

}  // namespace quadrelle

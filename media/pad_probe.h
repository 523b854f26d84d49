#pragma once

#include <gst/gst.h>

#include <utility>

#include "media/gst_handle.h"

namespace quadrelle {

// A probe on a pad, removed when its owner lets go of it (Reset or destruction). Once removed,
// GStreamer calls the callback no more: a call in progress on a streaming thread finishes
// first only if the callback holds a lock that the remover then takes.
class TPadProbe {
 public:
  TPadProbe() = default;
  TPadProbe(GstPad* pad, GstPadProbeType mask, GstPadProbeCallback callback, gpointer data)
      : pad_(pad, rmNeedsRef), id_(gst_pad_add_probe(pad, mask, callback, data, nullptr)) {}
  TPadProbe(const TPadProbe&) = delete;
  TPadProbe& operator=(const TPadProbe&) = delete;
  TPadProbe(TPadProbe&& other) noexcept
      : pad_(std::move(other.pad_)), id_(std::exchange(other.id_, 0)) {}
  TPadProbe& operator=(TPadProbe&& other) noexcept {
    Reset();
    pad_ = std::move(other.pad_);
    id_ = std::exchange(other.id_, 0);
    return *this;
  }
  ~TPadProbe() { Reset(); }

  void Reset() {
    if (id_ != 0) gst_pad_remove_probe(pad_.Get(), std::exchange(id_, 0));
    pad_.Reset();
  }

 private:
  TGstPadHandle pad_;
  gulong id_ = 0;
};

}  // namespace quadrelle

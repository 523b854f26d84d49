#pragma once

#include <gst/gst.h>

#include <cstdint>

#include "app/gst_handle.h"

namespace quadrelle {

// Reading and moving the playing position of an active graph. Times are in nanoseconds.
// Every read can fail (nothing rendered yet, a stream without a known length); the caller
// decides what a failure means.
class TMediaSeeking {
 public:
  explicit TMediaSeeking(GstElement* pipeline) : pipeline_(pipeline, rmNeedsRef) {}

  bool GetDuration(std::int64_t& duration) const;
  bool GetCurrentPosition(std::int64_t& position) const;
  // The graph never sets a stop position, so playback stops at the end of the movie.
  bool GetStopPosition(std::int64_t& stop) const { return GetDuration(stop); }
  // A flushing seek to an absolute position; the stop position is left as it is.
  bool SetCurrentPosition(std::int64_t position) const;

 private:
  TGstElementHandle pipeline_;
};

}  // namespace quadrelle

#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <optional>

#include "media/gst_handle.h"

namespace quadrelle {

// Reading and moving the playing position of an active graph. Times are in nanoseconds.
// Every read can fail (nothing rendered yet, a stream without a known length); the caller
// decides what a failure means.
class TPlayingPosition {
 public:
  explicit TPlayingPosition(GstElement* pipeline) : pipeline_(pipeline, rmNeedsRef) {}

  std::optional<std::int64_t> Duration() const;
  std::optional<std::int64_t> Current() const;
  // The graph never sets a stop position, so playback stops at the end of the movie.
  std::optional<std::int64_t> Stop() const { return Duration(); }
  // A flushing seek to an absolute position; the stop position is left as it is.
  bool SeekTo(std::int64_t position) const;

 private:
  TGstElementHandle pipeline_;
};

}  // namespace quadrelle

#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <optional>

#include "media/gst_handle.h"

namespace quadrelle {

// Where the graph's last seek went, until its pipeline knows its position again. A flushing
// seek leaves the pipeline without a position until the picture at the new one is ready, and a
// step asked for meanwhile (a key pressed twice, or held down) goes on from there instead of
// being lost. The graph keeps it, as the positions it hands out come and go.
struct TSeekTarget {
  std::optional<std::int64_t> Position;
};

// Reading and moving the playing position of an active graph, for as long as the graph lives.
// Times are in nanoseconds. Every read can fail (nothing rendered yet, a stream without a known
// length); the caller decides what a failure means.
class TPlayingPosition {
 public:
  TPlayingPosition(GstElement* pipeline, TSeekTarget& lastSeek)
      : pipeline_(pipeline, rmNeedsRef), lastSeek_(&lastSeek) {}

  std::optional<std::int64_t> Duration() const;
  // Where the pipeline plays; while a seek is on its way, where it goes.
  std::optional<std::int64_t> Current() const;
  // The graph never sets a stop position, so playback stops at the end of the movie.
  std::optional<std::int64_t> Stop() const { return Duration(); }
  // A flushing seek to an absolute position; the stop position is left as it is. A position at
  // or past the end goes to the movie's last frame.
  bool SeekTo(std::int64_t position) const;

 private:
  TGstElementHandle pipeline_;
  TSeekTarget* lastSeek_;
};

}  // namespace quadrelle

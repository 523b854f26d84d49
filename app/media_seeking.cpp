/*
 * Wraps GStreamer's duration, position and seek calls on the pipeline; a failed read leaves the
 * caller's variable as it was.
 */
#include "app/media_seeking.h"

namespace quadrelle {

bool TMediaSeeking::GetDuration(std::int64_t& duration) const {
  gint64 value = 0;
  if (!gst_element_query_duration(pipeline_.Get(), GST_FORMAT_TIME, &value) || value < 0) return false;
  duration = value;
  return true;
}

bool TMediaSeeking::GetCurrentPosition(std::int64_t& position) const {
  gint64 value = 0;
  if (!gst_element_query_position(pipeline_.Get(), GST_FORMAT_TIME, &value) || value < 0) return false;
  position = value;
  return true;
}

bool TMediaSeeking::SetCurrentPosition(std::int64_t position) const {
  // The flush drops data already queued, so it need not play out before the jump.
  return gst_element_seek(pipeline_.Get(), 1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, GST_SEEK_TYPE_SET, position,
                          GST_SEEK_TYPE_NONE, -1);
}

}  // namespace quadrelle

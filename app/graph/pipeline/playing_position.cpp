#include "app/graph/pipeline/playing_position.h"

#include "app/graph/pipeline/graph_debug.h"

namespace quadrelle {

namespace {

// A query's answer, when it gave one that is a time.
std::optional<std::int64_t> Answer(GstElement* pipeline,
                                   gboolean (*query)(GstElement*, GstFormat, gint64*)) {
  gint64 value = 0;
  if (!query(pipeline, GST_FORMAT_TIME, &value) || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::int64_t> TPlayingPosition::Duration() const {
  return Answer(pipeline_.Get(), gst_element_query_duration);
}

std::optional<std::int64_t> TPlayingPosition::Current() const {
  const std::optional<std::int64_t> answer = Answer(pipeline_.Get(), gst_element_query_position);
  if (!answer) return lastSeek_->Position;
  lastSeek_->Position.reset();
  return answer;
}

bool TPlayingPosition::SeekTo(std::int64_t position) const {
  // The very end is past the start of the last frame, so a seek there would show nothing new
  // and the old picture would stay. The movie's last nanosecond lies in its last frame.
  if (const std::optional<std::int64_t> duration = Duration();
      duration && *duration > 0 && position >= *duration)
    position = *duration - 1;
  GST_CAT_INFO(quadrelle_graph_debug, "seeking to %" GST_TIME_FORMAT,
               GST_TIME_ARGS(static_cast<GstClockTime>(position)));
  if (!gst_element_seek(pipeline_.Get(), 1.0, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH,
                        GST_SEEK_TYPE_SET, position, GST_SEEK_TYPE_NONE, -1))
    return false;
  lastSeek_->Position = position;
  return true;
}

}  // namespace quadrelle

/*
 * Ties a slider to the playing graph in both directions. Control events start and stop a timer
 * whose ticks copy duration and position into the slider, and releasing the left button turns the
 * thumb's place into a seek. While that button is held the ticks change nothing, so they cannot
 * pull the thumb from under the user's hand. Graph messages keep track of the clock apart from
 * this.
 */
#include "app/window/ds_track_bar.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

#include "app/graph/pipeline/filter_graph.h"
#include "app/graph/pipeline/graph_debug.h"
#include "app/window/slider_time.h"

namespace quadrelle {

TDSTrackBar::TDSTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  setTickPosition(QSlider::TicksBothSides);
  setTickInterval(1);
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TDSTrackBar::FollowGraph);
}

TDSTrackBar::~TDSTrackBar() { DetachFromGraph(*this); }

void TDSTrackBar::SetTimerInterval(int value) { timer_.setInterval(std::max(value, 1)); }

void TDSTrackBar::ControlEvent(TControlEvent event, int param) {
  if (event == cePlay && isEnabled()) timer_.start();
  if (event == cePause || event == ceStop) timer_.stop();
  // A pause keeps the clock, so the same one announced on resuming is no change; after a stop or a
  // deactivation the next clock counts as the first.
  if (event == ceStop || (event == ceActive && param == 0)) {
    clock_.Reset();
    clockLost_ = false;
  }
}

void TDSTrackBar::GraphMessage(GstMessage& message) {
  if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_NEW_CLOCK) TakeClock(message);
  if (GST_MESSAGE_TYPE(&message) == GST_MESSAGE_CLOCK_LOST) clockLost_ = true;
}

// GStreamer announces a clock each time the graph goes to playing, the same clock again after
// a pause. Only a clock other than the one playback started with is a change; seeking at the
// first one would play the movie's first moments twice.
void TDSTrackBar::TakeClock(GstMessage& message) {
  GstClock* announced = nullptr;
  gst_message_parse_new_clock(&message, &announced);
  const bool recovering = std::exchange(clockLost_, false);
  // Compared before clock_ is overwritten below: while playing by A, a newly announced B is a
  // change, but A again, or B after a loss, is not.
  const bool changed = clock_ && clock_.Get() != announced && !recovering;
  // The message only lends the clock, so the handle needs a reference of its own to outlast it.
  clock_ = TGstClockHandle(announced, rmNeedsRef);
  if (recovering)
    GST_CAT_INFO(quadrelle_graph_debug, "playing on by the clock that replaces the lost one");
  if (!changed || !FilterGraph()) return;
  GST_CAT_INFO(quadrelle_graph_debug, "the graph changed its clock: back to the start");
  if (const std::optional<TPlayingPosition> playing = FilterGraph()->PlayingPosition())
    playing->SeekTo(0);
}

void TDSTrackBar::FollowGraph() {
  if (leftButtonHeld_ || !FilterGraph()) return;
  const std::optional<TPlayingPosition> playing = FilterGraph()->PlayingPosition();
  if (!playing) return;
  const std::optional<std::int64_t> duration = playing->Duration();
  const std::optional<std::int64_t> position = playing->Current();
  if (!duration || !position) return;
  const auto interval = static_cast<std::uint32_t>(TimerInterval());
  // The range goes first, since the slider clamps a value to the range it has at that moment.
  setRange(0, SliderUnits(static_cast<std::uint64_t>(*duration), interval));
  setValue(SliderUnits(static_cast<std::uint64_t>(*position), interval));
}

void TDSTrackBar::SeekToThumb() {
  // The maximum is the divisor below: with a stop position of 120 s, a thumb at 30 of 120 seeks to
  // 30 s.
  if (maximum() <= 0 || !FilterGraph()) return;
  const std::optional<TPlayingPosition> playing = FilterGraph()->PlayingPosition();
  const std::optional<std::int64_t> stop = playing ? playing->Stop() : std::nullopt;
  if (!stop) return;
  const std::uint64_t target =
      SliderSeekTime(static_cast<std::uint64_t>(*stop), static_cast<std::uint32_t>(value()),
                     static_cast<std::uint32_t>(maximum()));
  playing->SeekTo(static_cast<std::int64_t>(target));
}

void TDSTrackBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) return;
  if (event->button() == Qt::LeftButton) leftButtonHeld_ = true;
  QSlider::mousePressEvent(event);
}

void TDSTrackBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && leftButtonHeld_) SeekToThumb();
  leftButtonHeld_ = false;
  if (event->button() != Qt::RightButton) QSlider::mouseReleaseEvent(event);
}

}  // namespace quadrelle

#pragma once

#include <QSlider>
#include <QTimer>

#include "app/graph/pipeline/graph_component.h"
#include "media/gst_handle.h"

namespace quadrelle {

// The position bar. While the graph plays it follows the playing position every
// TimerInterval: range 0 .. duration and value = position, both in whole intervals (whole
// seconds by default). Holding the left button on the bar stops the following; releasing it
// seeks to stop position * value div maximum (no seek when the maximum is 0 or the stop
// position cannot be read). The right button does nothing. A keyboard move does not seek: the
// next tick moves the thumb back. When the graph changes its clock while it plays the bar seeks
// to 0; the clock it picks as it starts playing is no change, and neither is the one it picks
// to go on with after losing its clock (the sound device went away): the movie goes on where it
// was.
class TDSTrackBar final : public QSlider, public TGraphComponent {
  Q_OBJECT

 public:
  explicit TDSTrackBar(QWidget* parent = nullptr);
  ~TDSTrackBar() override;

  int TimerInterval() const { return timer_.interval(); }
  // In milliseconds; at least 1.
  void SetTimerInterval(int value);

  // One tick: reads the graph's duration and position and shows them, unless the left button
  // is held; does nothing when either cannot be read.
  void FollowGraph();

  void ControlEvent(TControlEvent event, int param) override;
  void GraphMessage(GstMessage& message) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SeekToThumb();

  void TakeClock(GstMessage& message);

  QTimer timer_;
  bool leftButtonHeld_ = false;
  // The clock the graph has played by since it last started; none before its first.
  TGstClockHandle clock_;
  // The graph lost its clock; the next one it announces replaces it.
  bool clockLost_ = false;
};

}  // namespace quadrelle

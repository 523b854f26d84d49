#pragma once

#include <QObject>
#include <cstdint>

#include "app/graph/pipeline/graph_component.h"

namespace quadrelle {

enum TPlayback : std::uint8_t { pbNothing, pbPlaying, pbPaused, pbEnded };

// What the user sees playback doing. The graph itself stays playing when the movie ends; this
// component hears the end and tells it apart, until a seek or a start moves the movie again.
class TPlayState final : public QObject, public TGraphComponent {
  Q_OBJECT

 public:
  TPlayState() = default;
  ~TPlayState() override;

  TPlayback Playback() const { return playback_; }

  void ControlEvent(TControlEvent event, int param) override;
  void GraphMessage(GstMessage& message) override;

 signals:
  void PlaybackChanged(TPlayback playback);
  // The graph has reached the position it was sent to (after an open, a seek or a frame step):
  // what shows the position can read it now, even while paused.
  void PositionSettled();

 private:
  void Set(TPlayback playback);

  TPlayback playback_ = pbNothing;
};

}  // namespace quadrelle

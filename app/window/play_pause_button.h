#pragma once

#include <QToolButton>

#include "app/window/play_state.h"

namespace quadrelle {

// The button before the position bar: it shows what a click would do (play, pause, play again
// from the start) and so, at a glance, whether the movie plays, is paused or has ended. It never
// takes the keyboard focus, so the keys keep their meaning after a click on it.
class TPlayPauseButton final : public QToolButton {
  Q_OBJECT

 public:
  explicit TPlayPauseButton(QWidget* parent = nullptr);

  void Show(TPlayback playback);
};

}  // namespace quadrelle

/*
 * Presents the playback state as a tool button's icon, tooltip, accessible name and enabled state,
 * all set by one method.
 */
#include "app/window/play_pause_button.h"

#include <QStyle>

namespace quadrelle {

TPlayPauseButton::TPlayPauseButton(QWidget* parent) : QToolButton(parent) {
  setObjectName(QStringLiteral("PlayButton"));
  // A focused button would take the Space key as its own click; clicking this one leaves the focus
  // where it was.
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(true);
  Show(pbNothing);
}

void TPlayPauseButton::Show(TPlayback playback) {
  // The end shows the sign of playing again, so that it is not taken for a pause.
  const QStyle::StandardPixmap sign = playback == pbPlaying ? QStyle::SP_MediaPause
                                      : playback == pbEnded ? QStyle::SP_BrowserReload
                                                            : QStyle::SP_MediaPlay;
  setIcon(style()->standardIcon(sign));
  switch (playback) {
    case pbNothing:
    case pbPaused: setToolTip(QStringLiteral("Play (Space)")); break;
    case pbPlaying: setToolTip(QStringLiteral("Pause (Space)")); break;
    case pbEnded: setToolTip(QStringLiteral("Play again from the start (Space)")); break;
  }
  // Must follow the switch, since it copies the tooltip just set there.
  setAccessibleName(toolTip());
  setEnabled(playback != pbNothing);
}

}  // namespace quadrelle

/*
 * Shows the bar's value and maximum as times, or a note in their place. The running timer itself
 * marks a note as on show: bar changes are ignored until it ends, then ShowTime reads the bar
 * afresh.
 */
#include "app/window/time_display.h"

#include "app/window/ds_track_bar.h"
#include "app/window/playing_time_text.h"

namespace quadrelle {

namespace {

constexpr int kNoteMilliseconds = 1500;

}  // namespace

TTimeDisplay::TTimeDisplay(const TDSTrackBar& trackBar, QWidget* parent)
    : QLabel(parent), trackBar_(trackBar) {
  setObjectName(QStringLiteral("TimeDisplay"));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // A single-shot timer is already inactive when its timeout reaches ShowTime, which would
  // otherwise return early.
  noteTimer_.setSingleShot(true);
  noteTimer_.setInterval(kNoteMilliseconds);
  connect(&noteTimer_, &QTimer::timeout, this, &TTimeDisplay::ShowTime);
  connect(&trackBar, &QSlider::valueChanged, this, &TTimeDisplay::ShowTime);
  connect(&trackBar, &QSlider::rangeChanged, this, &TTimeDisplay::ShowTime);
  ShowTime();
}

void TTimeDisplay::ShowBriefly(const QString& note) {
  setText(note);
  // Starting again gives a second note its full time.
  noteTimer_.start();
}

void TTimeDisplay::ShowTime() {
  if (noteTimer_.isActive()) return;
  // The bar counts whole timer intervals.
  const std::int64_t interval = trackBar_.TimerInterval();
  setText(PlayingTimeText(std::int64_t{trackBar_.value()} * interval / 1000,
                          std::int64_t{trackBar_.maximum()} * interval / 1000));
}

}  // namespace quadrelle

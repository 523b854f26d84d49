#pragma once

#include <QLabel>
#include <QTimer>

namespace quadrelle {

class TDSTrackBar;

// Beside the position bar: the time the bar stands for, elapsed and whole ("0:12 / 3:45"),
// changing whenever the bar does. A passing note (the volume just set) takes its place for a
// moment.
class TTimeDisplay final : public QLabel {
  Q_OBJECT

 public:
  explicit TTimeDisplay(const TDSTrackBar& trackBar, QWidget* parent = nullptr);

  void ShowBriefly(const QString& note);
  // Whether a note is on show instead of the time.
  bool ShowsNote() const { return noteTimer_.isActive(); }

 private:
  void ShowTime();

  const TDSTrackBar& trackBar_;
  QTimer noteTimer_;
};

}  // namespace quadrelle

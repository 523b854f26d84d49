#include "app/window/window_layout.h"

#include <algorithm>

namespace quadrelle {

namespace {

constexpr int kToolStripHeight = 34;
// The position bar as designed: from x 85 to 8 pixels short of the window's right edge, at
// y 2, 29 high. The play button and the time take their room from its two ends.
constexpr int kTrackBarDesignLeft = 85;
constexpr int kTrackBarTop = 2;
constexpr int kTrackBarHeight = 29;
constexpr int kTrackBarRightMargin = 8;
// Square, as high as the open button, and as far below the strip's top.
constexpr QRect kPlayButton(kTrackBarDesignLeft, 4, 25, 25);
constexpr int kGap = 4;
// Wide enough for "1:23:45 / 2:00:00" and "Volume 100 %".
constexpr int kTimeDisplayWidth = 112;

TWindowLayout AllViews(QSize client) {
  const int width = client.width();
  const int height = client.height();
  TWindowLayout layout;
  layout.Panel1 = QRect(0, 0, width, kToolStripHeight);
  layout.PlayButton = kPlayButton;
  const int timeLeft =
      std::max(kPlayButton.right() + 1 + kGap, width - kTrackBarRightMargin - kTimeDisplayWidth);
  layout.TimeDisplay = QRect(timeLeft, kTrackBarTop, kTimeDisplayWidth, kTrackBarHeight);
  const int barLeft = kPlayButton.right() + 1 + kGap;
  layout.TrackBar =
      QRect(barLeft, kTrackBarTop, std::max(0, timeLeft - kGap - barLeft), kTrackBarHeight);

  const int bandHeight = height / 2;
  const int leftWidth = width / 2;
  const int videoHeight = bandHeight / 2;
  layout.Panel2 = QRect(0, kToolStripHeight, width, bandHeight);
  layout.Panel3 = QRect(0, 0, leftWidth, bandHeight);
  layout.VideoWindow = QRect(0, 0, leftWidth, videoHeight);
  layout.Stage3 = QRect(0, videoHeight, leftWidth, bandHeight - videoHeight);
  layout.Stage2 = QRect(leftWidth, 0, width - leftWidth, bandHeight);
  layout.Stage1 = QRect(0, kToolStripHeight + bandHeight, width,
                        std::max(0, height - kToolStripHeight - bandHeight));
  return layout;
}

// The shown view and the panels that hold it cover the client area; every other control is
// squeezed to nothing at the edge where it would be.
TWindowLayout OneView(QSize client, TShownViews shown) {
  const QRect whole(QPoint(0, 0), client);
  const int width = client.width();
  const int height = client.height();
  TWindowLayout layout;
  layout.Panel1 = QRect(0, 0, width, 0);
  const bool inBand = shown != svStage1;
  const bool inLeftHalf = shown == svVideoWindow || shown == svStage3;
  layout.Panel2 = inBand ? whole : QRect(0, 0, width, 0);
  layout.Panel3 = inLeftHalf ? layout.Panel2 : QRect(0, 0, 0, layout.Panel2.height());
  layout.VideoWindow =
      shown == svVideoWindow ? layout.Panel3 : QRect(0, 0, layout.Panel3.width(), 0);
  layout.Stage3 = shown == svStage3 ? layout.Panel3
                                    : QRect(0, layout.Panel3.height(), layout.Panel3.width(), 0);
  layout.Stage2 = shown == svStage2 ? layout.Panel2
                                    : QRect(layout.Panel3.width(), 0, 0, layout.Panel2.height());
  layout.Stage1 = shown == svStage1 ? whole : QRect(0, height, width, 0);
  return layout;
}

}  // namespace

TWindowLayout WindowLayout(QSize client, TShownViews shown) {
  return shown == svAll ? AllViews(client) : OneView(client, shown);
}

}  // namespace quadrelle

#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>

namespace quadrelle {

// Which of the window's views fills it: all of them in their places, or one alone.
enum TShownViews : std::uint8_t { svAll, svVideoWindow, svStage1, svStage2, svStage3 };

// Where each control of the main window goes, each inside its parent: the tool strip's
// controls in Panel1, Panel3 and Stage2 in Panel2, the video window and Stage3 in Panel3,
// Panel1, Panel2 and Stage1 in the window. The open button keeps its designed place.
struct TWindowLayout {
  QRect Panel1;
  QRect PlayButton;
  QRect TrackBar;
  QRect TimeDisplay;
  QRect Panel2;
  QRect Panel3;
  QRect VideoWindow;
  QRect Stage3;
  QRect Stage2;
  QRect Stage1;
};

// For a client area of `client`. With every view shown: the left half of the window for
// Panel3, the upper half below the tool strip for Panel2, half of that for the video window
// (integer halves, the remainder to the right and lower part), each stage filling what its
// parent leaves, and nothing for what does not fit. With one view alone, that view fills the
// whole client area and everything else, the tool strip too, is given no room.
TWindowLayout WindowLayout(QSize client, TShownViews shown = svAll);

}  // namespace quadrelle

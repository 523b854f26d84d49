#include "app/window/window_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

namespace quadrelle {
namespace {

QRect InWindow(const TWindowLayout& layout, QRect rect, bool inPanel3, bool inPanel2) {
  if (inPanel3) rect.translate(layout.Panel3.topLeft());
  if (inPanel2) rect.translate(layout.Panel2.topLeft());
  return rect;
}

// Below the tool strip, the three stages and the video window cover the client area once, for
// every size: halves of the width and of the band, the odd pixel to the right and lower part.
TEST(WindowLayoutTest, TheViewsTileTheClientAreaBelowTheToolStripAtEverySize) {
  for (int width = 0; width <= 1300; width += 13) {
    for (int height = 0; height <= 1000; height += 17) {
      SCOPED_TRACE(testing::Message() << width << " x " << height);
      const TWindowLayout layout = WindowLayout(QSize(width, height));
      const int band = height / 2;
      ASSERT_EQ(layout.Panel1, QRect(0, 0, width, 34));
      ASSERT_EQ(layout.Panel2, QRect(0, 34, width, band));
      ASSERT_EQ(layout.Panel3, QRect(0, 0, width / 2, band));
      ASSERT_EQ(InWindow(layout, layout.VideoWindow, true, true),
                QRect(0, 34, width / 2, band / 2));
      ASSERT_EQ(InWindow(layout, layout.Stage3, true, true),
                QRect(0, 34 + band / 2, width / 2, band - band / 2));
      ASSERT_EQ(InWindow(layout, layout.Stage2, false, true),
                QRect(width / 2, 34, width - width / 2, band));
      ASSERT_EQ(layout.Stage1, QRect(0, 34 + band, width, std::max(0, height - 34 - band)));
      // The tool strip: the play button where the bar began, the time at the bar's old right
      // margin, the bar between them.
      ASSERT_EQ(layout.PlayButton, QRect(85, 4, 25, 25));
      ASSERT_GE(layout.TrackBar.left(), layout.PlayButton.right() + 1);
      ASSERT_LT(layout.TrackBar.right(), layout.TimeDisplay.left());
      ASSERT_EQ(layout.TrackBar.width(), std::max(0, width - 238));
      if (width >= 238) {
        ASSERT_EQ(layout.TimeDisplay.right(), width - 1 - 8);
      }
    }
  }
}

enum TView : std::uint8_t { vwVideoWindow, vwStage3, vwStage2, vwStage1 };

struct TAloneCase {
  TShownViews Shown;
  TView Filling;
  const char* Name;
};

void PrintTo(const TAloneCase& alone, std::ostream* stream) { *stream << alone.Name; }

class WindowLayoutAloneTest : public ::testing::TestWithParam<TAloneCase> {};

// One view alone fills the whole client area, the tool strip's too; every other control gets no
// room at all.
TEST_P(WindowLayoutAloneTest, TheViewFillsTheClientAreaAndNothingElseHasRoom) {
  const QSize client(757, 624);
  const TWindowLayout layout = WindowLayout(client, GetParam().Shown);
  struct TViewPlace {
    QRect Rect;
    bool InPanel3, InPanel2;
  };
  const TViewPlace views[] = {{layout.VideoWindow, true, true},
                              {layout.Stage3, true, true},
                              {layout.Stage2, false, true},
                              {layout.Stage1, false, false}};
  for (int index = vwVideoWindow; index <= vwStage1; ++index) {
    SCOPED_TRACE(index);
    const TViewPlace& view = views[index];
    if (index == GetParam().Filling)
      EXPECT_EQ(InWindow(layout, view.Rect, view.InPanel3, view.InPanel2),
                QRect(QPoint(0, 0), client));
    else
      EXPECT_TRUE(view.Rect.isEmpty()) << view.Rect.width() << " x " << view.Rect.height();
  }
  EXPECT_TRUE(layout.Panel1.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Views, WindowLayoutAloneTest,
                         ::testing::Values(TAloneCase{svVideoWindow, vwVideoWindow, "VideoWindow"},
                                           TAloneCase{svStage1, vwStage1, "Stage1"},
                                           TAloneCase{svStage2, vwStage2, "Stage2"},
                                           TAloneCase{svStage3, vwStage3, "Stage3"}),
                         [](const ::testing::TestParamInfo<TAloneCase>& param) {
                           return std::string(param.param.Name);
                         });

}  // namespace
}  // namespace quadrelle

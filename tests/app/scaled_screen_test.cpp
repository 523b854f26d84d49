// The window on a screen scaled by 2, as on most high-density laptop screens: each stage is
// painted in device pixels, so that every pixel on screen is one the engine drew.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QtGlobal>
#include <thread>

#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "app/window/video_window.h"
#include "frame/bitmap_lock.h"
#include "frame/paint_buffer.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"

namespace quadrelle {
namespace {

// Before the application object exists, which the first test builds.
[[maybe_unused]] const bool scaledScreen = qputenv("QT_SCALE_FACTOR", "2");

// A frame with detail down to single pixels: any enlargement on the way to the screen shows.
void FillWithDetail(TBitmap32& frame) {
  TBitmapLock lock(frame);
  std::lock_guard guard(lock);
  frame.SetSize(97, 61);
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x)
      *frame.GetPixelPtr(x, y) =
          0xFF000000u | static_cast<TColor32>((x * 37 + y * 11) % 256 << 16) |
          static_cast<TColor32>((x ^ y) % 256 << 8) | static_cast<TColor32>(y * 4 % 256);
}

TEST(ScaledScreenTest, EachViewShowsTheEnginesPaintOfTheFrameAtItsDevicePixelSize) {
  testing::TShownMainForm window;
  FillWithDetail(*window->FrameBitmap);
  // Delivered as the streaming thread would: an empty delivery still asks every view to repaint.
  std::thread delivery(
      [&] { window->SampleGrabberBuffer(&window->SampleGrabber, 0.0, nullptr, 0, {}); });
  delivery.join();

  for (TPaintBox32* view :
       {window->Stage1, window->Stage2, window->Stage3, window->VideoWindow->Picture()}) {
    SCOPED_TRACE(view->objectName().toStdString());
    ASSERT_EQ(view->devicePixelRatioF(), 2.0);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return view->BufferValid(); }));
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QSize deviceSize(view->DeviceWidth(), view->DeviceHeight());
    ASSERT_EQ(deviceSize, view->size() * 2);
    ASSERT_EQ(shown.size(), deviceSize);

    TBitmap32 expected;
    expected.SetSize(deviceSize.width(), deviceSize.height());
    const TStagePaint paint{&expected, deviceSize.width(), deviceSize.height()};
    PaintStageBuffers(window->FrameBitmap.get(), {&paint, 1});
    for (int y = 0; y < deviceSize.height(); ++y)
      for (int x = 0; x < deviceSize.width(); ++x)
        ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, expected.GetPixel(x, y) & 0xFFFFFFu)
            << "at " << x << ", " << y;
  }
}

}  // namespace
}  // namespace quadrelle

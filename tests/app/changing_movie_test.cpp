// Movies that change under the program: a picture size that changes mid-stream, a movie without
// video opened after one with video, and pictures whose pixels are not square.

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/window/main_form.h"
#include "app/window/video_window.h"
#include "frame/bitmap_lock.h"
#include "app/window/paint_box32.h"
#include "frame/stage_fit.h"
#include "support/colour_nearness.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

namespace fs = std::filesystem;
using testing::ProcessEventsFor;
using testing::NearColour;
using testing::ProcessEventsUntil;
using testing::ShownErrors;

constexpr TColor32 kRed = 0xFF0000;
constexpr TColor32 kBlue = 0x0000FF;

// One MPEG-TS clip of a single colour, one second long, as a TV recording's pieces are.
fs::path Clip(const char* colour, int width, int height) {
  return testing::RecordedMovie(std::string("clip-") + colour + "-" + std::to_string(width) + "x" + std::to_string(height),
                                "videotestsrc num-buffers=10 pattern=" + std::string(colour) +
                                    " ! video/x-raw,format=I420,width=" + std::to_string(width) +
                                    ",height=" + std::to_string(height) +
                                    ",framerate=10/1 ! avenc_mpeg4 ! mpeg4videoparse ! mpegtsmux ! filesink name=sink",
                                ".ts");
}

// Clips joined byte for byte, as `cat` joins them: the picture size changes where they meet.
fs::path Joined(const std::string& name, const std::vector<fs::path>& clips) {
  const fs::path joined = clips.front().parent_path() / (name + ".ts");
  std::ofstream out(joined, std::ios::binary | std::ios::trunc);
  for (const fs::path& clip : clips) out << std::ifstream(clip, std::ios::binary).rdbuf();
  return joined;
}

QString Caption(int width, int height) { return QStringLiteral("%1 x %2").arg(width).arg(height); }

// Whether the view shows a picture of the given size and colour fitted with black bars: the
// middle of the fitted rectangle in the colour, the rows or columns just outside it black.
bool ShowsFitted(TPaintBox32* view, int frameWidth, int frameHeight, TColor32 colour) {
  if (!view->BufferValid()) return false;
  const TRect fitted = FitFrameToStage(frameWidth, frameHeight, view->DeviceWidth(), view->DeviceHeight());
  const TBitmap32& buffer = view->Buffer();
  const int middleX = (fitted.Left + fitted.Right) / 2;
  const int middleY = (fitted.Top + fitted.Bottom) / 2;
  if (!NearColour(buffer.GetPixel(middleX, middleY), colour, 48)) return false;
  if (fitted.Left > 0 && (buffer.GetPixel(fitted.Left - 1, middleY) != 0 || buffer.GetPixel(fitted.Right, middleY) != 0))
    return false;
  if (fitted.Top > 0 && (buffer.GetPixel(middleX, fitted.Top - 1) != 0 || buffer.GetPixel(middleX, fitted.Bottom) != 0))
    return false;
  return true;
}

bool AllBlack(TPaintBox32* view) {
  const TBitmap32& buffer = view->Buffer();
  for (int y = 0; y < buffer.Height(); ++y)
    for (int x = 0; x < buffer.Width(); ++x)
      if (buffer.GetPixel(x, y) != 0) return false;
  return view->grab().toImage().pixel(view->width() / 2, view->height() / 2) == 0xFF000000;
}

class ChangingMovieTest : public ::testing::Test {
 protected:
  std::vector<TPaintBox32*> Views() {
    return {window_->Stage1, window_->Stage2, window_->Stage3, window_->VideoWindow->Picture()};
  }

  bool AllViewsShowFitted(int width, int height, TColor32 colour) {
    for (TPaintBox32* view : Views()) {
      // The video window's picture keeps the display shape, which is the stored one here.
      if (!ShowsFitted(view, width, height, colour)) return false;
    }
    return true;
  }

  testing::TShownMainForm window_;
};

TEST_F(ChangingMovieTest, APictureSizeThatChangesMidStreamIsShownAtEachSizeWithTheCaptionFollowing) {
  const fs::path movie =
      Joined("size-changes", {Clip("red", 160, 120), Clip("blue", 192, 108), Clip("red", 160, 120)});
  window_.Open(movie);
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), Caption(160, 120));
  ASSERT_TRUE(ProcessEventsUntil([&] { return AllViewsShowFitted(160, 120, kRed); }));

  // The wider pictures: the frame bitmap, the caption and every view follow.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->windowTitle() == Caption(192, 108); }));
  ASSERT_TRUE(ProcessEventsUntil([&] { return AllViewsShowFitted(192, 108, kBlue); }));
  {
    TBitmapLock lock(*window_->FrameBitmap);
    std::lock_guard guard(lock);
    EXPECT_EQ(window_->FrameBitmap->Width(), 192);
    EXPECT_EQ(window_->FrameBitmap->Height(), 108);
  }

  // And back.
  ASSERT_TRUE(ProcessEventsUntil([&] { return window_->windowTitle() == Caption(160, 120); }));
  EXPECT_TRUE(ProcessEventsUntil([&] { return AllViewsShowFitted(160, 120, kRed); }));
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(ChangingMovieTest, AMovieWithoutVideoAfterOneWithVideoLeavesEveryViewBlackWhateverTheSize) {
  window_.Open(Clip("red", 160, 120));
  ASSERT_TRUE(ProcessEventsUntil([&] { return AllViewsShowFitted(160, 120, kRed); }));

  window_.Open(testing::TestMovie(testing::tmSoundOnly));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), Caption(0, 0));
  ProcessEventsFor(std::chrono::milliseconds(300));
  for (TPaintBox32* view : Views()) EXPECT_TRUE(AllBlack(view)) << view->objectName().toStdString();

  // A few pixels more, within the buffers' spare room: nothing is reallocated, and nothing old
  // comes back.
  window_->resize(window_->width() + 6, window_->height() + 4);
  ProcessEventsFor(std::chrono::milliseconds(300));
  for (TPaintBox32* view : Views()) EXPECT_TRUE(AllBlack(view)) << view->objectName().toStdString();
}

// Pixels twice as wide as they are high: 160 x 120 stored, 320 x 120 on screen.
TEST_F(ChangingMovieTest, TheVideoWindowsOwnPictureKeepsTheMoviesDisplayShapeAndTheStagesItsStoredOne) {
  const fs::path movie = testing::RecordedMovie(
      "wide-pixels",
      "videotestsrc num-buffers=10 pattern=red ! "
      "video/x-raw,format=I420,width=160,height=120,framerate=10/1,pixel-aspect-ratio=2/1 ! avenc_mpeg4 ! avimux ! "
      "filesink name=sink");
  ASSERT_TRUE(window_->VideoWindow->DrawsFrames());
  window_.Open(movie);
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), Caption(160, 120));
  EXPECT_TRUE(ProcessEventsUntil([&] { return ShowsFitted(window_->VideoWindow->Picture(), 320, 120, kRed); }));
  for (TPaintBox32* stage : {window_->Stage1, window_->Stage2, window_->Stage3})
    EXPECT_TRUE(ProcessEventsUntil([&] { return ShowsFitted(stage, 160, 120, kRed); })) << stage->objectName().toStdString();
}

}  // namespace
}  // namespace quadrelle

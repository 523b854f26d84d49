// Movies that change under the program: a picture size that changes mid-stream, joined and
// chained movies whose streams change where the parts meet, a movie without video opened after
// one with video, and pictures whose pixels are not square.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "app/window/video_window.h"
#include "frame/bitmap_lock.h"
#include "frame/stage_fit.h"
#include "support/colour_nearness.h"
#include "support/shown_main_form.h"
#include "support/shown_pixels.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

namespace fs = std::filesystem;
using testing::NearColour;
using testing::ProcessEventsFor;
using testing::ProcessEventsUntil;
using testing::ShownErrors;

constexpr TColor32 kRed = 0xFF0000;
constexpr TColor32 kBlue = 0x0000FF;

// One MPEG-TS clip of a single colour, one second long unless told, as a TV recording's pieces
// are.
fs::path Clip(const char* colour, int width, int height, int frames = 10) {
  return testing::RecordedMovie(
      std::string("clip-") + colour + "-" + std::to_string(width) + "x" + std::to_string(height) +
          "-" + std::to_string(frames),
      "videotestsrc num-buffers=" + std::to_string(frames) + " pattern=" + std::string(colour) +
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
// middle and the edges of the fitted rectangle in the colour, and every pixel outside it black.
// A picture of another shape misses an edge or covers a bar, and a repaint of the picture alone
// must not leave the previous frame's bars or picture beside it on the screen.
bool ShowsFitted(TPaintBox32* view, int frameWidth, int frameHeight, TColor32 colour) {
  if (!view->BufferValid()) return false;
  const TRect fitted =
      FitFrameToStage(frameWidth, frameHeight, view->DeviceWidth(), view->DeviceHeight());
  const auto shown = [view](int x, int y) { return testing::ShownPixel(*view, x, y); };
  const int middleX = (fitted.Left + fitted.Right) / 2;
  const int middleY = (fitted.Top + fitted.Bottom) / 2;
  for (const auto& [x, y] : {std::pair{middleX, middleY}, std::pair{fitted.Left, middleY},
                             std::pair{fitted.Right - 1, middleY}, std::pair{middleX, fitted.Top},
                             std::pair{middleX, fitted.Bottom - 1}})
    if (!NearColour(shown(x, y), colour, 48)) return false;
  for (int y = 0; y < view->DeviceHeight(); ++y)
    for (int x = 0; x < view->DeviceWidth(); ++x) {
      const bool inPicture =
          x >= fitted.Left && x < fitted.Right && y >= fitted.Top && y < fitted.Bottom;
      if (!inPicture && (shown(x, y) & 0xFFFFFF) != 0) return false;
    }
  return true;
}

bool AllBlack(TPaintBox32* view) {
  for (int y = 0; y < view->DeviceHeight(); ++y)
    for (int x = 0; x < view->DeviceWidth(); ++x)
      if ((testing::ShownPixel(*view, x, y) & 0xFFFFFF) != 0) return false;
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

TEST_F(ChangingMovieTest,
       APictureSizeThatChangesMidStreamIsShownAtEachSizeWithTheCaptionFollowing) {
  const fs::path movie = Joined(
      "size-changes", {Clip("red", 160, 120), Clip("blue", 192, 108), Clip("red", 160, 120)});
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

// The last picture alone of the new size: no later frame repaints the views, so that one paint
// must show the new bars and picture whole, not only where the previous picture lay.
TEST_F(ChangingMovieTest, APictureSizeThatChangesOnTheLastFrameIsShownWhole) {
  window_.Open(Joined("grows-at-the-end", {Clip("red", 160, 120), Clip("blue", 192, 108, 1)}));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_TRUE(ProcessEventsUntil([&] { return AllViewsShowFitted(192, 108, kBlue); }));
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

// A wide NTSC DVD's pixels, 32:27: 160 x 120 stored, 190 x 120 (189.6 rounded) on screen, in
// every view alike.
TEST_F(ChangingMovieTest, EveryViewKeepsTheMoviesDisplayShape) {
  const fs::path movie =
      testing::RecordedMovie("wide-pixels-32-27",
                             "videotestsrc num-buffers=10 pattern=red ! "
                             "video/x-raw,format=I420,width=160,height=120,framerate=10/"
                             "1,pixel-aspect-ratio=32/27 ! avenc_mpeg4 ! avimux ! "
                             "filesink name=sink");
  ASSERT_TRUE(window_->VideoWindow->DrawsFrames());
  window_.Open(movie);
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(window_->windowTitle(), Caption(160, 120)) << "the caption keeps the stored size";
  for (TPaintBox32* view : Views()) {
    EXPECT_TRUE(ProcessEventsUntil([&] { return ShowsFitted(view, 190, 120, kRed); }))
        << view->objectName().toStdString();
  }
}

// Where a view can, it paints straight into the window's backing store; what the window shows
// of it is then what a paint of its buffer shows (a grab paints through the buffer), for every
// stage size and frame size, bars included.
TEST_F(ChangingMovieTest, EveryViewShowsWhatItsBuffersPaintWouldAtEachSize) {
  const auto showsWhatItsBufferWould = [](TPaintBox32* view) {
    std::vector<TColor32> shown;
    for (int y = 0; y < view->DeviceHeight(); ++y)
      for (int x = 0; x < view->DeviceWidth(); ++x)
        shown.push_back(testing::ShownPixel(*view, x, y) | 0xFF000000);
    const QImage grabbed = view->grab().toImage();
    for (int y = 0; y < view->DeviceHeight(); ++y)
      for (int x = 0; x < view->DeviceWidth(); ++x)
        if ((grabbed.pixel(x, y) | 0xFF000000) != shown[y * view->DeviceWidth() + x]) return false;
    return true;
  };
  for (const auto& [width, height] : {std::pair{320, 240}, std::pair{176, 144}}) {
    window_.Open(Clip("smpte", width, height, 5));
    ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
    // The movie's last frame stays.
    ProcessEventsFor(std::chrono::milliseconds(1000));
    for (TPaintBox32* view : Views())
      EXPECT_TRUE(showsWhatItsBufferWould(view)) << view->objectName().toStdString();
    window_->resize(window_->width() + 50, window_->height() + 30);
    ProcessEventsFor(std::chrono::milliseconds(300));
    for (TPaintBox32* view : Views())
      EXPECT_TRUE(showsWhatItsBufferWould(view)) << view->objectName().toStdString() << " resized";
  }
}

// Where the parts of a joined movie meet, the splitter removes its streams and offers the next
// part's, which may differ in size, codec and kind. (A Matroska splitter reads the first of
// joined files only, and Matroska keeps one size to a stream, so no such movie can be made.)
struct TContainer {
  const char* Muxer;
  const char* Extension;
  const char* SoundEncoder;
};

constexpr TContainer kOgg{"oggmux", ".ogg", "vorbisenc"};
constexpr TContainer kTransportStream{"mpegtsmux", ".ts", "lamemp3enc ! mpegaudioparse"};

// Two seconds of a tone and, unless the encoder is null, of pictures of one colour.
struct TPart {
  const char* VideoEncoder;
  const char* Colour;
  TColor32 Shown;
  int Width;
  int Height;
};

constexpr TPart kSoundOnly{nullptr, nullptr, 0, 0, 0};

fs::path PartMovie(const TContainer& container, const TPart& part) {
  const std::string sound =
      "audiotestsrc num-buffers=50 samplesperbuffer=1920 ! audioconvert ! "
      "audio/x-raw,rate=48000,channels=2 ! " +
      std::string(container.SoundEncoder);
  if (!part.VideoEncoder)
    return testing::RecordedMovie("part-sound",
                                  sound + " ! " + container.Muxer + " ! filesink name=sink",
                                  container.Extension);
  const std::string size = std::to_string(part.Width) + "x" + std::to_string(part.Height);
  const std::string encoder = part.VideoEncoder;
  return testing::RecordedMovie(
      "part-" + encoder.substr(0, encoder.find(' ')) + "-" + part.Colour + "-" + size,
      "videotestsrc num-buffers=50 pattern=" + std::string(part.Colour) +
          " ! video/x-raw,format=I420,width=" + std::to_string(part.Width) +
          ",height=" + std::to_string(part.Height) + ",framerate=25/1 ! " + encoder + " ! " +
          container.Muxer + " name=mux ! filesink name=sink " + sound + " ! mux.",
      container.Extension);
}

constexpr TPart kRedTheora{"theoraenc", "red", kRed, 160, 120};
constexpr TPart kBlueTheora{"theoraenc", "blue", kBlue, 192, 108};
constexpr TPart kBlueVp8{"vp8enc", "blue", kBlue, 192, 108};
constexpr TPart kRedH264{"openh264enc ! h264parse", "red", kRed, 160, 120};
constexpr TPart kBlueMpeg2{"mpeg2enc ! mpegvideoparse", "blue", kBlue, 192, 108};

struct TJoinedMovie {
  const char* Name;
  const TContainer* Container;
  std::vector<TPart> Parts;
};

void PrintTo(const TJoinedMovie& movie, std::ostream* stream) { *stream << movie.Name; }

const TJoinedMovie kJoinedMovies[] = {
    {"OggChainOfTwoSizes", &kOgg, {kRedTheora, kBlueTheora}},
    {"OggTheoraThenVp8", &kOgg, {kRedTheora, kBlueVp8}},
    {"OggVideoThenSoundOnly", &kOgg, {kRedTheora, kSoundOnly}},
    {"OggSoundOnlyThenVideo", &kOgg, {kSoundOnly, kBlueTheora}},
    {"TsH264ThenMpeg2", &kTransportStream, {kRedH264, kBlueMpeg2}},
    {"TsVideoThenSoundOnly", &kTransportStream, {kRedH264, kSoundOnly}},
    {"TsVideoSoundOnlyVideo", &kTransportStream, {kRedH264, kSoundOnly, kBlueMpeg2}},
    {"TsSoundOnlyThenVideo", &kTransportStream, {kSoundOnly, kBlueMpeg2}},
};

bool FrameBitmapShows(TBitmap32& bitmap, const TPart& part) {
  TBitmapLock lock(bitmap);
  std::lock_guard guard(lock);
  return bitmap.Width() == part.Width && bitmap.Height() == part.Height &&
         NearColour(bitmap.GetPixel(part.Width / 2, part.Height / 2), part.Shown, 48);
}

gint64 PositionOf(GstElement* pipeline) {
  gint64 position = 0;
  return gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) ? position : 0;
}

class JoinedMovieTest : public ::testing::TestWithParam<TJoinedMovie> {
 protected:
  testing::TShownMainForm window_;
};

// Each part with video delivers its frames at its own size, with the caption following, and
// a part without video neither stops the movie nor takes the picture away. (Between two parts
// with video, the stages show the next part's first picture once the frame tap has it, while
// the renderer holds it until its time.)
TEST_P(JoinedMovieTest, EveryPartPlaysAndTheCaptionFollowsEachChange) {
  const TJoinedMovie& movie = GetParam();
  std::vector<fs::path> parts;
  for (const TPart& part : movie.Parts) parts.push_back(PartMovie(*movie.Container, part));
  const fs::path joined = parts.front().parent_path() /
                          (std::string("joined-") + movie.Name + movie.Container->Extension);
  {
    std::ofstream out(joined, std::ios::binary | std::ios::trunc);
    for (const fs::path& part : parts) out << std::ifstream(part, std::ios::binary).rdbuf();
  }

  window_.Open(joined);
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  GstElement* pipeline = window_->FilterGraph.Pipeline();
  for (std::size_t index = 0; index < movie.Parts.size(); ++index) {
    const TPart& part = movie.Parts[index];
    SCOPED_TRACE("part " + std::to_string(index + 1));
    if (part.VideoEncoder) {
      ASSERT_TRUE(ProcessEventsUntil([&] {
        return window_->windowTitle() == Caption(part.Width, part.Height) &&
               FrameBitmapShows(*window_->FrameBitmap, part);
      })) << window_->windowTitle().toStdString();
      continue;
    }
    // A part without video before another part plays through when that part's pictures come.
    // The last part's sound plays on under the last picture.
    if (index + 1 < movie.Parts.size()) continue;
    const gint64 partMiddle = (static_cast<gint64>(index) * 2 + 1) * GST_SECOND;
    ASSERT_TRUE(ProcessEventsUntil([&] { return PositionOf(pipeline) > partMiddle; }));
    ASSERT_GT(index, 0u);
    const TPart& last = movie.Parts[index - 1];
    EXPECT_EQ(window_->windowTitle(), Caption(last.Width, last.Height));
    EXPECT_TRUE(FrameBitmapShows(*window_->FrameBitmap, last));
  }
  // Nearly every picture of every part, not a part's last few only.
  const std::uint64_t pictures =
      50 * std::count_if(movie.Parts.begin(), movie.Parts.end(),
                         [](const TPart& part) { return part.VideoEncoder != nullptr; });
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return window_->SampleGrabber.FramesDelivered() * 10 >= pictures * 9;
  })) << window_->SampleGrabber.FramesDelivered()
      << " of " << pictures;
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Parts, JoinedMovieTest, ::testing::ValuesIn(kJoinedMovies),
                         [](const ::testing::TestParamInfo<TJoinedMovie>& movie) {
                           return std::string(movie.param.Name);
                         });

}  // namespace
}  // namespace quadrelle

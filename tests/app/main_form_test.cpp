#include "app/window/main_form.h"

#include <fcntl.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <thread>
#include <tuple>
#include <vector>

#include "app/graph/pipeline/graph_component.h"
#include "app/window/ds_track_bar.h"
#include "app/window/paint_box32.h"
#include "app/window/play_pause_button.h"
#include "app/window/time_display.h"
#include "app/window/video_window.h"
#include "frame/bitmap_lock.h"
#include "support/colour_nearness.h"
#include "support/delivered_times.h"
#include "support/path_text.h"
#include "support/pipeline_state.h"
#include "support/sanitized_build.h"
#include "support/scratch_directory.h"
#include "support/shown_pixels.h"
#include "support/switched_off_decoders.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

namespace fs = std::filesystem;
using testing::NearColour;
using testing::PathText;
using testing::ProcessEventsUntil;
using testing::ShownErrors;
using testing::StateOf;
using testing::TestMovie;

QSize SizeOf(const QWidget* widget) { return widget->size(); }

// Reads one pixel of a bitmap that another thread may be writing.
TColor32 LockedPixel(TBitmap32& bitmap, int x, int y) {
  TBitmapLock lock(bitmap);
  std::lock_guard guard(lock);
  return bitmap.GetPixel(x, y);
}

// A window shown on the offscreen platform, whose file dialog answers from a script.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApplication();
    ShownErrors().clear();
    form_ = std::make_unique<TMainForm>();
    form_->SetFileChoice([this]() -> std::optional<QString> {
      ++fileChoices_;
      return nextFile_;
    });
    form_->show();
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return SizeOf(form_.get()) == QSize(757, 624) && AllStagesPainted(); }));
  }

  bool AllStagesPainted() const {
    return form_->Stage1->BufferValid() && form_->Stage2->BufferValid() &&
           form_->Stage3->BufferValid();
  }

  // The open command as the user gives it: a click on the button, then the event loop.
  void Open(std::optional<QString> file) {
    nextFile_ = std::move(file);
    const int choicesBefore = fileChoices_;
    form_->Button1->click();
    ASSERT_TRUE(ProcessEventsUntil([&] { return fileChoices_ > choicesBefore; }));
  }

  void ResizeClient(int width, int height) {
    form_->resize(width, height);
    ASSERT_TRUE(ProcessEventsUntil([&] { return SizeOf(form_.get()) == QSize(width, height); }));
  }

  std::unique_ptr<TMainForm> form_;
  std::optional<QString> nextFile_;
  int fileChoices_ = 0;
};

TEST_F(MainFormTest, StartsIdleWithTheDesignedLayout) {
  EXPECT_EQ(form_->windowTitle(), "Quadrelle Demo");
  EXPECT_EQ(form_->Button1->text(), "&Open");
  EXPECT_EQ(form_->Button1->geometry(), QRect(4, 4, 75, 25));
  EXPECT_EQ(form_->Panel1->geometry(), QRect(0, 0, 757, 34));
  // The play button and the time take the ends of the position bar's designed room.
  EXPECT_EQ(form_->PlayButton->geometry(), QRect(85, 4, 25, 25));
  EXPECT_EQ(form_->TrackBar->geometry(), QRect(114, 2, 519, 29));
  EXPECT_EQ(form_->TimeDisplay->geometry(), QRect(637, 2, 112, 29));
  EXPECT_EQ(form_->Panel2->geometry(), QRect(0, 34, 757, 312));
  EXPECT_EQ(form_->Panel3->geometry(), QRect(0, 0, 378, 312));
  EXPECT_EQ(form_->VideoWindow->geometry(), QRect(0, 0, 378, 156));
  EXPECT_EQ(form_->Stage3->geometry(), QRect(0, 156, 378, 156));
  EXPECT_EQ(form_->Stage2->geometry(), QRect(378, 0, 379, 312));
  EXPECT_EQ(form_->Stage1->geometry(), QRect(0, 346, 757, 278));

  EXPECT_TRUE(form_->FilterGraph.Active());
  ASSERT_NE(form_->FrameBitmap, nullptr);
  EXPECT_EQ(form_->FrameBitmap->Width(), 0);
  EXPECT_EQ(form_->FrameBitmap->Height(), 0);
  EXPECT_EQ(form_->FrameBitmap->StretchFilter(), sfDraft);
}

struct ResizeCase {
  QSize client;
  QSize stage3, stage2, stage1;
  int trackBarWidth;
};

class MainFormResizeTest : public MainFormTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(MainFormResizeTest, ThePanelsKeepTheirProportions) {
  const ResizeCase c = GetParam();
  ResizeClient(c.client.width(), c.client.height());
  EXPECT_EQ(SizeOf(form_->Stage3), c.stage3);
  EXPECT_EQ(SizeOf(form_->Stage2), c.stage2);
  EXPECT_EQ(SizeOf(form_->Stage1), c.stage1);
  EXPECT_EQ(form_->TrackBar->width(), c.trackBarWidth);
  // The stages tile the client area below the tool strip without gaps or overlaps.
  EXPECT_EQ(form_->Stage3->mapTo(form_.get(), QPoint(0, 0)),
            QPoint(0, 34 + form_->VideoWindow->height()));
  EXPECT_EQ(form_->Stage2->mapTo(form_.get(), QPoint(0, 0)), QPoint(form_->Panel3->width(), 34));
  EXPECT_EQ(form_->Stage1->mapTo(form_.get(), QPoint(0, 0)),
            QPoint(0, 34 + form_->Panel2->height()));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MainFormResizeTest,
    ::testing::Values(ResizeCase{{757, 624}, {378, 156}, {379, 312}, {757, 278}, 519},
                      // An odd width gives the extra column to Stage2, an odd band height the extra
                      // row to Stage3.
                      ResizeCase{{759, 626}, {379, 157}, {380, 313}, {759, 279}, 521},
                      ResizeCase{{640, 480}, {320, 120}, {320, 240}, {640, 206}, 402},
                      ResizeCase{{1001, 701}, {500, 175}, {501, 350}, {1001, 317}, 763},
                      // Too small for the tool strip: what does not fit gets nothing.
                      ResizeCase{{90, 50}, {45, 13}, {45, 25}, {90, 0}, 0}));

TEST_F(MainFormTest, EachStagePaintsTheFrameIntoItsFittedRectangleWithBlackBars) {
  constexpr TColor32 kTop = 0xFF2040E0;
  constexpr TColor32 kBottom = 0xFFE04020;
  {
    TBitmapLock lock(*form_->FrameBitmap);
    std::lock_guard guard(lock);
    form_->FrameBitmap->SetSize(64, 48);
    form_->FrameBitmap->FillRect(0, 0, 64, 24, kTop);
    form_->FrameBitmap->FillRect(0, 24, 64, 48, kBottom);
  }
  // Delivered as the streaming thread would: an empty delivery still asks every stage to repaint.
  std::thread delivery(
      [&] { form_->SampleGrabberBuffer(&form_->SampleGrabber, 0.0, nullptr, 0, {}); });
  delivery.join();
  ASSERT_TRUE(ProcessEventsUntil([&] { return AllStagesPainted(); }));

  struct StageCase {
    TPaintBox32* stage;
    QRect fitted;
  };
  // A 4:3 frame in the three stages of the 757 x 624 design.
  const StageCase stages[] = {{form_->Stage3, QRect(QPoint(85, 0), QPoint(292, 155))},
                              {form_->Stage2, QRect(QPoint(0, 14), QPoint(378, 297))},
                              {form_->Stage1, QRect(QPoint(193, 0), QPoint(562, 277))}};
  for (const StageCase& s : stages) {
    SCOPED_TRACE(s.stage->objectName().toStdString());
    for (int y = 0; y < s.stage->DeviceHeight(); ++y)
      for (int x = 0; x < s.stage->DeviceWidth(); ++x) {
        // The screen's alpha counts for nothing.
        const TColor32 pixel = testing::ShownPixel(*s.stage, x, y) | 0xFF000000;
        if (!s.fitted.contains(x, y)) {
          ASSERT_EQ(pixel, 0xFF000000) << "bar at " << x << ", " << y;
          continue;
        }
        // Enlarging blends the two halves over about one source row's height around the edge;
        // every other row is one of the two colours exactly.
        const int middle = s.fitted.top() + s.fitted.height() / 2;
        const int blended = s.fitted.height() / 48 + 2;
        if (y < middle - blended) {
          ASSERT_EQ(pixel, kTop) << "at " << x << ", " << y;
        } else if (y > middle + blended) {
          ASSERT_EQ(pixel, kBottom) << "at " << x << ", " << y;
        }
      }
  }
}

TEST_F(MainFormTest, OpeningAMovieSizesTheFrameBitmapAndShowsItInEveryStage) {
  Open(PathText(TestMovie(testing::tmRawSilent)));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(form_->windowTitle(), "64 x 48");
  EXPECT_EQ(form_->FrameBitmap->Width(), 64);
  EXPECT_EQ(form_->FrameBitmap->Height(), 48);
  EXPECT_EQ(StateOf(form_->FilterGraph.Pipeline()), GST_STATE_PLAYING);

  // The colour bars, the right way up: white at the top left, blue at the top right.
  constexpr TColor32 kWhite = 0xFFFFFF;
  constexpr TColor32 kBlue = 0x0000FF;
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return NearColour(LockedPixel(*form_->FrameBitmap, 1, 1), kWhite, 8); }));
  EXPECT_TRUE(NearColour(LockedPixel(*form_->FrameBitmap, 62, 1), kBlue, 8));

  // Points just inside the corners of each stage's fitted rectangle and just outside its sides.
  struct StageCase {
    TPaintBox32* stage;
    QPoint white, blue, bar1, bar2;
  };
  const StageCase stages[] = {{form_->Stage1, {200, 5}, {555, 5}, {192, 5}, {563, 5}},
                              {form_->Stage2, {3, 20}, {375, 20}, {5, 13}, {5, 298}},
                              {form_->Stage3, {88, 3}, {289, 3}, {84, 3}, {293, 3}}};
  for (const StageCase& s : stages) {
    SCOPED_TRACE(s.stage->objectName().toStdString());
    const auto shown = [&](QPoint at) { return testing::ShownPixel(*s.stage, at.x(), at.y()); };
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return s.stage->BufferValid() && NearColour(shown(s.white), kWhite, 8); }));
    EXPECT_TRUE(NearColour(shown(s.blue), kBlue, 8));
    EXPECT_EQ(shown(s.bar1) & 0xFFFFFF, 0u);
    EXPECT_EQ(shown(s.bar2) & 0xFFFFFF, 0u);
  }

  // A second movie of another size replaces the first.
  Open(PathText(TestMovie(testing::tmMpeg4Silent)));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(form_->windowTitle(), "96 x 64");
  EXPECT_EQ(form_->FrameBitmap->Width(), 96);
  EXPECT_EQ(form_->FrameBitmap->Height(), 64);
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return NearColour(LockedPixel(*form_->FrameBitmap, 1, 1), kWhite, 24); }));
}

TEST_F(MainFormTest, AnOpenedMoviePlaysFromItsFirstFrameOnce) {
  testing::TDeliveredTimes samples(*form_);
  Open(PathText(TestMovie(testing::tmMjpegWithSound)));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  // A second and a half of the two-second movie, clock messages and all, with the position bar
  // attached to the graph.
  ASSERT_TRUE(ProcessEventsUntil([&] { return samples.Times().size() >= 15; }));
  const std::vector<double> times = samples.Times();
  EXPECT_EQ(times.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end())) << ::testing::PrintToString(times);
}

// A frame paints every view of it before the next one arrives, at the highest frame rate the
// program is made for: all but one in a hundred frames must reach each stage and the video
// window's own picture, and a merged repaint would lose one.
TEST_F(MainFormTest, EveryDeliveredFrameIsPaintedInEveryViewAtSixtyFramesASecond) {
  // Unoptimised and instrumented, the engine draws the four views several times slower than the
  // program does: the frame rate is the optimised build's to keep.
  if (testing::kSanitizedBuild) GTEST_SKIP() << "a frame-rate target for the optimised build";
  const fs::path movie =
      testing::RecordedMovie("sixty frames a second",
                             "videotestsrc pattern=smpte horizontal-speed=4 num-buffers=240 ! "
                             "video/x-raw,width=320,height=180,framerate=60/1 ! avenc_mpeg4 ! "
                             "avimux ! filesink name=sink");
  const std::array<const TPaintBox32*, 4> views{form_->Stage1, form_->Stage2, form_->Stage3,
                                                form_->VideoWindow->Picture()};
  ASSERT_TRUE(form_->VideoWindow->DrawsFrames());
  std::array<std::uint64_t, 4> paintsBefore{};
  for (std::size_t view = 0; view < views.size(); ++view)
    paintsBefore[view] = views[view]->BufferPaints();
  const std::uint64_t deliveredBefore = form_->SampleGrabber.FramesDelivered();

  Open(PathText(movie));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return form_->SampleGrabber.FramesDelivered() - deliveredBefore >= 150; }));
  form_->FilterGraph.Stop();
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return AllStagesPainted() && form_->VideoWindow->Picture()->BufferValid(); }));

  const auto delivered =
      static_cast<double>(form_->SampleGrabber.FramesDelivered() - deliveredBefore);
  for (std::size_t view = 0; view < views.size(); ++view)
    EXPECT_GE(static_cast<double>(views[view]->BufferPaints() - paintsBefore[view]),
              0.99 * delivered)
        << views[view]->objectName().toStdString() << " of " << delivered << " frames";
}

// Writes down the cursor the program shows while the graph renders the file.
class TCursorWitness final : public TGraphComponent {
 public:
  ~TCursorWitness() { DetachFromGraph(*this); }
  void ControlEvent(TControlEvent event, int) override {
    if (event != ceFileRendering) return;
    const QCursor* cursor = QGuiApplication::overrideCursor();
    shapes.push_back(cursor ? cursor->shape() : Qt::ArrowCursor);
  }
  std::vector<Qt::CursorShape> shapes;
};

TEST_F(MainFormTest, TheWindowShowsTheBusyCursorWhileItOpensAMovieAndNotAfterwards) {
  TCursorWitness witness;
  form_->FilterGraph.Attach(witness);
  const testing::TScratchDirectory scratch("busy-cursor");
  const fs::path notAMovie = scratch.Path() / "not-a-movie.avi";
  std::ofstream(notAMovie) << "Not a movie.\n";

  Open(PathText(TestMovie(testing::tmRawSilent)));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  Open(PathText(notAMovie));
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "restored when the open fails";
  // The file that does not play is found out before the graph is touched.
  EXPECT_EQ(witness.shapes, (std::vector<Qt::CursorShape>{Qt::WaitCursor}));
  Open(PathText(TestMovie(testing::tmShortSilent)));
  EXPECT_EQ(witness.shapes, (std::vector<Qt::CursorShape>{Qt::WaitCursor, Qt::WaitCursor}));
  Open(std::nullopt);
  EXPECT_EQ(witness.shapes.size(), 2u) << "a cancelled dialog opens nothing";
}

// The decoders of one codec, switched off by the caps of its streams, and the words of
// GStreamer's description of them that a message names.
struct TCodec {
  const char* Caps;
  const char* Named;
};

// A movie of video and sound in the container its codecs usually come in.
struct TTwoStreamMovie {
  const char* Name;
  std::filesystem::path (*File)();
  const char* Caption;
  TCodec Video;
  TCodec Sound;
};

const TTwoStreamMovie kTwoStreamMovies[] = {
    {"Mpeg4Ac3Avi",
     [] { return TestMovie(testing::tmMpeg4WithAc3); },
     "96 x 64",
     {"video/mpeg, mpegversion=(int)4", "MPEG-4"},
     {"audio/x-ac3", "AC-3"}},
    // The AAC decoders that take the MP4's raw AAC; the one for LOAS-framed AAC stays, and the
    // AAC parser cannot give it that.
    {"H264AacMp4",
     [] {
       return testing::RecordedMovie(
           "h264-with-aac",
           "videotestsrc pattern=smpte num-buffers=20 ! "
           "video/x-raw,width=96,height=64,framerate=10/1 ! openh264enc ! "
           "h264parse ! mp4mux name=mux ! filesink name=sink "
           "audiotestsrc num-buffers=20 samplesperbuffer=4800 ! audio/x-raw,rate=48000,channels=2 "
           "! avenc_aac ! mux.",
           ".mp4");
     },
     "96 x 64",
     {"video/x-h264", "H.264"},
     {"audio/mpeg, mpegversion=(int)4, stream-format=(string)raw", "AAC"}},
    {"Mpeg4Mp3Avi",
     [] {
       return testing::RecordedMovie(
           "mpeg4-with-mp3",
           "videotestsrc pattern=smpte num-buffers=20 ! "
           "video/x-raw,width=96,height=64,framerate=10/1 ! avenc_mpeg4 ! "
           "avimux name=mux ! filesink name=sink "
           "audiotestsrc num-buffers=20 samplesperbuffer=4410 ! audio/x-raw,rate=44100,channels=2 "
           "! lamemp3enc ! mux.");
     },
     "96 x 64",
     {"video/mpeg, mpegversion=(int)4", "MPEG-4"},
     {"audio/mpeg, mpegversion=(int)1, layer=(int)3", "MP3"}},
    {"TheoraVorbisOgg",
     [] {
       return testing::RecordedMovie("theora-with-vorbis",
                                     "videotestsrc pattern=smpte num-buffers=20 ! "
                                     "video/x-raw,width=96,height=64,framerate=10/1 ! theoraenc ! "
                                     "oggmux name=mux ! filesink name=sink "
                                     "audiotestsrc num-buffers=20 samplesperbuffer=4800 ! "
                                     "audio/x-raw,rate=48000,channels=2 ! audioconvert ! "
                                     "vorbisenc ! mux.",
                                     ".ogg");
     },
     "96 x 64",
     {"video/x-theora", "Theora"},
     {"audio/x-vorbis", "Vorbis"}},
};

void PrintTo(const TTwoStreamMovie& movie, std::ostream* stream) { *stream << movie.Name; }

// Which of the movie's streams no installed decoder can decode.
enum TMissingStreams : std::uint8_t { msVideo, msSound, msBoth };

using TUndecodableCase = std::tuple<TTwoStreamMovie, TMissingStreams>;

std::string UndecodableCaseName(const ::testing::TestParamInfo<TUndecodableCase>& param) {
  static const char* const kMissing[] = {"VideoMissing", "SoundMissing", "BothMissing"};
  return std::string(std::get<0>(param.param).Name) + kMissing[std::get<1>(param.param)];
}

class MainFormUndecodableTest : public MainFormTest,
                                public ::testing::WithParamInterface<TUndecodableCase> {};

TEST_P(MainFormUndecodableTest, EveryStreamThatCanPlayDoesAndOnlyAMovieOfNothingIsRefused) {
  const auto& [movie, missing] = GetParam();
  const fs::path file = movie.File();
  std::vector<TCodec> switchedOffCodecs;
  if (missing != msSound) switchedOffCodecs.push_back(movie.Video);
  if (missing != msVideo) switchedOffCodecs.push_back(movie.Sound);
  std::vector<std::unique_ptr<testing::TSwitchedOffDecoders>> switchedOff;
  for (const TCodec& codec : switchedOffCodecs) {
    switchedOff.push_back(std::make_unique<testing::TSwitchedOffDecoders>(codec.Caps));
    ASSERT_GT(switchedOff.back()->Count(), 0u) << codec.Caps;
  }

  ::testing::internal::CaptureStderr();
  Open(PathText(file));
  ProcessEventsUntil([] { return false; }, 300);
  const std::string errorOutput = ::testing::internal::GetCapturedStderr();

  if (missing == msBoth) {
    ASSERT_EQ(ShownErrors().size(), 1u);
    const std::string text = ShownErrors()[0].Text.toStdString();
    for (const TCodec& codec : switchedOffCodecs)
      EXPECT_NE(text.find(std::string(codec.Named)), std::string::npos)
          << codec.Named << " in: " << text;
    EXPECT_NE(text.find(" decoder"), std::string::npos) << text;
    EXPECT_NE(text.find(" ($"), std::string::npos) << text;
    EXPECT_EQ(form_->windowTitle(), "Quadrelle Demo");
    return;
  }
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(form_->windowTitle(), missing == msVideo ? "0 x 0" : movie.Caption);
  GstElement* pipeline = form_->FilterGraph.Pipeline();
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PLAYING);
  // The one line names the codec, the kind of stream and its caps in words.
  const std::string line = "no decoder for ";
  const std::size_t at = errorOutput.find(line);
  ASSERT_NE(at, std::string::npos) << errorOutput;
  const std::string named = errorOutput.substr(at, errorOutput.find('\n', at) - at);
  EXPECT_NE(named.find(switchedOffCodecs[0].Named), std::string::npos) << named;
  EXPECT_NE(named.find(missing == msVideo ? " video (video/" : " sound (audio/"), std::string::npos)
      << named;
  EXPECT_EQ(at, errorOutput.rfind(line)) << "one line only: " << errorOutput;

  if (missing == msSound) {
    // The stages show the frames.
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return NearColour(LockedPixel(*form_->FrameBitmap, 1, 1), 0xFFFFFF, 24); }));
  } else {
    // The sound plays on: the position moves.
    ASSERT_TRUE(ProcessEventsUntil([&] {
      gint64 position = 0;
      return gst_element_query_position(pipeline, GST_FORMAT_TIME, &position) &&
             position > 300 * GST_MSECOND;
    }));
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, MainFormUndecodableTest,
                         ::testing::Combine(::testing::ValuesIn(kTwoStreamMovies),
                                            ::testing::Values(msVideo, msSound, msBoth)),
                         UndecodableCaseName);

// A parser converts some stream formats for the decoder behind it: the MP4's H.264 (avc)
// plays through the decoder that takes only byte-stream H.264 when the others are switched off.
TEST_F(MainFormTest, AStreamThatItsParserConvertsForAnInstalledDecoderPlays) {
  const TTwoStreamMovie& movie = kTwoStreamMovies[1];
  const fs::path file = movie.File();
  const testing::TSwitchedOffDecoders switchedOff("video/x-h264, stream-format=(string)avc");
  ASSERT_GT(switchedOff.Count(), 0u);
  GstElementFactory* byteStreamDecoder = gst_element_factory_find("openh264dec");
  ASSERT_NE(byteStreamDecoder, nullptr) << "a decoder of byte-stream H.264 alone";
  gst_object_unref(byteStreamDecoder);

  Open(PathText(file));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  EXPECT_EQ(form_->windowTitle(), movie.Caption);
  EXPECT_TRUE(ProcessEventsUntil(
      [&] { return NearColour(LockedPixel(*form_->FrameBitmap, 1, 1), 0xFFFFFF, 24); }));
}

// No sink can draw into a window without X11, so the video window shows the frames itself.
TEST_F(MainFormTest, WithoutX11TheVideoWindowShowsTheFramesLetterboxed) {
  ASSERT_TRUE(form_->VideoWindow->DrawsFrames());
  TPaintBox32* picture = form_->VideoWindow->Picture();
  ASSERT_TRUE(picture->isVisible());
  EXPECT_EQ(picture->geometry(), form_->VideoWindow->rect());

  Open(PathText(TestMovie(testing::tmRawSilent)));
  ASSERT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  // The 4:3 colour bars in the 378 x 156 window: white at the top left, blue at the top right,
  // black bars at the sides.
  const auto onScreen = [&](int x, int y) { return testing::ShownPixel(*picture, x, y); };
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return picture->BufferValid() && NearColour(onScreen(88, 3), 0xFFFFFF, 8); }));
  EXPECT_TRUE(NearColour(onScreen(289, 3), 0x0000FF, 8));
  EXPECT_EQ(onScreen(84, 3) & 0xFFFFFF, 0u);
  EXPECT_EQ(onScreen(293, 3) & 0xFFFFFF, 0u);
  const QImage grabbed = picture->grab().toImage();
  EXPECT_TRUE(NearColour(grabbed.pixel(88, 3), 0xFFFFFF, 8));
  EXPECT_TRUE(NearColour(grabbed.pixel(84, 3), 0x000000, 0));

  ResizeClient(1001, 701);
  EXPECT_EQ(picture->geometry(), form_->VideoWindow->rect());
}

TEST_F(MainFormTest, CancellingTheDialogChangesNothing) {
  Open(PathText(TestMovie(testing::tmRawSilent)));
  GstElement* pipeline = form_->FilterGraph.Pipeline();
  ASSERT_EQ(StateOf(pipeline), GST_STATE_PLAYING);

  Open(std::nullopt);
  EXPECT_EQ(form_->windowTitle(), "64 x 48");
  EXPECT_EQ(form_->FrameBitmap->Width(), 64);
  EXPECT_EQ(form_->FilterGraph.Pipeline(), pipeline);
  EXPECT_EQ(StateOf(pipeline), GST_STATE_PLAYING);
  EXPECT_TRUE(ShownErrors().empty());
}

TEST_F(MainFormTest, AFileThatCannotBeRenderedShowsOneMessageAndLeavesTheWindowUsable) {
  const testing::TScratchDirectory scratch("unrenderable");
  const fs::path notAMovie = scratch.Path() / "not-a-movie.avi";
  std::ofstream(notAMovie) << "This is a letter, not a movie.\n";

  Open(PathText(notAMovie));
  ProcessEventsUntil([] { return false; }, 200);
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Title, "app_tests");
  EXPECT_TRUE(ShownErrors()[0].Text.endsWith(").")) << ShownErrors()[0].Text.toStdString();
  EXPECT_TRUE(ShownErrors()[0].Text.contains(" ($")) << ShownErrors()[0].Text.toStdString();
  EXPECT_EQ(form_->windowTitle(), "Quadrelle Demo");
  EXPECT_EQ(form_->FrameBitmap->Width(), 0);
  EXPECT_TRUE(form_->FilterGraph.Active());

  Open(PathText(TestMovie(testing::tmRawSilent)));
  EXPECT_EQ(form_->windowTitle(), "64 x 48");
  EXPECT_EQ(ShownErrors().size(), 1u);
}

// Opens a named pipe for writing, over and over, once the open command has had its time, so
// that a command that waits for a writer comes back and fails the test instead of hanging it.
class TPipeWriterLater {
 public:
  explicit TPipeWriterLater(fs::path pipe)
      : writer_([pipe = std::move(pipe)](std::stop_token stop) {
          for (auto wait = std::chrono::seconds(10); !stop.stop_requested();
               wait = std::chrono::seconds(1)) {
            std::mutex lock;
            std::unique_lock guard(lock);
            std::condition_variable_any().wait_for(guard, stop, wait, [] { return false; });
            if (const int descriptor = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); descriptor >= 0)
              close(descriptor);
          }
        }) {}

 private:
  std::jthread writer_;
};

struct TSpecialFile {
  const char* Name;
  // Makes the file in the folder; its path.
  fs::path (*Make)(const fs::path& folder);
};

void PrintTo(const TSpecialFile& file, std::ostream* stream) { *stream << file.Name; }

class MainFormSpecialFileTest : public MainFormTest,
                                public ::testing::WithParamInterface<TSpecialFile> {};

TEST_P(MainFormSpecialFileTest, IsRefusedWithOneMessageWithoutWaitingAndWhatPlaysGoesOn) {
  Open(PathText(TestMovie(testing::tmRawSilent)));
  GstElement* playing = form_->FilterGraph.Pipeline();
  const testing::TScratchDirectory scratch("special");
  const fs::path file = GetParam().Make(scratch.Path());
  const TPipeWriterLater writer(file);

  Open(PathText(file));
  ProcessEventsUntil([] { return false; }, 200);
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Text.toStdString(), file.string() + " is not a regular file.");
  EXPECT_EQ(form_->windowTitle(), "64 x 48");
  EXPECT_EQ(form_->FilterGraph.Pipeline(), playing) << "the movie was stopped";
  EXPECT_EQ(StateOf(playing), GST_STATE_PLAYING);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MainFormSpecialFileTest,
    ::testing::Values(TSpecialFile{"NamedPipe",
                                   [](const fs::path& folder) {
                                     const fs::path pipe = folder / "pipe.mkv";
                                     EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
                                     return pipe;
                                   }},
                      TSpecialFile{"Device", [](const fs::path&) { return fs::path("/dev/zero"); }},
                      // What the dialog shows as a movie may lead to a device.
                      TSpecialFile{"LinkToADevice",
                                   [](const fs::path& folder) {
                                     fs::create_symlink("/dev/zero", folder / "zeros.avi");
                                     return folder / "zeros.avi";
                                   }},
                      TSpecialFile{
                          "Socket",
                          [](const fs::path& folder) {
                            const fs::path path = folder / "socket.avi";
                            sockaddr_un address{};
                            address.sun_family = AF_UNIX;
                            path.string().copy(address.sun_path, sizeof address.sun_path - 1);
                            const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
                            EXPECT_EQ(bind(socket, reinterpret_cast<const sockaddr*>(&address),
                                           sizeof address),
                                      0);
                            close(socket);
                            return path;
                          }}),
    [](const ::testing::TestParamInfo<TSpecialFile>& param) {
      return std::string(param.param.Name);
    });

TEST_F(MainFormTest, ClosingWhileAMoviePlaysStopsAndReleasesTheGraphBeforeTheWindowGoes) {
  Open(PathText(TestMovie(testing::tmMpeg4Silent)));
  ASSERT_TRUE(ProcessEventsUntil(
      [&] { return NearColour(LockedPixel(*form_->FrameBitmap, 1, 1), 0xFFFFFF, 24); }));

  EXPECT_TRUE(form_->close());
  EXPECT_FALSE(form_->FilterGraph.Active());
  EXPECT_TRUE(ShownErrors().empty());
  form_.reset();
  ProcessEventsUntil([] { return false; }, 100);
}

TEST_F(MainFormTest, DestroyingAPlayingWindowStopsTheGraphFirst) {
  Open(PathText(TestMovie(testing::tmRawSilent)));
  ASSERT_TRUE(form_->FilterGraph.Active());
  // Deliveries keep arriving until the destructor has stopped the graph; none may reach the
  // released bitmap or stages (the sanitizer builds would report it).
  form_.reset();
  ProcessEventsUntil([] { return false; }, 100);
  EXPECT_TRUE(ShownErrors().empty());
}

}  // namespace
}  // namespace quadrelle

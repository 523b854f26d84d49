// The two threads that meet in the frame path, pushed hard: the streaming thread copying frames
// into the frame bitmap while the window thread paints the three stages from it and resizes it
// between movies, and a real graph stopped and released in the middle of its deliveries. Built
// with ThreadSanitizer these are the race tests; in every build they check that no stage ever
// shows a torn frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "frame/bitmap_lock.h"
#include "frame/stage_fit.h"
#include "reliability/window_probes.h"
#include "support/critical_count.h"
#include "support/random_cases.h"
#include "support/shown_main_form.h"
#include "support/shown_pixels.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using namespace std::chrono_literals;
using testing::ProcessEventsFor;
using testing::TMovieSize;

// Every frame is one colour, and successive frames alternate between two that differ in every
// channel, so a stage showing parts of two frames has pixels of both.
constexpr TColor32 kFrameColours[2] = {0xFF2040E0, 0xFFE04020};

bool NearlyEqual(TColor32 a, TColor32 b) {
  // Scaling may round a channel by one; the two frame colours differ by far more.
  constexpr int kTolerance = 2;
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)) >
        kTolerance)
      return false;
  return true;
}

// Whether the stage's fitted rectangle holds a single colour, as a frame wholly old or wholly
// new does. Runs on the window thread right after the stage has painted.
bool FittedAreaIsOneColour(TMainForm& form, TPaintBox32& stage) {
  TRect fitted;
  {
    TBitmapLock lock(*form.FrameBitmap);
    std::lock_guard guard(lock);
    if (form.FrameBitmap->Width() == 0) return true;
    fitted = FitFrameToStage(form.FrameBitmap->Width(), form.FrameBitmap->Height(), stage.width(),
                             stage.height());
  }
  if (IsRectEmpty(fitted)) return true;
  const TColor32 first = testing::ShownPixel(stage, fitted.Left, fitted.Top);
  for (int y = fitted.Top; y < fitted.Bottom; ++y)
    for (int x = fitted.Left; x < fitted.Right; ++x)
      if (!NearlyEqual(testing::ShownPixel(stage, x, y), first)) return false;
  return true;
}

// The stand-in for the streaming thread: delivers uniform frames as fast as it can, each of the
// size the current movie has, through the window's own frame-capture handler. A frame made
// just before the window switched movies still has the old size and takes the bitmap back to
// it, as a stream whose picture size changes does, and must never be shown torn.
class TFrameProducer {
 public:
  TFrameProducer(TMainForm& form, TMovieSize size) : form_(form) { SetSize(size); }
  ~TFrameProducer() { Stop(); }

  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  void Stop() {
    running_.store(false);
    if (thread_.joinable()) thread_.join();
  }
  void SetSize(TMovieSize size) { size_.store(std::int64_t{size.Width} << 32 | size.Height); }
  int Count() const { return count_.load(); }

 private:
  void Run() {
    std::vector<TColor32> frame;
    for (int n = 0; running_.load(); ++n) {
      const std::int64_t size = size_.load();
      const auto width = static_cast<std::int32_t>(size >> 32);
      const auto height = static_cast<std::int32_t>(size & 0xFFFFFFFF);
      frame.assign(static_cast<std::size_t>(width) * height, kFrameColours[n & 1]);
      // Both row orders the frame path knows, turn about.
      const TFrameLayout layout{n & 2 ? TFrameLayout::roTopDown : TFrameLayout::roBottomUp,
                                width * 4, width, height};
      form_.SampleGrabberBuffer(&form_.SampleGrabber, n / 100.0, frame.data(),
                                static_cast<std::int32_t>(frame.size() * sizeof(TColor32)), layout);
      count_.fetch_add(1);
    }
  }

  TMainForm& form_;
  std::atomic<std::int64_t> size_{0};
  std::atomic<bool> running_{true};
  std::atomic<int> count_{0};
  std::thread thread_;
};

void ResizeFrameBitmap(TMainForm& form, TMovieSize size) {
  TBitmapLock lock(*form.FrameBitmap);
  std::lock_guard guard(lock);
  form.FrameBitmap->SetSize(size.Width, size.Height);
}

TEST(FramePathStress, FramesDeliveredAsFastAsPossibleNeverShowTornInAnyStage) {
  constexpr TMovieSize kMovies[] = {{64, 48}, {320, 240}, {17, 9}, {160, 120}, {1, 1}, {720, 576}};
  constexpr QSize kWindowSizes[] = {{757, 624}, {640, 480}, {1001, 701}};
  constexpr auto kMovieTime = 150ms;
  constexpr int kMovieSwitches = 24;

  testing::TShownMainForm window;
  TMainForm& form = window.Form();
  testing::TPaintProbe paints(form);
  int tornPaints = 0;
  paints.SetCheck([&](TPaintBox32& stage) {
    if (!FittedAreaIsOneColour(form, stage)) ++tornPaints;
  });

  ResizeFrameBitmap(form, kMovies[0]);
  TFrameProducer producer(form, kMovies[0]);
  producer.Start();
  for (int movie = 1; movie <= kMovieSwitches; ++movie) {
    ProcessEventsFor(kMovieTime);
    const TMovieSize next = kMovies[movie % std::size(kMovies)];
    // A new movie: the window thread resizes the frame bitmap while frames keep coming. Or the
    // stream changes its picture size, and capture resizes the bitmap on its own thread.
    if (movie % 3 != 0) ResizeFrameBitmap(form, next);
    producer.SetSize(next);
    if (movie % 4 == 0) form.resize(kWindowSizes[movie / 4 % std::size(kWindowSizes)]);
  }
  ProcessEventsFor(kMovieTime);
  producer.Stop();
  // The last switch was the stream's own: the caption follows it from the window thread.
  static_assert(kMovieSwitches % 3 == 0);
  const TMovieSize last = kMovies[kMovieSwitches % std::size(kMovies)];
  EXPECT_TRUE(testing::ProcessEventsUntil([&] {
    return form.windowTitle() == QStringLiteral("%1 x %2").arg(last.Width).arg(last.Height);
  }));

  std::cout << "[ figures  ] " << producer.Count() << " frames delivered, " << paints.TotalCalls()
            << " stage paints, " << tornPaints << " torn\n";
  EXPECT_EQ(tornPaints, 0);
  EXPECT_GT(producer.Count(), kMovieSwitches * 10);
  EXPECT_GT(paints.TotalCalls(), kMovieSwitches * 3);
  EXPECT_TRUE(testing::ShownErrors().empty());
}

// Raw pictures, so that every frame is exactly one colour: black and white in turn.
std::filesystem::path BlinkingMovie(TMovieSize size) {
  const std::string dimensions = std::to_string(size.Width) + "x" + std::to_string(size.Height);
  return testing::RecordedMovie(
      "blink-" + dimensions,
      "videotestsrc pattern=blink num-buffers=100 ! video/x-raw,format=BGRx,width=" +
          std::to_string(size.Width) + ",height=" + std::to_string(size.Height) +
          ",framerate=50/1 ! avimux ! filesink name=sink");
}

TEST(FramePathStress, StopsAndDeactivationsLandingInTheMiddleOfDeliveriesEndThemCleanly) {
  constexpr int kRounds = 18;
  // Each delivery lasts at least this long, so a stop often finds one in progress.
  constexpr auto kDeliveryTime = 8ms;
  const std::filesystem::path movies[] = {BlinkingMovie({160, 120}), BlinkingMovie({96, 64})};

  testing::TShownMainForm window;
  TMainForm& form = window.Form();
  testing::TDeliveryProbe deliveries(form);
  deliveries.SetExtraDuration(kDeliveryTime);
  testing::TPaintProbe paints(form);
  int tornPaints = 0;
  paints.SetCheck([&](TPaintBox32& stage) {
    if (!FittedAreaIsOneColour(form, stage)) ++tornPaints;
  });

  std::mt19937 random(20240611);
  int stopsDuringDelivery = 0;
  for (int round = 0; round < kRounds; ++round) {
    deliveries.SetStopped(false);
    // The open command itself stops and releases the playing graph before it resizes the
    // frame bitmap for the other movie.
    window.Open(movies[round % 2]);
    const int before = deliveries.Count();
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return deliveries.Count() > before; }))
        << "round " << round;
    ProcessEventsFor(std::chrono::milliseconds(testing::Between(random, 0, 120)));
    if (deliveries.InDelivery()) ++stopsDuringDelivery;
    switch (round % 3) {
      case 0:  // the close handler's order
        form.FilterGraph.Stop();
        deliveries.SetStopped(true);
        form.FilterGraph.SetActive(false);
        break;
      case 1:  // deactivation alone
        form.FilterGraph.SetActive(false);
        deliveries.SetStopped(true);
        break;
      case 2:  // straight into the next open command
        break;
    }
    ProcessEventsFor(20ms);
  }

  std::cout << "[ figures  ] " << kRounds << " movies, " << deliveries.Count()
            << " frames delivered, " << stopsDuringDelivery << " stops begun during a delivery, "
            << paints.TotalCalls() << " stage paints, " << tornPaints << " torn, "
            << deliveries.DeliveriesWhileStopped() << " deliveries after a stop\n";
  EXPECT_EQ(tornPaints, 0);
  EXPECT_EQ(deliveries.DeliveriesWhileStopped(), 0);
  EXPECT_TRUE(testing::ShownErrors().empty()) << testing::ShownErrors().front().Text.toStdString();
}

// MPEG-TS whose picture size changes every second, its times running on across the changes:
// red 160 x 120, blue 192 x 108, green 96 x 64, twice.
std::filesystem::path SizeChangingMovie() {
  std::string pictures;
  for (int round = 0; round < 2; ++round)
    for (const char* picture :
         {"red,width=160,height=120", "blue,width=192,height=108", "green,width=96,height=64"}) {
      const std::string text = picture;
      const std::size_t comma = text.find(',');
      pictures += " videotestsrc num-buffers=10 pattern=" + text.substr(0, comma) +
                  " ! video/x-raw,format=I420" + text.substr(comma) + ",framerate=10/1 ! parts.";
    }
  return testing::RecordedMovie(
      "size-changes",
      "concat name=parts ! avenc_mpeg4 ! mpeg4videoparse ! mpegtsmux ! filesink name=sink" +
          pictures,
      ".ts");
}

// A movie whose picture size changes every second, sought about at random while it plays. A
// decoder that changes size across a seek can hand on a picture of the new size before its caps
// reach the frame tap; the tap must read it with its own size or not at all, never with the
// old size's layout (GStreamer says so with a critical).
TEST(FramePathStress, SeeksAcrossPictureSizeChangesReadEveryFrameWithItsOwnSize) {
  constexpr int kSeeks = 40;
  constexpr int kMovieMilliseconds = 6000;
  const std::filesystem::path movie = SizeChangingMovie();
  const testing::TCriticalCount criticals("GStreamer-Video");
  testing::TShownMainForm window;
  TMainForm& form = window.Form();
  testing::TDeliveryProbe deliveries(form);
  window.Open(movie);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return deliveries.Count() > 0; }));
  const std::optional<TPlayingPosition> position = form.FilterGraph.PlayingPosition();
  ASSERT_TRUE(position);

  std::mt19937 random(20261230);
  std::set<std::string> captions;
  for (int seek = 0; seek < kSeeks; ++seek) {
    position->SeekTo(std::int64_t{testing::Between(random, 0, kMovieMilliseconds - 500)} *
                     GST_MSECOND);
    ProcessEventsFor(std::chrono::milliseconds(testing::Between(random, 0, 150)));
    captions.insert(form.windowTitle().toStdString());
  }
  ProcessEventsFor(300ms);

  std::cout << "[ figures  ] " << kSeeks << " seeks, " << deliveries.Count()
            << " frames delivered, " << criticals.Count() << " criticals, " << captions.size()
            << " captions\n";
  EXPECT_EQ(criticals.Count(), 0);
  EXPECT_GT(deliveries.Count(), kSeeks);
  // The seeks landed in every part, and the caption followed.
  EXPECT_EQ(captions, (std::set<std::string>{"160 x 120", "192 x 108", "96 x 64"}));
  EXPECT_TRUE(testing::ShownErrors().empty()) << testing::ShownErrors().front().Text.toStdString();
}

}  // namespace
}  // namespace quadrelle

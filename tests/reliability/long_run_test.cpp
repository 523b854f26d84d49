// Many open commands in one process, and many windows closed while their movie plays. Leaks
// are for LeakSanitizer in the AddressSanitizer build; resident memory is measured in the
// builds without a sanitizer, whose allocators hold on to nothing of their own.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

#include "app/window/main_form.h"
#include "app/window/video_window.h"
#include "reliability/long_scale.h"
#include "reliability/resident_memory.h"
#include "reliability/window_probes.h"
#include "support/sanitized_build.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using namespace std::chrono_literals;
using testing::LongRunCount;
using testing::ShownErrors;

constexpr std::int64_t kMegabyte = 1024 * 1024;

// Short movies of every kind the graph decodes: MJPEG with sound, raw, MPEG-4.
constexpr testing::TTestMovie kShortMovies[] = {testing::tmShortSilent, testing::tmRawSilent,
                                                testing::tmMpeg4Silent, testing::tmMjpegWithSound};

// Opens the movie and waits until it plays.
void OpenAndPlay(testing::TShownMainForm& window, testing::TDeliveryProbe& deliveries,
                 testing::TTestMovie movie) {
  const int before = deliveries.Count();
  window.Open(testing::TestMovie(movie));
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return deliveries.Count() > before; }))
      << testing::TestMovieName(movie) << " does not play";
}

TEST(LongRun, HundredOpenCommandsInOneProcessKeepResidentMemoryFlat) {
  constexpr int kWarmUpOpens = 8;
  const int opens = LongRunCount(100);
  for (testing::TTestMovie movie : kShortMovies) testing::TestMovie(movie);
  testing::TShownMainForm window;
  testing::TDeliveryProbe deliveries(window.Form());

  // The first opens load plugins, fill caches and size the allocator's pools.
  for (int open = 0; open < kWarmUpOpens; ++open)
    OpenAndPlay(window, deliveries, kShortMovies[open % std::size(kShortMovies)]);
  const std::int64_t baseline = testing::ResidentBytes();
  for (int open = 0; open < opens; ++open)
    OpenAndPlay(window, deliveries, kShortMovies[open % std::size(kShortMovies)]);
  const std::int64_t growth = testing::ResidentBytes() - baseline;

  std::cout << "[ figures  ] " << opens << " opens, " << deliveries.Count()
            << " frames, resident memory " << baseline / kMegabyte
            << " MB after warming up, growth " << growth / 1024 << " KB, " << ShownErrors().size()
            << " message(s)\n";
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  if (!testing::kSanitizedBuild) {
    EXPECT_LT(growth, 10 * kMegabyte);
  }
}

TEST(LongRun, FiftyWindowsClosedWhileTheirMoviePlays) {
  // One window for each kind of movie first: the first of each loads its decoders for good.
  constexpr int kWarmUpWindows = static_cast<int>(std::size(kShortMovies));
  const int closes = LongRunCount(50);
  for (testing::TTestMovie movie : kShortMovies) testing::TestMovie(movie);
  std::int64_t baseline = 0;
  for (int close = 0; close < kWarmUpWindows + closes; ++close) {
    if (close == kWarmUpWindows) baseline = testing::ResidentBytes();
    testing::TShownMainForm window;
    {
      testing::TDeliveryProbe deliveries(window.Form());
      OpenAndPlay(window, deliveries, kShortMovies[close % std::size(kShortMovies)]);
    }
    ASSERT_TRUE(window->close());
    EXPECT_FALSE(window->FilterGraph.Active());
    EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  }
  const std::int64_t growth = testing::ResidentBytes() - baseline;
  std::cout << "[ figures  ] " << closes << " windows closed while playing, resident memory growth "
            << growth / 1024 << " KB after warming up\n";
  if (!testing::kSanitizedBuild) {
    EXPECT_LT(growth, 10 * kMegabyte);
  }
}

// A picture of 64 MB in 32-bit pixels. A decoder that took a thread per core would hold one in
// the making for each; bounded, the whole program holds a handful.
TEST(LongRun, AMovieOfHugePicturesPlaysInUnderAGigabyte) {
  constexpr int kSide = 4096;
  constexpr int kFramesPlayed = 8;
  // The frame bitmap, the video window's picture, the decoder's and the converter's.
  constexpr int kHandful = 8;
  constexpr std::int64_t kPicture = std::int64_t{kSide} * kSide * 4;
  const std::string size = "width=" + std::to_string(kSide) + ",height=" + std::to_string(kSide);
  const std::filesystem::path movie = testing::RecordedMovie(
      "huffyuv-4096", "videotestsrc pattern=smpte num-buffers=12 ! video/x-raw,format=Y42B," +
                          size + ",framerate=5/1 ! avenc_huffyuv ! avimux ! filesink name=sink");
  testing::TShownMainForm window;
  testing::TDeliveryProbe deliveries(window.Form());
  const std::int64_t before = testing::ResidentBytes();
  ASSERT_TRUE(testing::ResetPeakResident()) << "the kernel keeps the peak from the process's start";

  window.Open(movie);
  EXPECT_TRUE(
      testing::ProcessEventsUntil([&] { return deliveries.Count() >= kFramesPlayed; }, 60'000))
      << deliveries.Count() << " frames played";
  const std::int64_t peak = testing::PeakResidentBytes();

  std::cout << "[ figures  ] " << kSide << " x " << kSide << " movie, " << deliveries.Count()
            << " frames, resident " << before / kMegabyte << " MB before the open, peak "
            << peak / kMegabyte << " MB, " << static_cast<double>(peak - before) / kPicture
            << " pictures' worth above it\n";
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  if (!testing::kSanitizedBuild) {
    EXPECT_LT(peak - before, kHandful * kPicture);
    EXPECT_LT(peak, 1024 * kMegabyte);
  }
}

// On X11 the video window has a real renderer, which once cost a GL context, its thread and
// memory that never all came back at every open. Run with the renderer the machine chooses and
// with OpenGL forced, under an X server of its own (ctest starts one for it).
class X11LongRun : public ::testing::TestWithParam<const char*> {};

TEST_P(X11LongRun, FiftyOpensOfOneMovieEndWithinThirtyMegabytesOfFive) {
  if (QGuiApplication::platformName() != QLatin1String("xcb"))
    GTEST_SKIP() << "needs the X11 platform";
  const int fewOpens = LongRunCount(5);
  const int manyOpens = LongRunCount(50);
  const testing::TTestMovie movie = testing::tmMjpegWithSound;
  testing::TestMovie(movie);
  qputenv("QUADRELLE_VIDEO_SINK", GetParam());
  testing::TShownMainForm window;
  testing::TDeliveryProbe deliveries(window.Form());

  std::int64_t afterFew = 0;
  for (int open = 1; open <= manyOpens; ++open) {
    OpenAndPlay(window, deliveries, movie);
    if (open == fewOpens) afterFew = testing::ResidentBytes();
  }
  const std::int64_t afterMany = testing::ResidentBytes();
  qunsetenv("QUADRELLE_VIDEO_SINK");

  std::cout << "[ figures  ] renderer " << window->VideoWindow->RendererName()
            << (window->VideoWindow->DrawsFrames() ? " (the window paints the frames)" : "")
            << ", resident memory " << afterFew / kMegabyte << " MB after " << fewOpens
            << " opens, " << afterMany / kMegabyte << " MB after " << manyOpens << ", growth "
            << (afterMany - afterFew) / 1024 << " KB\n";
  EXPECT_TRUE(ShownErrors().empty()) << ShownErrors().front().Text.toStdString();
  if (!testing::kSanitizedBuild) {
    EXPECT_LT(afterMany - afterFew, 30 * kMegabyte);
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, X11LongRun, ::testing::Values("", "gl"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           return std::string(*param.param ? param.param : "MachinesChoice");
                         });

}  // namespace
}  // namespace quadrelle

// A movie far heavier than the window thread can keep up with: 3840 x 2160 pictures at 60 a
// second. The stream must run ahead without the window thread's work piling up behind it.
#include <gtest/gtest.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "reliability/resident_memory.h"
#include "reliability/window_probes.h"
#include "support/sanitized_build.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kMegabyte = 1024 * 1024;

std::filesystem::path UltraHighDefinitionMovie() {
  return testing::RecordedMovie(
      "uhd-60fps",
      "videotestsrc pattern=smpte num-buffers=120 ! "
      "video/x-raw,width=3840,height=2160,framerate=60/1 ! jpegenc quality=30 ! "
      "avimux ! filesink name=sink");
}

// How late a timer fires, set now to go off shortly: while it waits the window thread goes on
// with its work (stage paints), and whatever of that is still queued when the time is up
// delays the timer, as it would delay the user's click.
std::chrono::milliseconds AnswerDelay() {
  constexpr auto kTimerInterval = 50ms;
  const Clock::time_point due = Clock::now() + kTimerInterval;
  Clock::time_point fired{};
  QTimer::singleShot(kTimerInterval, [&fired] { fired = Clock::now(); });
  testing::ProcessEventsUntil([&] { return fired != Clock::time_point{}; }, 30'000);
  return std::chrono::duration_cast<std::chrono::milliseconds>(fired - due);
}

TEST(Load, AnUltraHighDefinitionMovieCoalescesStagePaintsKeepsMemoryFlatAndTheWindowAnswers) {
  // A window thread slower than the stream even where painting is fast.
  constexpr auto kExtraPaintTime = 20ms;
  constexpr auto kAnswerLimit = testing::kSanitizedBuild ? 5000ms : 1000ms;
  constexpr auto kPlaybackLimit = 60s;
  constexpr auto kQuietTime = 1500ms;
  const std::filesystem::path movie = UltraHighDefinitionMovie();

  testing::TShownMainForm window;
  testing::TDeliveryProbe deliveries(window.Form());
  testing::TPaintProbe paints(window.Form());
  paints.SetExtraDuration(kExtraPaintTime);
  const int paintsBefore = paints.TotalCalls();

  window.Open(movie);
  ASSERT_EQ(window->windowTitle(), "3840 x 2160");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return deliveries.Count() > 0; }, 10'000));
  const std::int64_t residentAtStart = testing::ResidentBytes();
  std::int64_t residentPeak = residentAtStart;
  std::chrono::milliseconds slowestAnswer{0};
  int answers = 0;

  // Until the stream has been quiet for a while: the movie is over.
  const Clock::time_point start = Clock::now();
  Clock::time_point lastDelivery = start;
  for (int seen = deliveries.Count();
       Clock::now() - lastDelivery < kQuietTime && Clock::now() - start < kPlaybackLimit;) {
    slowestAnswer = std::max(slowestAnswer, AnswerDelay());
    ++answers;
    residentPeak = std::max(residentPeak, testing::ResidentBytes());
    if (deliveries.Count() != seen) {
      seen = deliveries.Count();
      lastDelivery = Clock::now();
    }
  }
  // Anything still queued behind the last frame shows now.
  const int paintsAtEnd = paints.TotalCalls();
  testing::ProcessEventsFor(500ms);
  const int lateDeliveries = deliveries.Count();
  const int latePaints = paints.TotalCalls() - paintsAtEnd;

  std::cout << "[ figures  ] " << lateDeliveries << " frames delivered, stage paints "
            << paints.Calls(window->Stage1) << " / " << paints.Calls(window->Stage2) << " / "
            << paints.Calls(window->Stage3) << " (" << paints.TotalCalls() - paintsBefore
            << " in all, " << latePaints << " after the stream ended), slowest of " << answers
            << " answers " << slowestAnswer.count() << " ms late, resident memory "
            << residentAtStart / kMegabyte << " MB at the first frame, peak "
            << residentPeak / kMegabyte << " MB\n";
  EXPECT_TRUE(testing::ShownErrors().empty()) << testing::ShownErrors().front().Text.toStdString();
  EXPECT_GE(lateDeliveries, 20) << "too few frames to tell coalescing from keeping up";
  // Coalesced: no stage painted more often than frames came, however far behind it fell (a
  // machine that keeps up paints each frame once), and nothing was left to paint once they
  // stopped.
  for (const TPaintBox32* stage : {window->Stage1, window->Stage2, window->Stage3})
    EXPECT_LE(paints.Calls(stage), lateDeliveries) << stage->objectName().toStdString();
  EXPECT_LE(latePaints, 3);
  // Flat: no frame is kept beyond the frame bitmap and the graph's own few buffers; a queue
  // of 4K frames would grow by 32 MB with each.
  if (!testing::kSanitizedBuild) {
    EXPECT_LT(residentPeak - residentAtStart, 128 * kMegabyte);
  }
  EXPECT_LT(slowestAnswer, kAnswerLimit);
}

}  // namespace
}  // namespace quadrelle

// Broken and hostile files through the program's real open command: a shown window, the real
// graph, the file given as the user would give it and every error box counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <mutex>
#include <string>

#include "app/window/main_form.h"
#include "frame/bitmap_lock.h"
#include "frame/showable_size.h"
#include "reliability/window_probes.h"
#include "support/hostile_movies.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

using namespace std::chrono_literals;
using testing::ShownErrors;
using testing::THostileMovie;

// No open command may keep the window from the user longer than this.
constexpr auto kOpenTimeLimit = 10s;
// Errors that the playing graph reports later arrive within this time after the open.
constexpr auto kSettleTime = 1500ms;

// What the program must make of a file: whatever it can play it plays, with at most one
// message; a file it cannot play at all it refuses with exactly one; a file whose video cannot
// be decoded plays its sound, without a message; a sound movie in another container than its
// name says plays, without a message.
enum TOutcome : std::uint8_t { toPlaysOrRefuses, toRefuses, toPlaysItsSoundOnly, toPlays };

struct THostileCase {
  THostileMovie Movie;
  TOutcome Outcome;
};

void PrintTo(const THostileCase& c, std::ostream* stream) {
  *stream << testing::HostileMovieName(c.Movie);
}

std::int64_t FramePixels(TMainForm& form) {
  TBitmapLock lock(*form.FrameBitmap);
  std::lock_guard guard(lock);
  return std::int64_t{form.FrameBitmap->Width()} * form.FrameBitmap->Height();
}

class HostileMovieTest : public ::testing::TestWithParam<THostileCase> {};

TEST_P(HostileMovieTest, TheOpenCommandReturnsInTimeShowsAtMostOneMessageAndTheNextMoviePlays) {
  const THostileCase c = GetParam();
  const std::filesystem::path hostile = testing::HostileMovie(c.Movie);
  const std::filesystem::path good = testing::TestMovie(testing::tmRawSilent);
  testing::TShownMainForm window;
  testing::TDeliveryProbe deliveries(window.Form());

  const std::chrono::milliseconds openTime = window.Open(hostile);
  testing::ProcessEventsFor(kSettleTime);
  const std::size_t messages = ShownErrors().size();
  std::cout << "[ figures  ] " << testing::HostileMovieName(c.Movie) << ": open "
            << openTime.count() << " ms, " << messages << " message(s)"
            << (messages ? ": " + ShownErrors().front().Text.toStdString() : "") << ", caption \""
            << window->windowTitle().toStdString() << "\", " << deliveries.Count() << " frame(s)\n";
  EXPECT_LT(openTime, kOpenTimeLimit);
  if (c.Outcome == toRefuses) {
    // A refused file changes nothing the user sees but the message.
    EXPECT_EQ(messages, 1u);
    EXPECT_EQ(window->windowTitle(), "Quadrelle Demo");
    EXPECT_EQ(FramePixels(window.Form()), 0);
  } else if (c.Outcome == toPlays) {
    EXPECT_EQ(messages, 0u);
    EXPECT_GT(FramePixels(window.Form()), 0);
    EXPECT_GT(deliveries.Count(), 0);
  } else if (c.Outcome == toPlaysItsSoundOnly) {
    EXPECT_EQ(messages, 0u);
    EXPECT_EQ(window->windowTitle(), "0 x 0");
    EXPECT_EQ(deliveries.Count(), 0);
  } else {
    EXPECT_LE(messages, 1u);
  }
  // Whatever the file declared, the frame bitmap holds no more than a picture the program
  // accepts to show.
  EXPECT_LE(FramePixels(window.Form()), kMaxVideoPixels);

  // The window still answers: a new size lays out and repaints every stage.
  window->resize(640, 480);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] {
    return window->size() == QSize(640, 480) && testing::AllStagesPainted(window.Form());
  }));

  // And the next movie plays.
  const int framesBefore = deliveries.Count();
  EXPECT_LT(window.Open(good), kOpenTimeLimit);
  EXPECT_EQ(window->windowTitle(), "64 x 48");
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return deliveries.Count() >= framesBefore + 3; }))
      << "no frames after the hostile movie";
  EXPECT_EQ(ShownErrors().size(), messages);
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileMovieTest,
    ::testing::Values(THostileCase{testing::hmTruncatedInHeaders, toRefuses},
                      THostileCase{testing::hmTruncatedAtFrames, toRefuses},
                      THostileCase{testing::hmTruncatedInIndex, toPlaysOrRefuses},
                      THostileCase{testing::hmTruncatedMidStream, toPlaysOrRefuses},
                      THostileCase{testing::hmHeaderFlips1, toPlaysOrRefuses},
                      THostileCase{testing::hmHeaderFlips2, toPlaysOrRefuses},
                      THostileCase{testing::hmHeaderFlips3, toPlaysOrRefuses},
                      THostileCase{testing::hmStreamFlips1, toPlaysOrRefuses},
                      THostileCase{testing::hmStreamFlips2, toPlaysOrRefuses},
                      THostileCase{testing::hmStreamFlips3, toPlaysOrRefuses},
                      THostileCase{testing::hmZeroBytes, toRefuses},
                      THostileCase{testing::hmRandomBytes, toRefuses},
                      THostileCase{testing::hmMatroska, toPlays},
                      THostileCase{testing::hmOgg, toPlays},
                      THostileCase{testing::hmUnknownCodec, toPlaysItsSoundOnly},
                      THostileCase{testing::hmSoundOnly, toPlaysOrRefuses},
                      THostileCase{testing::hmRawDeclared0x0, toRefuses},
                      THostileCase{testing::hmRawDeclared1x1, toPlaysOrRefuses},
                      THostileCase{testing::hmRawDeclared17x9, toPlaysOrRefuses},
                      THostileCase{testing::hmRawDeclared20000x20000, toRefuses},
                      THostileCase{testing::hmRawDeclared100000x100000, toRefuses},
                      THostileCase{testing::hmMjpegDeclared0x0, toPlaysOrRefuses},
                      THostileCase{testing::hmMjpegDeclared1x1, toPlaysOrRefuses},
                      THostileCase{testing::hmMjpegDeclared17x9, toPlaysOrRefuses},
                      THostileCase{testing::hmMjpegDeclared20000x20000, toPlaysOrRefuses},
                      THostileCase{testing::hmMjpegDeclared100000x100000, toPlaysOrRefuses},
                      THostileCase{testing::hmSizeChangesMidStream, toPlaysOrRefuses}),
    [](const ::testing::TestParamInfo<THostileCase>& param) {
      std::string name = testing::HostileMovieName(param.param.Movie);
      std::replace(name.begin(), name.end(), '-', '_');
      return name;
    });

}  // namespace
}  // namespace quadrelle

// Clearing a back buffer and drawing the frame into it, whether the whole buffer is cleared
// first or only the bars around the fitted rectangle, leaves the same pixels and sends the
// same notifications. Every case derives from its seed alone.

#include "frame/fitted_draw.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"
#include "support/area_log.h"
#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/random_cases.h"

namespace quadrelle {
namespace {

using testing::Between;

// Counts the buffer's change notifications (OnChange), which Clear and the draw each send.
struct TChangeCounter {
  void Count(TPersistent*) { ++Changes; }
  int Changes = 0;
};

// The buffer after Clear(0) and DrawTo, with what it reported, next to the one under test.
struct TPaint {
  TBitmap32 buffer;
  testing::TAreaLog areas{buffer};
  TChangeCounter counter;

  explicit TPaint(const TBitmap32& before) {
    testing::CopyPixels(before, buffer);
    buffer.OnChange = TNotifyEvent::Bind<&TChangeCounter::Count>(&counter);
  }
};

using FittedDrawTest = testing::KernelBindingTest;

// Clears and draws one target, as a paint of one stage does.
void ClearAndDrawOne(const TBitmap32& frame, TBitmap32& buffer, const TRect& fitted) {
  const TDrawTarget target{&buffer, fitted};
  ClearAndDrawFitted(frame, {&target, 1});
}

TEST_P(FittedDrawTest, LeavesWhatClearingWholeAndDrawingLeaves) {
  for (auto&& [seed, random] : testing::SeededCases(300)) {
    TBitmap32 frame;
    // A frame with no rows has no pixels: nothing is drawn, so nothing may be left uncleared.
    frame.SetSize(Between(random, 1, 80), seed % 50 == 7 ? 0 : Between(random, 1, 60));
    testing::FillPixels(frame, random);
    frame.SetStretchFilter(seed % 9 == 4 ? sfLinear : sfDraft);
    if (seed % 5 == 2) frame.SetDrawMode(static_cast<TDrawMode>(Between(random, 1, 3)));
    frame.SetMasterAlpha(static_cast<std::uint32_t>(Between(random, 0, 255)));

    TBitmap32 before;
    before.SetSize(Between(random, 1, 140), Between(random, 1, 120));
    testing::FillPixels(before, random);
    // Mostly inside the buffer as a stage fit gives it, sometimes reaching out or missing it.
    const std::int32_t left = Between(random, -10, before.Width() - 1);
    const std::int32_t top = Between(random, -10, before.Height() - 1);
    const TRect fitted{left, top, left + Between(random, 0, before.Width() + 10),
                       top + Between(random, 0, before.Height() + 10)};
    const bool clipped = seed % 11 == 3;

    TPaint expected(before);
    if (clipped) expected.buffer.SetClipRect({1, 1, 9, 9});
    expected.buffer.Clear(0);
    frame.DrawTo(&expected.buffer, fitted);

    TPaint actual(before);
    if (clipped) actual.buffer.SetClipRect({1, 1, 9, 9});
    ClearAndDrawOne(frame, actual.buffer, fitted);

    ASSERT_TRUE(testing::SamePixels(expected.buffer, actual.buffer));
    ASSERT_EQ(expected.areas.Areas, actual.areas.Areas);
    ASSERT_EQ(expected.counter.Changes, actual.counter.Changes);
  }
}

TEST_P(FittedDrawTest, MeasuringTouchesNoPixelAndReportsTheSame) {
  TBitmap32 frame;
  frame.SetSize(64, 48);
  frame.SetStretchFilter(sfDraft);
  TBitmap32 before;
  before.SetSize(120, 90);
  std::mt19937 random(5);
  testing::FillPixels(before, random);

  TPaint expected(before);
  expected.buffer.BeginMeasuring(expected.areas.Callback());
  expected.buffer.Clear(0);
  frame.DrawTo(&expected.buffer, {10, 5, 100, 80});
  TPaint actual(before);
  actual.buffer.BeginMeasuring(actual.areas.Callback());
  ClearAndDrawOne(frame, actual.buffer, {10, 5, 100, 80});

  EXPECT_TRUE(testing::SamePixels(before, actual.buffer));
  EXPECT_EQ(expected.areas.Areas, actual.areas.Areas);
  EXPECT_EQ(expected.counter.Changes, actual.counter.Changes);
}

// The processor's own kernel variants, at every fast-path level.
INSTANTIATE_TEST_SUITE_P(Levels, FittedDrawTest, ::testing::ValuesIn(testing::EveryLevel),
                         testing::BindingParamName);

}  // namespace
}  // namespace quadrelle

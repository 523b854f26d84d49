#include "frame/paint_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "frame/fitted_draw.h"
#include "frame/frame_capture.h"
#include "frame/pixel_aspect.h"
#include "frame/stage_fit.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"
#include "quadrelle/exceptions.h"
#include "quadrelle/resamplers.h"
#include "quadrelle_internal/fast_paths.h"
#include "support/pixel_testing.h"

namespace quadrelle {
namespace {

using testing::CopyPixels;
using testing::FillPixels;
using testing::SamePixels;

void PaintOneStage(TBitmap32* frame, TBitmap32& backBuffer, std::int32_t width,
                   std::int32_t height) {
  const TStagePaint stage{&backBuffer, width, height};
  PaintStageBuffers(frame, {&stage, 1});
}

// Sees whether the frame bitmap is locked while it draws, and can fail.
class TLockWatchingResampler : public TCustomResampler {
 public:
  TLockWatchingResampler(const TBitmap32& frame, bool fail) : frame_(frame), fail_(fail) {}
  const char* ClassName() const override { return "TLockWatchingResampler"; }
  float GetWidth() const override { return 1.0f; }
  void Resample(TBitmap32&, const TRect&, const TRect&, const TBitmap32&, const TRect&, TDrawMode,
                const TPixelCombineEvent&) override {
    LockCountWhileDrawing = frame_.LockCount();
    if (fail_) throw Exception("draw failed");
  }

  std::int32_t LockCountWhileDrawing = -1;

 private:
  const TBitmap32& frame_;
  bool fail_;
};

class PaintBufferTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartupEngine(); }

  void SetUp() override {
    std::mt19937 random(17);
    frame.SetSize(64, 48);
    frame.SetStretchFilter(sfDraft);
    FillPixels(frame, random);
    // A back buffer larger than its stage, as the stage control keeps it.
    backBuffer.SetSize(429, 300);
    FillPixels(backBuffer, random);
    CopyPixels(backBuffer, before);
  }

  TBitmap32 frame, backBuffer, before;
};

TEST_F(PaintBufferTest, ClearsTheWholeBufferAndDrawsTheFrameIntoTheFittedRectangle) {
  PaintOneStage(&frame, backBuffer, 389, 279);
  const TRect fitted = FitFrameToStage(64, 48, 389, 279);
  ASSERT_EQ(fitted, (TRect{8, 0, 380, 279}));
  TBitmap32 expected;
  expected.SetSize(429, 300);
  expected.Clear(0);
  frame.DrawTo(&expected, fitted);
  EXPECT_TRUE(SamePixels(expected, backBuffer));
  EXPECT_EQ(backBuffer.GetPixel(7, 100), 0u);
  EXPECT_EQ(backBuffer.GetPixel(428, 299), 0u);
  EXPECT_EQ(frame.LockCount(), 0);
}

TEST_F(PaintBufferTest, NothingToDrawLeavesTheBufferAsItWas) {
  PaintOneStage(nullptr, backBuffer, 389, 279);
  PaintOneStage(&frame, backBuffer, 0, 279);
  PaintOneStage(&frame, backBuffer, 389, 0);
  frame.SetSize(0, 48);
  PaintOneStage(&frame, backBuffer, 389, 279);
  EXPECT_TRUE(SamePixels(before, backBuffer));
  EXPECT_EQ(frame.LockCount(), 0);
}

TEST_F(PaintBufferTest, FrameIsLockedWhileItDrawsAndReleasedOnEveryWayOut) {
  auto watching = std::make_unique<TLockWatchingResampler>(frame, false);
  TLockWatchingResampler& watcher = *watching;
  frame.SetResampler(std::move(watching));
  PaintOneStage(&frame, backBuffer, 100, 100);
  EXPECT_EQ(watcher.LockCountWhileDrawing, 1);
  EXPECT_EQ(frame.LockCount(), 0);

  auto failing = std::make_unique<TLockWatchingResampler>(frame, true);
  frame.SetResampler(std::move(failing));
  EXPECT_THROW(PaintOneStage(&frame, backBuffer, 100, 100), Exception);
  EXPECT_EQ(frame.LockCount(), 0);
  // The buffer was cleared before the draw failed.
  EXPECT_EQ(backBuffer.GetPixel(0, 0), 0u);
}

// A paint that keeps the bars of the paint before clears only what a new stage size, frame size,
// fit or buffer uncovers: after every paint the buffer holds exactly what a full repaint leaves.
TEST_F(PaintBufferTest, KeptBarsLeaveWhatAFullRepaintLeaves) {
  struct TStep {
    std::int32_t FrameWidth, FrameHeight;
    std::int32_t BufferWidth, BufferHeight;  // as the stage control keeps it for the stage
    std::int32_t StageWidth, StageHeight;
    TPixelAspect Aspect;
    TDrawMode Mode;
  };
  const TStep steps[] = {
      {64, 48, 429, 300, 389, 279, {}, dmOpaque},        // bars left and right
      {64, 48, 429, 300, 389, 279, {}, dmOpaque},        // the same fit: bars kept
      {64, 48, 429, 300, 370, 279, {}, dmOpaque},        // a narrower stage in the same buffer
      {64, 48, 429, 300, 370, 250, {}, dmOpaque},        // a shorter one
      {128, 96, 429, 300, 370, 250, {}, dmOpaque},       // a larger frame of the same shape
      {64, 36, 429, 300, 370, 250, {}, dmOpaque},        // a wider frame: bars above and below
      {64, 36, 429, 300, 370, 250, {16, 11}, dmOpaque},  // the fit of wide pixels
      {64, 36, 429, 300, 370, 250, {}, dmBlend},         // a draw that does not cover its picture
      {64, 36, 429, 300, 370, 250, {}, dmOpaque},
      {64, 36, 300, 250, 300, 250, {}, dmOpaque},  // the buffer shrunk to the stage
      {64, 36, 340, 290, 300, 250, {}, dmOpaque},  // and grown again, same stage
      {64, 36, 340, 290, 120, 250, {}, dmOpaque},  // a tall stage: the picture moves down
  };
  std::mt19937 random(23);
  TClearedBars keptBars;
  for (std::size_t k = 0; k < std::size(steps); ++k) {
    SCOPED_TRACE(::testing::Message() << "paint " << k);
    const TStep& step = steps[k];
    frame.SetSize(step.FrameWidth, step.FrameHeight);
    frame.SetDrawMode(step.Mode);
    FillPixels(frame, random);
    if (backBuffer.Width() != step.BufferWidth || backBuffer.Height() != step.BufferHeight) {
      backBuffer.SetSize(step.BufferWidth, step.BufferHeight);
      keptBars.Forget();
      FillPixels(backBuffer, random);
    }
    const TStagePaint stage{&backBuffer, step.StageWidth, step.StageHeight, step.Aspect, &keptBars};
    PaintStageBuffers(&frame, {&stage, 1});

    TBitmap32 expected;
    expected.SetSize(step.BufferWidth, step.BufferHeight);
    expected.Clear(0);
    const TDisplayExtent shown = DisplayExtent(step.FrameWidth, step.FrameHeight, step.Aspect);
    frame.DrawTo(&expected,
                 FitFrameToStage(shown.Width, shown.Height, step.StageWidth, step.StageHeight));
    ASSERT_TRUE(SamePixels(expected, backBuffer));
  }
}

// Frames captured on another thread while the stage paints: every paint shows one whole frame,
// never rows of two.
TEST_F(PaintBufferTest, PaintShowsWholeFramesWhileCaptureRunsOnAnotherThread) {
  frame.SetSize(32, 24);
  std::atomic<bool> painting{true};
  std::thread capture([&] {
    std::vector<TColor32> delivered(32 * 24);
    for (TColor32 color = 0xFF000000u; painting.load();
         color = color == 0xFF000000u ? 0xFFFFFFFFu : 0xFF000000u) {
      std::fill(delivered.begin(), delivered.end(), color);
      CopyFrame(frame, delivered.data(), static_cast<std::int64_t>(delivered.size() * 4), {});
    }
  });
  // 32 x 24 onto 16 x 12 averages blocks of 4 pixels, which keep a uniform colour exactly.
  for (int paint = 0; paint < 300; ++paint) {
    PaintOneStage(&frame, backBuffer, 16, 12);
    std::set<TColor32> shown;
    for (std::int32_t y = 0; y < 12; ++y)
      for (std::int32_t x = 0; x < 16; ++x) shown.insert(backBuffer.GetPixel(x, y));
    ASSERT_EQ(shown.size(), 1u) << "paint " << paint;
  }
  painting = false;
  capture.join();
}

// A frame too large to stay in the cache between stages is read once for all of them: the three
// stages painted together hold exactly what each painted on its own holds.
TEST_F(PaintBufferTest, StagesPaintedTogetherMatchStagesPaintedOneByOne) {
  std::mt19937 random(5);
  frame.SetSize(2400, 1800);
  FillPixels(frame, random);
  ASSERT_GE(std::size_t{2400} * 1800 * 4, LargeSourceBytes);
  const std::int32_t sizes[3][2] = {{389, 279}, {301, 180}, {150, 140}};
  std::array<TBitmap32, 3> alone, together;
  std::array<TStagePaint, 3> stages;
  for (std::size_t i = 0; i < 3; ++i) {
    alone[i].SetSize(sizes[i][0] + 40, sizes[i][1] + 40);
    FillPixels(alone[i], random);
    CopyPixels(alone[i], together[i]);
    PaintOneStage(&frame, alone[i], sizes[i][0], sizes[i][1]);
    stages[i] = {&together[i], sizes[i][0], sizes[i][1]};
  }
  PaintStageBuffers(&frame, stages);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_TRUE(SamePixels(alone[i], together[i])) << "stage " << i;
  EXPECT_EQ(frame.LockCount(), 0);
}

}  // namespace
}  // namespace quadrelle

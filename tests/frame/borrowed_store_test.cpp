// A stage painted from a frame in borrowed memory into a stage in borrowed memory, rows padded
// apart in both, holds exactly the pixels of one painted between bitmaps of their own, on every
// fast-path level and with every stretch filter, also when a second frame is painted around the
// bars the first one left, and the padding between rows stays untouched.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "frame/fitted_draw.h"
#include "frame/stage_fit.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/engine.h"
#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/random_cases.h"

namespace quadrelle {
namespace {

using testing::Between;

constexpr TColor32 Canary = 0xC0FFEE11u;

// Rows `stride` pixels apart, every pixel outside the width left as a canary.
struct TPaddedRows {
  TPaddedRows(std::int32_t width, std::int32_t height, std::int32_t stride)
      : Width(width), Stride(stride), Memory(static_cast<std::size_t>(stride) * height, Canary) {}
  void Lend(TBitmap32& bitmap) {
    bitmap.Borrow(Memory.data(), Width, static_cast<std::int32_t>(Memory.size()) / Stride, Stride);
  }
  bool PaddingIntact() const {
    for (std::size_t i = 0; i < Memory.size(); ++i)
      if (static_cast<std::int32_t>(i % Stride) >= Width && Memory[i] != Canary) return false;
    return true;
  }
  std::int32_t Width;
  std::int32_t Stride;
  std::vector<TColor32> Memory;
};

using BorrowedStoreTest = testing::KernelBindingTest;

TEST_P(BorrowedStoreTest, PaintsAsOwnedBitmapsDoAndKeepsOffThePadding) {
  for (auto&& [seed, random] : testing::SeededCases(140)) {
    // Shrinking, enlarging and mixed, with sizes of every parity.
    const std::int32_t frameWidth = Between(random, 2, 160);
    const std::int32_t frameHeight = Between(random, 2, 120);
    const std::int32_t stageWidth = Between(random, 1, 200);
    const std::int32_t stageHeight = Between(random, 1, 150);
    const auto filter = static_cast<TStretchFilter>(seed % 7);

    TBitmap32 ownFrame;
    ownFrame.SetSize(frameWidth, frameHeight);
    testing::FillPixels(ownFrame, random);
    ownFrame.SetStretchFilter(filter);
    TBitmap32 ownStage;
    ownStage.SetSize(stageWidth, stageHeight);
    const TRect fitted = seed % 4 == 3
                             ? ownStage.BoundsRect()
                             : FitFrameToStage(frameWidth, frameHeight, stageWidth, stageHeight);
    const TDrawTarget ownTarget{&ownStage, fitted};
    ClearAndDrawFitted(ownFrame, {&ownTarget, 1});

    TPaddedRows frameRows(frameWidth, frameHeight, frameWidth + Between(random, 1, 40));
    TBitmap32 borrowedFrame;
    frameRows.Lend(borrowedFrame);
    auto copyFrame = [&] {
      for (std::int32_t y = 0; y < frameHeight; ++y)
        for (std::int32_t x = 0; x < frameWidth; ++x)
          *borrowedFrame.GetPixelPtr(x, y) = ownFrame.GetPixel(x, y);
    };
    copyFrame();
    borrowedFrame.SetStretchFilter(filter);
    TPaddedRows stageRows(stageWidth, stageHeight, stageWidth + Between(random, 1, 40));
    TBitmap32 borrowedStage;
    stageRows.Lend(borrowedStage);
    const TDrawTarget borrowedTarget{&borrowedStage, fitted};
    TClearedBars bars;
    TClearedBars* const keptBars = &bars;
    ClearAndDrawFitted(borrowedFrame, {&borrowedTarget, 1}, {&keptBars, 1});

    ASSERT_TRUE(testing::SamePixels(ownStage, borrowedStage));
    ASSERT_TRUE(frameRows.PaddingIntact() && stageRows.PaddingIntact());

    testing::FillPixels(ownFrame, random);
    ClearAndDrawFitted(ownFrame, {&ownTarget, 1});
    copyFrame();
    ClearAndDrawFitted(borrowedFrame, {&borrowedTarget, 1}, {&keptBars, 1});

    ASSERT_TRUE(testing::SamePixels(ownStage, borrowedStage));
    ASSERT_TRUE(frameRows.PaddingIntact() && stageRows.PaddingIntact());
  }
}

// The processor's own kernel variants, at every fast-path level.
INSTANTIATE_TEST_SUITE_P(Levels, BorrowedStoreTest, ::testing::ValuesIn(testing::EveryLevel),
                         testing::BindingParamName);

TEST(BorrowedStore, ShowsTheMemoryUntilTheNextSizeChangeBringsBackAStoreOfItsOwn) {
  StartupEngine();
  std::vector<TColor32> memory(12 * 5, Canary);
  TBitmap32 bitmap;
  bitmap.SetSize(3, 3);
  bitmap.Borrow(memory.data(), 10, 5, 12);
  EXPECT_EQ(bitmap.Bits(), memory.data());
  EXPECT_EQ(bitmap.GetPixelPtr(2, 3), memory.data() + 3 * 12 + 2);
  EXPECT_EQ(bitmap.Stride(), 12);
  EXPECT_EQ(bitmap.ClipRect(), bitmap.BoundsRect());
  bitmap.Clear(0);
  EXPECT_EQ(memory[11], Canary);
  EXPECT_EQ(memory[4 * 12 + 9], 0u);

  bitmap.SetSize(10, 4);
  EXPECT_NE(bitmap.Bits(), memory.data());
  EXPECT_EQ(bitmap.Stride(), 10);
  EXPECT_EQ(bitmap.GetPixel(9, 3), 0u);
  bitmap.Borrow(memory.data(), 0, 5, 12);
  EXPECT_TRUE(bitmap.Empty());
  bitmap.SetSize(2, 2);
  EXPECT_NE(bitmap.Bits(), memory.data());
}

}  // namespace
}  // namespace quadrelle

// Whole transfers against the per-pixel reference, over random sizes, rectangles, clips, draw
// modes and resamplers, under each group of kernel variants. Every case derives from its seed
// alone, so a failure names the seed that replays it.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <utility>

#include "quadrelle/kernels.h"
#include "quadrelle/resamplers.h"
#include "quadrelle/transfers.h"
#include "support/area_log.h"
#include "support/kernel_binding.h"
#include "support/pixel_testing.h"
#include "support/random_cases.h"
#include "support/resampling_reference.h"

namespace quadrelle {
namespace {

using testing::CopyPixels;
using testing::FillPixels;
using testing::SamePixels;
using testing::TAreaLog;

// Depends on every input, so a callback called with the wrong pixel or weight shows.
void Scramble(void*, TColor32 F, TColor32& B, TColor32 M) {
  // Turning B by one byte before the XOR makes swapped F and B show, and the product adds M to all
  // four bytes. With F 0, B 0x11223344 and M 2, the turn gives 0x22334411 and the sum 0x24354613.
  B = (F ^ (B << 8 | B >> 24)) + M * 0x01010101u;
}

using testing::Between;

// Needs a width and height of at least 1. Left stops at width - 1 and right starts at left + 1, so
// the result is never empty: a width of 1 can only give columns 0 to 1.
TRect RandomRectInside(std::mt19937& random, std::int32_t width, std::int32_t height) {
  const std::int32_t left = Between(random, 0, width - 1), top = Between(random, 0, height - 1);
  return {left, top, Between(random, left + 1, width), Between(random, top + 1, height)};
}

// Sizes start at -2, so the result may be empty or inverted as well as partly or wholly outside.
// For width 30 and margin 4, left runs from -4 to 30 and right from left - 2 to left + 34.
TRect RandomRectAround(std::mt19937& random, std::int32_t width, std::int32_t height,
                       std::int32_t margin) {
  const std::int32_t left = Between(random, -margin, width), top = Between(random, -margin, height);
  return {left, top, left + Between(random, -2, width + margin),
          top + Between(random, -2, height + margin)};
}

// One random draw: source and destination, their settings and the clip.
struct TDrawCase {
  // Keeps the generator it is given, so a test goes on drawing from the same seeded stream. Adding
  // or reordering draws here changes the case that a seed stands for.
  explicit TDrawCase(std::mt19937 generator) : random(std::move(generator)) {
    src.SetSize(Between(random, 1, 20), Between(random, 1, 20));
    dst.SetSize(Between(random, 1, 30), Between(random, 1, 30));
    FillPixels(src, random);
    FillPixels(dst, random);
    drawMode = static_cast<TDrawMode>(Between(random, 0, 3));
    src.SetCombineMode(static_cast<TCombineMode>(Between(random, 0, 1)));
    // The edges of master alpha each get their share: 0 draws nothing, 255 blends without it,
    // 254 is the largest that blends with it.
    const std::uint32_t masterAlphas[] = {0u, 255u, 255u, 254u,
                                          static_cast<std::uint32_t>(Between(random, 1, 253))};
    src.SetMasterAlpha(masterAlphas[Between(random, 0, 4)]);
    // Taken from the source itself so that dmTransparent has at least one pixel to skip; a free
    // 32-bit colour would hardly ever match one.
    src.OuterColor =
        src.GetPixel(Between(random, 0, src.Width() - 1), Between(random, 0, src.Height() - 1));
    // A third of the cases stay without a callback, so dmCustom is met both with and without one.
    if (Between(random, 0, 2) != 0) callback = TPixelCombineEvent::Bind(nullptr, &Scramble);
    dst.SetClipRect(RandomRectAround(random, dst.Width(), dst.Height(), 4));
  }

  std::mt19937 random;
  TBitmap32 src, dst;
  TDrawMode drawMode;
  TPixelCombineEvent callback;
};

constexpr std::uint32_t CaseCount = 600;

class TransferDifferentialTest : public testing::KernelBindingTest {};

// Both sides start from the same destination pixels: the reference draws on a copy, the transfer
// on the original. Pixels are compared first, then the notified areas.
TEST_P(TransferDifferentialTest, StretchTransferMatchesTheReferenceForEveryResampler) {
  const TKernelClass* kernelClasses[] = {
      &TBoxKernel::Class,     &TLinearKernel::Class,   &TCosineKernel::Class,
      &TSplineKernel::Class,  &TCubicKernel::Class,    &TMitchellKernel::Class,
      &TLanczosKernel::Class, &TGaussianKernel::Class, &THannKernel::Class,
      &THermiteKernel::Class, &TSinshKernel::Class};
  for (auto&& [seed, random] : testing::SeededCases(CaseCount)) {
    TDrawCase c(std::move(random));
    const TRect srcRect = RandomRectInside(c.random, c.src.Width(), c.src.Height());
    // A sixth of the draws keep the size, so the row copies get their share.
    TRect dstRect = RandomRectAround(c.random, c.dst.Width(), c.dst.Height(), 8);
    if (Between(c.random, 0, 5) == 0)
      dstRect = {dstRect.Left, dstRect.Top, dstRect.Left + srcRect.Width(),
                 dstRect.Top + srcRect.Height()};
    const auto kind = static_cast<reference::TResamplerKind>(Between(c.random, 0, 3));
    const TKernelClass& kernelClass = *kernelClasses[Between(
        c.random, 0, static_cast<std::int32_t>(std::size(kernelClasses)) - 1)];
    std::unique_ptr<TCustomResampler> resampler;
    switch (kind) {
      case reference::TResamplerKind::Nearest:
        resampler = std::make_unique<TNearestResampler>();
        break;
      case reference::TResamplerKind::Linear:
        resampler = std::make_unique<TLinearResampler>();
        break;
      case reference::TResamplerKind::Draft: resampler = std::make_unique<TDraftResampler>(); break;
      case reference::TResamplerKind::Kernel: {
        auto kernelResampler = std::make_unique<TKernelResampler>();
        kernelResampler->SetKernel(kernelClass.Create());
        resampler = std::move(kernelResampler);
        break;
      }
    }
    // The resampler was handed a kernel object of its own, so the reference gets a second one of
    // the same class. It is created for every kind because the reference call always dereferences
    // it.
    const std::unique_ptr<TCustomKernel> kernel = kernelClass.Create();

    TBitmap32 expected;
    CopyPixels(c.dst, expected);
    reference::StretchTransferPixels(expected, dstRect, c.dst.ClipRect(), c.src, srcRect, kind,
                                     *kernel, c.drawMode, c.callback, Bilinear());
    TAreaLog log(c.dst);
    StretchTransfer(&c.dst, dstRect, c.dst.ClipRect(), &c.src, srcRect, resampler.get(), c.drawMode,
                    c.callback);
    ASSERT_TRUE(SamePixels(expected, c.dst));

    TRect visible;
    IntersectRect(visible, c.dst.ClipRect(), dstRect);
    // A stretch is announced only if some of its rectangle lies within the clip and the blend is
    // not invisible. What is announced is the whole rectangle, not the visible part.
    const bool drawn =
        !IsRectEmpty(visible) && !(c.drawMode == dmBlend && c.src.MasterAlpha() == 0);
    const std::vector<TRect> notified = drawn ? std::vector<TRect>{dstRect} : std::vector<TRect>{};
    ASSERT_EQ(log.Areas, notified);
  }
}

TEST_P(TransferDifferentialTest, BlockTransferMatchesTheReference) {
  for (auto&& [seed, random] : testing::SeededCases(CaseCount)) {
    TDrawCase c(std::move(random));
    // The source rectangle may reach outside the source: the part outside is clipped away.
    const TRect srcRect = RandomRectAround(c.random, c.src.Width(), c.src.Height(), 4);
    // The source rectangle is at most 24 wide here, so an x of -25 puts the whole block left of
    // the destination, ending at -1.
    const std::int32_t x = Between(c.random, -25, c.dst.Width() + 2),
                       y = Between(c.random, -25, c.dst.Height() + 2);

    TBitmap32 expected;
    CopyPixels(c.dst, expected);
    reference::BlockTransferPixels(expected, x, y, c.dst.ClipRect(), c.src, srcRect, c.drawMode,
                                   c.callback);
    TAreaLog log(c.dst);
    BlockTransfer(&c.dst, x, y, c.dst.ClipRect(), &c.src, srcRect, c.drawMode, c.callback);
    ASSERT_TRUE(SamePixels(expected, c.dst));
    // Unlike a stretch, a block is announced even when it is clipped away or its rectangle is
    // empty. At x 5, a source rectangle of width -2 is reported with right edge 3.
    const bool invisible = c.drawMode == dmBlend && c.src.MasterAlpha() == 0;
    const std::vector<TRect> notified =
        invisible ? std::vector<TRect>{}
                  : std::vector<TRect>{{x, y, x + srcRect.Width(), y + srcRect.Height()}};
    ASSERT_EQ(log.Areas, notified);
  }
}

QUADRELLE_INSTANTIATE_BINDINGS(TransferDifferentialTest);

}  // namespace
}  // namespace quadrelle

#include "quadrelle/draft_scale.h"

#include "emms_on_exit.h"
#include "pixel_writer.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle/kernel_resample.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/linear_stretch.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

// Block averaging steps through the source in 16.16 fixed point, which holds scales below
// 32768 only; a source that many times larger than its destination would overflow the step
// into negative block widths, so it is sampled through the kernel instead.
constexpr float FixedScaleLimit = 32768.0f;

// The number of whole source pixels a destination pixel stands for, as a 16.16 step.
TFixed FixedStep(float scale) { return static_cast<TFixed>(scale * 65536.0f); }

bool Enlarging(const TRect& dstRect, const TRect& srcRect) {
  return dstRect.Width() > srcRect.Width() || dstRect.Height() > srcRect.Height();
}

}  // namespace

std::optional<TBlockAverageDraw> DraftBlocks(TBitmap32& dst, const TRect& dstRect,
                                             const TRect& dstClip, const TBitmap32& src,
                                             const TRect& srcRect) {
  const auto scaleX = static_cast<float>(static_cast<double>(srcRect.Width()) / dstRect.Width());
  const auto scaleY = static_cast<float>(static_cast<double>(srcRect.Height()) / dstRect.Height());
  // Averaging needs whole blocks, so it serves only a destination no larger than the source in
  // either direction.
  if (Enlarging(dstRect, srcRect) || scaleX >= FixedScaleLimit || scaleY >= FixedScaleLimit)
    return std::nullopt;
  // A clip that starts inside the destination rectangle starts its blocks afresh at the
  // source position of its first column and row.
  const auto offsetX =
      static_cast<std::int32_t>((dstClip.Left - dstRect.Left) * static_cast<double>(scaleX));
  const auto offsetY =
      static_cast<std::int32_t>((dstClip.Top - dstRect.Top) * static_cast<double>(scaleY));
  return TBlockAverageDraw{src.GetPixelPtr(srcRect.Left + offsetX, srcRect.Top + offsetY),
                           src.Stride(),
                           dst.GetPixelPtr(dstClip.Left, dstClip.Top),
                           dst.Stride(),
                           dstClip.Width(),
                           dstClip.Height(),
                           FixedStep(scaleX),
                           FixedStep(scaleY)};
}

void DraftScale(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, const TCustomKernel& kernel, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback) {
  const TEmmsOnExit emmsOnExit;
  const std::optional<TBlockAverageDraw> blocks = DraftBlocks(dst, dstRect, dstClip, src, srcRect);
  if (!blocks) {
    // Enlarging interpolates, and a source one pixel thin has nothing to interpolate between
    // except through the kernel.
    if (Enlarging(dstRect, srcRect) && srcRect.Width() >= 2 && srcRect.Height() >= 2)
      LinearStretch(dst, dstRect, dstClip, src, srcRect, drawMode, combineCallback);
    else
      KernelResample(dst, dstRect, dstClip, src, srcRect, kernel, drawMode, combineCallback);
    return;
  }
  if (WholeRowsAllowed(dst, src, drawMode, combineCallback) && FastBlockAverage(*blocks)) return;

  const std::uint32_t srcStride = static_cast<std::uint32_t>(blocks->SourceStride) * 4u;
  const TPixelWriter write(src, drawMode, combineCallback);
  TFixed blockTop = 0;
  for (std::int32_t j = 0; j < blocks->Height; ++j) {
    const TFixed blockBottom = FixedMul(j + 1, blocks->StepY);
    const auto blockHeight = static_cast<std::uint32_t>(blockBottom - blockTop);
    const TColor32* blockRow =
        blocks->Source + static_cast<std::ptrdiff_t>(blockTop) * blocks->SourceStride;
    TColor32* pixel =
        blocks->Destination + static_cast<std::ptrdiff_t>(j) * blocks->DestinationStride;
    TFixed blockLeft = 0;
    for (std::int32_t i = 0; i < blocks->Width; ++i) {
      const TFixed blockRight = FixedMul(i + 1, blocks->StepX);
      const auto blockWidth = static_cast<std::uint32_t>(blockRight - blockLeft);
      write(BoxAverage(blockWidth, blockHeight, blockRow + blockLeft, srcStride), *pixel++);
      blockLeft = blockRight;
    }
    blockTop = blockBottom;
  }
}

}  // namespace quadrelle

#include "quadrelle/draft_scale.h"

#include "pixel_writer.h"
#include "quadrelle/fast_paths.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle/kernel_resample.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/linear_stretch.h"

namespace quadrelle {

namespace {

// Block averaging steps through the source in 16.16 fixed point, which holds scales below
// 32768 only; a source that many times larger than its destination would overflow the step
// into negative block widths, so it is sampled through the kernel instead.
constexpr float FixedScaleLimit = 32768.0f;

// The number of whole source pixels a destination pixel stands for, as a 16.16 step.
TFixed FixedStep(float scale) { return static_cast<TFixed>(scale * 65536.0f); }

}  // namespace

void DraftScale(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, const TCustomKernel& kernel, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback) {
  const std::int32_t srcWidth = srcRect.Width();
  const std::int32_t srcHeight = srcRect.Height();
  const std::int32_t dstWidth = dstRect.Width();
  const std::int32_t dstHeight = dstRect.Height();
  const auto scaleX = static_cast<float>(static_cast<double>(srcWidth) / dstWidth);
  const auto scaleY = static_cast<float>(static_cast<double>(srcHeight) / dstHeight);

  // Averaging needs whole blocks, so it serves only a destination no larger than the source in
  // either direction. Enlarging interpolates, and a source one pixel thin has nothing to
  // interpolate between except through the kernel.
  const bool enlarging = dstWidth > srcWidth || dstHeight > srcHeight;
  if (enlarging && srcWidth >= 2 && srcHeight >= 2) {
    LinearStretch(dst, dstRect, dstClip, src, srcRect, drawMode, combineCallback);
    EMMS();
    return;
  }
  if (enlarging || scaleX >= FixedScaleLimit || scaleY >= FixedScaleLimit) {
    KernelResample(dst, dstRect, dstClip, src, srcRect, kernel, drawMode, combineCallback);
    EMMS();
    return;
  }

  const TFixed stepX = FixedStep(scaleX);
  const TFixed stepY = FixedStep(scaleY);
  // A clip that starts inside the destination rectangle starts its blocks afresh at the
  // source position of its first column and row.
  const auto offsetX = static_cast<std::int32_t>((dstClip.Left - dstRect.Left) * static_cast<double>(scaleX));
  const auto offsetY = static_cast<std::int32_t>((dstClip.Top - dstRect.Top) * static_cast<double>(scaleY));
  // An opaque draw into another bitmap may go a whole row at a time; one into its own source
  // must read each block just before writing its pixel, as below.
  if (SettledDrawMode(drawMode, combineCallback) == dmOpaque && &src != &dst &&
      FastBlockAverage({src.GetPixelPtr(srcRect.Left + offsetX, srcRect.Top + offsetY), src.Stride(),
                        dst.GetPixelPtr(dstClip.Left, dstClip.Top), dst.Stride(), dstClip.Width(), dstClip.Height(),
                        stepX, stepY})) {
    EMMS();
    return;
  }
  const std::uint32_t srcStride = static_cast<std::uint32_t>(src.Stride()) * 4u;
  const TPixelWriter write(src, drawMode, combineCallback);

  TFixed blockTop = 0;
  for (std::int32_t j = 0; j < dstClip.Height(); ++j) {
    const TFixed blockBottom = FixedMul(j + 1, stepY);
    const auto blockHeight = static_cast<std::uint32_t>(blockBottom - blockTop);
    const TColor32* blockRow = src.GetPixelPtr(srcRect.Left + offsetX, srcRect.Top + offsetY + blockTop);
    TColor32* pixel = dst.GetPixelPtr(dstClip.Left, dstClip.Top + j);
    TFixed blockLeft = 0;
    for (std::int32_t i = 0; i < dstClip.Width(); ++i) {
      const TFixed blockRight = FixedMul(i + 1, stepX);
      const auto blockWidth = static_cast<std::uint32_t>(blockRight - blockLeft);
      write(BoxAverage(blockWidth, blockHeight, blockRow + blockLeft, srcStride), *pixel++);
      blockLeft = blockRight;
    }
    blockTop = blockBottom;
  }
  EMMS();
}

}  // namespace quadrelle

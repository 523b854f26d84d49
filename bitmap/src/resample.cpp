// The Resample bodies of the resampler family: how each resampler class draws.

#include <cstdint>
#include <vector>

#include "emms_on_exit.h"
#include "pixel_writer.h"
#include "quadrelle/bitmap32.h"
#include "quadrelle/draft_scale.h"
#include "quadrelle/kernel_resample.h"
#include "quadrelle/linear_stretch.h"
#include "quadrelle/resamplers.h"

namespace quadrelle {

namespace {

// The source position whose pixel covers the centre of each clipped destination position:
// floor((d + 0.5) * sourceSize / destinationSize) from the source span's start, d counted from
// the destination span's start. Exact integer arithmetic keeps it below sourceSize, so it
// never leaves the source span.
std::vector<std::int32_t> NearestPositions(std::int32_t destinationLow,
                                           std::int32_t destinationHigh, std::int32_t clipLow,
                                           std::int32_t clipHigh, std::int32_t sourceLow,
                                           std::int32_t sourceHigh) {
  const std::int64_t sourceSize = sourceHigh - sourceLow;
  const std::int64_t destinationSize = destinationHigh - destinationLow;
  std::vector<std::int32_t> positions;
  for (std::int32_t clipPosition = clipLow; clipPosition < clipHigh; ++clipPosition) {
    const std::int64_t offset = clipPosition - destinationLow;
    positions.push_back(sourceLow + static_cast<std::int32_t>((2 * offset + 1) * sourceSize /
                                                              (2 * destinationSize)));
  }
  return positions;
}

}  // namespace

void TNearestResampler::Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                                 const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                                 const TPixelCombineEvent& combineCallback) {
  const std::vector<std::int32_t> columns = NearestPositions(
      dstRect.Left, dstRect.Right, dstClip.Left, dstClip.Right, srcRect.Left, srcRect.Right);
  const std::vector<std::int32_t> rows = NearestPositions(
      dstRect.Top, dstRect.Bottom, dstClip.Top, dstClip.Bottom, srcRect.Top, srcRect.Bottom);
  const TEmmsOnExit emmsOnExit;
  const TPixelWriter write(src, drawMode, combineCallback);
  std::int32_t y = dstClip.Top;
  for (const std::int32_t row : rows) {
    const TColor32* srcRow = src.GetScanLine(row);
    TColor32* pixel = dst.GetPixelPtr(dstClip.Left, y++);
    for (const std::int32_t column : columns) write(srcRow[column], *pixel++);
  }
}

void TLinearResampler::Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                                const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                                const TPixelCombineEvent& combineCallback) {
  // The bilinear stretch interpolates only when enlarging both ways from at least 2 x 2; the
  // tent kernel covers shrinking and thin sources alike.
  const bool enlargingBothWays =
      dstRect.Width() > srcRect.Width() && dstRect.Height() > srcRect.Height();
  if (enlargingBothWays && srcRect.Width() > 1 && srcRect.Height() > 1)
    LinearStretch(dst, dstRect, dstClip, src, srcRect, drawMode, combineCallback);
  else
    KernelResample(dst, dstRect, dstClip, src, srcRect, linearKernel_, drawMode, combineCallback);
}

void TDraftResampler::Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                               const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                               const TPixelCombineEvent& combineCallback) {
  DraftScale(dst, dstRect, dstClip, src, srcRect, linearKernel_, drawMode, combineCallback);
}

std::optional<TBlockAverageDraw> TDraftResampler::WholeRowBlockAverage(
    TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
    const TRect& srcRect, TDrawMode drawMode, const TPixelCombineEvent& combineCallback) const {
  if (!WholeRowsAllowed(dst, src, drawMode, combineCallback)) return std::nullopt;
  return DraftBlocks(dst, dstRect, dstClip, src, srcRect);
}

void TKernelResampler::Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                                const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                                const TPixelCombineEvent& combineCallback) {
  KernelResample(dst, dstRect, dstClip, src, srcRect, Kernel(), drawMode, combineCallback);
}

}  // namespace quadrelle

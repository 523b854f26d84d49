#include "quadrelle/linear_stretch.h"

#include <cmath>
#include <cstddef>

#include "emms_on_exit.h"
#include "pixel_writer.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

std::vector<TClusterEntry> MakeLinearStretchMap(std::int32_t destinationLow,
                                                std::int32_t destinationHigh, std::int32_t clipLow,
                                                std::int32_t clipHigh, std::int32_t sourceLow,
                                                std::int32_t sourceHigh, std::int32_t sourceLimit) {
  std::vector<TClusterEntry> map;
  if (clipHigh <= clipLow) return map;
  map.reserve(static_cast<std::size_t>(clipHigh - clipLow));

  // The scale and every mapped centre are single-precision values; only the products and sums
  // that form them are carried in double, so the map is the same on every build.
  const auto scale = static_cast<float>(static_cast<double>(sourceHigh - sourceLow) /
                                        (destinationHigh - destinationLow));
  const auto lastSourcePosition = static_cast<float>(sourceLimit - 1);
  for (std::int32_t clipPosition = clipLow; clipPosition < clipHigh; ++clipPosition) {
    const std::int32_t offset = clipPosition - destinationLow;
    // A whole number names a source pixel's centre, hence the half-pixel shifts.
    auto centre =
        static_cast<float>((sourceLow - 0.5) + (offset + 0.5) * static_cast<double>(scale));
    // The clamp is against the whole bitmap: a source span starting inside the bitmap mixes in
    // the pixels just before it, as a draw of the whole bitmap would.
    if (centre < 0.0f)
      centre = 0.0f;
    else if (centre > lastSourcePosition)
      centre = lastSourcePosition;
    const float whole = std::trunc(centre);
    // nearbyint rounds halfway cases to even in the default rounding mode.
    const auto share = 256 - static_cast<std::int32_t>(std::nearbyint((centre - whole) * 256.0f));
    map.push_back({static_cast<std::int32_t>(whole), share + share * 65536});
  }

  // The interpolation also reads Position + 1, which must stay inside the source span: an
  // entry on the span's last position takes that position whole from one step back.
  for (auto entry = map.rbegin(); entry != map.rend() && entry->Position == sourceHigh - 1;
       ++entry) {
    entry->Position -= 1;
    entry->Weight = 0;
  }
  return map;
}

void LinearStretch(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                   const TRect& srcRect, TDrawMode drawMode,
                   const TPixelCombineEvent& combineCallback) {
  const TEmmsOnExit emmsOnExit;
  const std::vector<TClusterEntry> columns =
      MakeLinearStretchMap(dstRect.Left, dstRect.Right, dstClip.Left, dstClip.Right, srcRect.Left,
                           srcRect.Right, src.Width());
  const std::vector<TClusterEntry> rows =
      MakeLinearStretchMap(dstRect.Top, dstRect.Bottom, dstClip.Top, dstClip.Bottom, srcRect.Top,
                           srcRect.Bottom, src.Height());
  if (WholeRowsAllowed(dst, src, drawMode, combineCallback) &&
      FastLinearStretch(src, columns, rows, dst.GetPixelPtr(dstClip.Left, dstClip.Top),
                        dst.Stride()))
    return;
  const TPixelWriter write(src, drawMode, combineCallback);

  std::int32_t y = dstClip.Top;
  for (const TClusterEntry& row : rows) {
    const TColor32* upperRow = src.GetScanLine(row.Position);
    const TColor32* lowerRow = src.GetScanLine(row.Position + 1);
    TColor32* pixel = dst.GetPixelPtr(dstClip.Left, y++);
    for (const TClusterEntry& column : columns) {
      const TColor32 color = BilinearCombine(
          static_cast<std::uint32_t>(column.Weight), static_cast<std::uint32_t>(row.Weight),
          upperRow + column.Position, lowerRow + column.Position);
      write(color, *pixel++);
    }
  }
}

}  // namespace quadrelle

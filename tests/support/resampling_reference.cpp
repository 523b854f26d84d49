/*
 * Computes what a bitmap transfer should leave in the destination, one pixel at a time and each
 * independently of its neighbours, so tests can compare whole results with it. The two transfer
 * functions clip the area, settle the draw mode, find a colour for each pixel and hand it to a
 * write helper. Stretches pick a colour function by resampler kind and by whether each axis grows
 * or shrinks; the sampling helpers turn a destination index into source positions with weights out
 * of 256. Blending goes through the kernel slots bound at the time, so the caller's bilinear
 * definition has to match that binding.
 */
#include "support/resampling_reference.h"

#include <algorithm>
#include <cmath>

#include "quadrelle/kernel_slots.h"
#include "support/blend_models.h"

namespace quadrelle::reference {

namespace {

std::uint32_t Lane(TColor32 color, int lane) { return (color >> (8 * lane)) & 0xFFu; }

// Written out rather than left to the floating-point environment.
std::int32_t RoundHalfToEven(double value) {
  // Works for negative values too, because floor leaves an excess in [0, 1): 2.5 gives 2 with
  // excess 0.5 and stays at the even 2, while -2.5 gives -3 with excess 0.5, is odd, and moves up
  // to -2.
  const double below = std::floor(value);
  const double excess = value - below;
  auto result = static_cast<std::int32_t>(below);
  if (excess > 0.5 || (excess == 0.5 && result % 2 != 0)) ++result;
  return result;
}

std::int32_t Limit(std::int32_t value, std::int32_t low, std::int32_t high) {
  return std::min(std::max(value, low), high);
}

// A custom mode with no callback falls back to opaque. Both transfers call this before their
// loops, which is what lets the write helpers call the callback without testing it.
TDrawMode Settled(TDrawMode drawMode, const TPixelCombineEvent& combineCallback) {
  return drawMode == dmCustom && !combineCallback ? dmOpaque : drawMode;
}

// A resampled colour into a destination pixel: blending goes through the per-pixel routine.
void WriteResampled(const TBitmap32& src, TDrawMode drawMode,
                    const TPixelCombineEvent& combineCallback, TColor32 color, TColor32& pixel) {
  // Transparent mode compares the whole 32-bit value, alpha included, so a resampled colour that
  // differs from the outer colour in one bit is written.
  switch (drawMode) {
    case dmOpaque: pixel = color; break;
    case dmBlend: BLEND_MEM_EX[src.CombineMode()](color, pixel, src.MasterAlpha()); break;
    case dmTransparent:
      if (color != src.OuterColor) pixel = color;
      break;
    case dmCustom: combineCallback(color, pixel, src.MasterAlpha()); break;
  }
}

// An unscaled source pixel into a destination pixel: blending goes through the line routines,
// which the vector binding defines differently from the per-pixel ones; a run of one pixel is
// that pixel's share of the row.
void WriteCopied(const TBitmap32& src, TDrawMode drawMode,
                 const TPixelCombineEvent& combineCallback, TColor32 color, TColor32& pixel) {
  if (drawMode != dmBlend) return WriteResampled(src, drawMode, combineCallback, color, pixel);
  // Full master alpha takes the line routine without an alpha argument; passing 255 to the other
  // one would test a different kernel.
  if (src.MasterAlpha() >= 255)
    BLEND_LINE[src.CombineMode()](&color, &pixel, 1);
  else
    BLEND_LINE_EX[src.CombineMode()](&color, &pixel, 1, src.MasterAlpha());
}

// Rectangles that do not overlap give one whose right or bottom lies at or before its left or top.
// That needs no special case: loops over it run zero times and Contains finds nothing in it.
TRect Intersection(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

bool Contains(const TRect& r, std::int32_t x, std::int32_t y) {
  return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
}

// The share belongs to the first colour and runs from 0 to 256, so 256 returns the first colour
// exactly and 0 the second. The fraction is cut off, not rounded: lanes 200 and 100 with share 64
// give (12800 + 19200) >> 8 = 125. A lane cannot exceed 255, so nothing carries into the next one.
TColor32 VectorMix(TColor32 first, TColor32 second, std::uint32_t share) {
  TColor32 result = 0;
  for (int lane = 0; lane < 4; ++lane)
    result |= ((Lane(first, lane) * share + Lane(second, lane) * (256 - share)) >> 8) << (8 * lane);
  return result;
}

// The block boundary k of an axis, counted from the clip's first block.
std::int32_t BlockBoundary(std::int32_t k, std::int32_t step) {
  // The step is a 16.16 fixed-point number; the product is taken in 64 bits because a large index
  // times a large step would overflow 32.
  return static_cast<std::int32_t>((std::int64_t{k} * step) >> 16);
}

struct TBlockSpan {
  std::int32_t Start;
  std::int32_t Size;
};

// Each size is the difference of two neighbouring boundaries, so blocks meet without gaps or
// overlap. Ten source pixels onto four give a step of 163840 (2.5), boundaries 0, 2, 5, 7, 10 and
// sizes 2, 3, 2, 3.
TBlockSpan BlockOf(std::int32_t index, std::int32_t clipOffset, std::int32_t destinationSize,
                   std::int32_t sourceLow, std::int32_t sourceSize) {
  const auto scale = static_cast<float>(static_cast<double>(sourceSize) / destinationSize);
  const auto step = static_cast<std::int32_t>(scale * 65536.0f);
  // The clip's offset is truncated once and the boundaries then count from there, so clipping
  // changes the blocks: in the ten-to-four case, destination pixel 1 covers three source pixels
  // unclipped but two when the clip starts at it.
  const auto startOffset =
      static_cast<std::int32_t>(std::trunc(clipOffset * static_cast<double>(scale)));
  const std::int32_t start = BlockBoundary(index, step);
  return {sourceLow + startOffset + start, BlockBoundary(index + 1, step) - start};
}

}  // namespace

// The block must hold at least one pixel, since the count is a divisor; callers ensure it by
// averaging only when neither axis grows, which keeps the step at 65536 or more.
TColor32 BlockMean(const TBitmap32& src, std::int32_t left, std::int32_t top, std::int32_t width,
                   std::int32_t height) {
  const auto count = static_cast<std::uint32_t>(width * height);
  // The rounded-down reciprocal is part of the expected result: three pixels of 255 give 765 *
  // 5592405, which shifts down to 254, not 255. It also keeps the product within 255 * 2^24, so 32
  // bits suffice.
  const std::uint32_t reciprocal = 16777216u / count;
  TColor32 result = 0;
  for (int lane = 0; lane < 4; ++lane) {
    std::uint32_t sum = 0;
    for (std::int32_t y = top; y < top + height; ++y)
      for (std::int32_t x = left; x < left + width; ++x) sum += Lane(src.GetPixel(x, y), lane);
    result |= ((sum * reciprocal) >> 24) << (8 * lane);
  }
  return result;
}

// Reads the pixel at (x, y) and its right, lower and diagonal neighbours, so the position must be
// at least one short of the last column and row. The shares belong to the left column and the
// upper row. Rows are mixed across first and then down; each step rounds by itself, so the order
// matters.
TColor32 BilinearMix(const TBitmap32& src, std::int32_t x, std::int32_t y,
                     std::uint32_t columnShare, std::uint32_t rowShare,
                     TBilinearDefinition definition) {
  const TColor32 upperLeft = src.GetPixel(x, y), upperRight = src.GetPixel(x + 1, y);
  const TColor32 lowerLeft = src.GetPixel(x, y + 1), lowerRight = src.GetPixel(x + 1, y + 1);
  if (definition == TBilinearDefinition::Vector) {
    return VectorMix(VectorMix(upperLeft, upperRight, columnShare),
                     VectorMix(lowerLeft, lowerRight, columnShare), rowShare);
  }
  // The plain definition takes weights of at most 255.
  const std::uint32_t columnWeight = std::min(columnShare, 255u),
                      rowWeight = std::min(rowShare, 255u);
  return models::CombineRegPlain(models::CombineRegPlain(upperLeft, upperRight, columnWeight),
                                 models::CombineRegPlain(lowerLeft, lowerRight, columnWeight),
                                 rowWeight);
}

// Maps the destination pixel's centre into the source and returns the left neighbour with its
// share of 256. Four pixels onto eight: d = 1 gives t = 0.25, hence position 0 with share 192; d =
// 7 gives t = 3.25 on the last pixel, returned as position 2 with share 0, which is pixel 3 alone
// without reading past it.
TClusterEntry LinearStretchSample(std::int32_t d, std::int32_t destinationSize,
                                  std::int32_t sourceLow, std::int32_t sourceHigh,
                                  std::int32_t sourceLimit) {
  const auto scale =
      static_cast<float>(static_cast<double>(sourceHigh - sourceLow) / destinationSize);
  auto t = static_cast<float>((sourceLow - 0.5) + (d + 0.5) * static_cast<double>(scale));
  // The clamp is to the bitmap, not to the source rectangle, so the first samples of a rectangle
  // that starts inside the bitmap can mix in the pixel before it.
  if (t < 0.0f)
    t = 0.0f;
  else if (t > static_cast<float>(sourceLimit - 1))
    t = static_cast<float>(sourceLimit - 1);
  const auto position = static_cast<std::int32_t>(std::floor(t));
  const std::int32_t share = 256 - RoundHalfToEven((static_cast<double>(t) - position) * 256.0);
  // Positions never decrease along an axis and never pass the span's last one, so the entries
  // the tail fix reaches are exactly those on the last position.
  if (position == sourceHigh - 1) return {position - 1, 0};
  return {position, share};
}

// Lists the source pixels that contribute to one destination pixel, with weights that add up to
// exactly 256. Halving four pixels with a tent of half-width 1 puts the centre of d = 0 at 0.5 and
// gives weights 32, 96, 96, 32 for j = -1 to 2.
std::vector<TClusterEntry> KernelCluster(std::int32_t d, std::int32_t destinationSize,
                                         std::int32_t sourceLow, std::int32_t sourceHigh,
                                         const TCustomKernel& kernel) {
  const std::int32_t sourceSize = sourceHigh - sourceLow;
  if (sourceSize == 1) return {{sourceLow, 256}};
  float scale = static_cast<float>(static_cast<double>(destinationSize) / sourceSize);
  float width = kernel.GetWidth();
  const bool shrinking = scale < 1.0f;
  const float q = scale;
  // When shrinking, the kernel is stretched to cover all the source pixels that fall on one
  // destination pixel; its argument and its weights are then scaled by q, the original ratio, to
  // keep the total near 256.
  if (shrinking) {
    scale = static_cast<float>(1.0 / static_cast<double>(q));
    width = static_cast<float>(static_cast<double>(width) * static_cast<double>(scale));
  } else {
    scale = static_cast<float>(1.0 / static_cast<double>(scale));
  }
  const auto centre =
      static_cast<float>((sourceLow - 0.5) + (d + 0.5) * static_cast<double>(scale));

  std::vector<TClusterEntry> cluster;
  std::int32_t sum = 0;
  const auto first = static_cast<std::int32_t>(std::floor(static_cast<double>(centre) - width));
  const auto last = static_cast<std::int32_t>(std::ceil(static_cast<double>(centre) + width));
  for (std::int32_t j = first; j <= last; ++j) {
    std::int32_t weight;
    if (shrinking) {
      const float value = kernel.Filter(static_cast<float>((static_cast<double>(centre) - j) * q));
      weight = RoundHalfToEven(static_cast<double>(value) * 256.0 * static_cast<double>(q));
    } else {
      const float value = kernel.Filter(static_cast<float>(static_cast<double>(centre) - j));
      weight = RoundHalfToEven(static_cast<double>(value) * 256.0);
    }
    // Dropping zero weights matters beyond speed: the entries kept decide which one is the middle
    // that takes the correction below.
    if (weight == 0) continue;
    // Positions beyond the rectangle fall on its edge pixel, which may therefore appear in several
    // entries; they are not merged.
    cluster.push_back({Limit(j, sourceLow, sourceHigh - 1), weight});
    sum += weight;
  }
  if (cluster.empty())
    cluster.push_back(
        {Limit(static_cast<std::int32_t>(std::floor(centre)), sourceLow, sourceHigh - 1), 256});
  else
    cluster[(cluster.size() - 1) / 2].Weight -= sum - 256;
  return cluster;
}

// The source rectangle needs at least two pixels each way: with one, the tail case of
// LinearStretchSample would return the position before it. StretchTransferPixels tests this first.
TColor32 LinearStretchColor(const TBitmap32& src, const TRect& dstRect, const TRect& srcRect,
                            std::int32_t x, std::int32_t y, TBilinearDefinition definition) {
  const TClusterEntry column = LinearStretchSample(x - dstRect.Left, dstRect.Width(), srcRect.Left,
                                                   srcRect.Right, src.Width());
  const TClusterEntry row = LinearStretchSample(y - dstRect.Top, dstRect.Height(), srcRect.Top,
                                                srcRect.Bottom, src.Height());
  return BilinearMix(src, column.Position, row.Position, static_cast<std::uint32_t>(column.Weight),
                     static_cast<std::uint32_t>(row.Weight), definition);
}

// Sums over every pair of column and row entries. Both sets of weights total 256, so the sum is
// scaled by 65536 and the shift by 16 brings it back to a byte.
TColor32 KernelResampleColor(const TBitmap32& src, const TRect& dstRect, const TRect& srcRect,
                             const TCustomKernel& kernel, std::int32_t x, std::int32_t y) {
  const std::vector<TClusterEntry> columns =
      KernelCluster(x - dstRect.Left, dstRect.Width(), srcRect.Left, srcRect.Right, kernel);
  const std::vector<TClusterEntry> rows =
      KernelCluster(y - dstRect.Top, dstRect.Height(), srcRect.Top, srcRect.Bottom, kernel);
  TColor32 result = 0;
  for (int lane = 0; lane < 4; ++lane) {
    // Signed 32-bit sums with wrap-around, kept in an unsigned word.
    std::uint32_t sum = 0;
    for (const TClusterEntry& column : columns)
      for (const TClusterEntry& row : rows)
        sum += Lane(src.GetPixel(column.Position, row.Position), lane) *
               static_cast<std::uint32_t>(row.Weight) * static_cast<std::uint32_t>(column.Weight);
    // Kernels with negative weights can leave the byte range. With the check, a sum worth 260
    // becomes 255; without it only the low byte is kept, giving 4.
    if (kernel.RangeCheck()) {
      const auto signedSum = static_cast<std::int32_t>(sum);
      sum = signedSum < 0          ? 0u
            : signedSum > 0xFF0000 ? 0xFF0000u
                                   : static_cast<std::uint32_t>(signedSum);
    }
    result |= ((sum >> 16) & 0xFFu) << (8 * lane);
  }
  return result;
}

// The clip must be the area actually drawn, already cut to the destination, because block
// positions are counted from its corner.
TColor32 BlockAverageColor(const TBitmap32& src, const TRect& dstRect, const TRect& clip,
                           const TRect& srcRect, std::int32_t x, std::int32_t y) {
  const TBlockSpan column = BlockOf(x - clip.Left, clip.Left - dstRect.Left, dstRect.Width(),
                                    srcRect.Left, srcRect.Width());
  const TBlockSpan row = BlockOf(y - clip.Top, clip.Top - dstRect.Top, dstRect.Height(),
                                 srcRect.Top, srcRect.Height());
  return BlockMean(src, column.Start, row.Start, column.Size, row.Size);
}

// Takes the source pixel under the destination pixel's centre: four onto two picks pixels 1 and 3.
TColor32 NearestColor(const TBitmap32& src, const TRect& dstRect, const TRect& srcRect,
                      std::int32_t x, std::int32_t y) {
  auto nearest = [](std::int32_t d, std::int32_t destinationSize, std::int32_t sourceLow,
                    std::int32_t sourceHigh) {
    const double position = std::floor((d + 0.5) * (sourceHigh - sourceLow) / destinationSize);
    return Limit(sourceLow + static_cast<std::int32_t>(position), sourceLow, sourceHigh - 1);
  };
  return src.GetPixel(nearest(x - dstRect.Left, dstRect.Width(), srcRect.Left, srcRect.Right),
                      nearest(y - dstRect.Top, dstRect.Height(), srcRect.Top, srcRect.Bottom));
}

void StretchTransferPixels(TBitmap32& dst, const TRect& dstRect, const TRect& clip,
                           const TBitmap32& src, const TRect& srcRect, TResamplerKind kind,
                           const TCustomKernel& kernel, TDrawMode drawMode,
                           const TPixelCombineEvent& combineCallback,
                           TBilinearDefinition definition) {
  // This clipped area also serves as the block origin for draft averaging below, so changing how
  // it is cut changes colours, not only coverage.
  const TRect area = Intersection(Intersection(clip, dst.BoundsRect()), dstRect);
  drawMode = Settled(drawMode, combineCallback);
  if (drawMode == dmBlend && src.MasterAlpha() == 0) return;
  const std::int32_t sw = srcRect.Width(), sh = srcRect.Height(), dw = dstRect.Width(),
                     dh = dstRect.Height();
  const TLinearKernel tent;

  for (std::int32_t y = area.Top; y < area.Bottom; ++y)
    for (std::int32_t x = area.Left; x < area.Right; ++x) {
      TColor32& pixel = *dst.GetPixelPtr(x, y);
      // Equal sizes bypass the resampler whatever its kind, and blend by the line routines instead
      // of the per-pixel ones.
      if (sw == dw && sh == dh) {
        WriteCopied(src, drawMode, combineCallback,
                    src.GetPixel(srcRect.Left + x - dstRect.Left, srcRect.Top + y - dstRect.Top),
                    pixel);
        continue;
      }
      TColor32 color = 0;
      switch (kind) {
        case TResamplerKind::Nearest: color = NearestColor(src, dstRect, srcRect, x, y); break;
        case TResamplerKind::Linear:
          // Bilinear sampling is used only if both axes grow; one shrinking or unchanged axis
          // sends both through the tent kernel.
          color = dw > sw && dh > sh && sw > 1 && sh > 1
                      ? LinearStretchColor(src, dstRect, srcRect, x, y, definition)
                      : KernelResampleColor(src, dstRect, srcRect, tent, x, y);
          break;
        case TResamplerKind::Draft:
          // Unlike the linear kind, draft samples bilinearly as soon as one axis grows, even if
          // the other shrinks.
          if (dw <= sw && dh <= sh)
            color = BlockAverageColor(src, dstRect, area, srcRect, x, y);
          else if (sw < 2 || sh < 2)
            color = KernelResampleColor(src, dstRect, srcRect, tent, x, y);
          else
            color = LinearStretchColor(src, dstRect, srcRect, x, y, definition);
          break;
        case TResamplerKind::Kernel:
          color = KernelResampleColor(src, dstRect, srcRect, kernel, x, y);
          break;
      }
      WriteResampled(src, drawMode, combineCallback, color, pixel);
    }
}

void BlockTransferPixels(TBitmap32& dst, std::int32_t dstX, std::int32_t dstY, const TRect& clip,
                         const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                         const TPixelCombineEvent& combineCallback) {
  drawMode = Settled(drawMode, combineCallback);
  if (drawMode == dmBlend && src.MasterAlpha() == 0) return;
  const TRect area = Intersection(clip, dst.BoundsRect());
  const TRect readable = Intersection(srcRect, src.BoundsRect());
  for (std::int32_t y = area.Top; y < area.Bottom; ++y)
    for (std::int32_t x = area.Left; x < area.Right; ++x) {
      // The offset from the destination origin carries over to the source rectangle: with dstX 10
      // and a left edge of 3, x = 12 reads column 5. Pixels whose source falls outside the
      // rectangle or the bitmap stay untouched, which also bounds the drawn area, as no
      // destination size is given.
      const std::int32_t sx = srcRect.Left + x - dstX, sy = srcRect.Top + y - dstY;
      if (Contains(readable, sx, sy))
        WriteCopied(src, drawMode, combineCallback, src.GetPixel(sx, sy), *dst.GetPixelPtr(x, y));
    }
}

}  // namespace quadrelle::reference

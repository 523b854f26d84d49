#include "quadrelle/transfers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "emms_on_exit.h"
#include "pixel_writer.h"
#include "quadrelle/exceptions.h"
#include "quadrelle/fixed_math.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/low_level.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

void RequireBitmaps(const TBitmap32* dst, const TBitmap32* src) {
  if (dst == nullptr) throw EBitmapException("Destination bitmap is nil");
  if (src == nullptr) throw EBitmapException("Source bitmap is nil");
}

// False for an empty rectangle, which draws nothing; a rectangle reaching outside the source
// is the caller's error.
bool ValidSourceRect(const TBitmap32& src, const TRect& srcRect) {
  if (IsRectEmpty(srcRect)) return false;
  if (srcRect.Left < 0 || srcRect.Right > src.Width() || srcRect.Top < 0 ||
      srcRect.Bottom > src.Height())
    throw ESrcInvalidException("Source rectangle is invalid");
  return true;
}

// Master alpha 0 makes a blend invisible, so such a draw is skipped whole.
bool InvisibleBlend(const TBitmap32& src, TDrawMode drawMode) {
  return drawMode == dmBlend && src.MasterAlpha() == 0;
}

// The destination pixels a stretch may write: the clip within the bitmap and the rectangle.
TRect StretchClip(const TBitmap32& dst, const TRect& dstRect, const TRect& dstClip) {
  TRect clip;
  IntersectRect(clip, dstClip, dst.BoundsRect());
  IntersectRect(clip, clip, dstRect);
  return clip;
}

// The block averaging that src.DrawTo(target.Bitmap, target.Rect) consists of, if it does.
std::optional<TBlockAverageDraw> WholeRowBlockAverage(const TBitmap32& src,
                                                      const TDrawTarget& target) {
  if (target.Bitmap == nullptr) return std::nullopt;
  TBitmap32& dst = *target.Bitmap;
  const TRect clip = StretchClip(dst, target.Rect, dst.ClipRect());
  const bool sameSize = src.Width() == target.Rect.Width() && src.Height() == target.Rect.Height();
  if (src.Empty() || dst.Empty() || dst.MeasuringMode() || IsRectEmpty(clip) || sameSize ||
      !src.Resampler())
    return std::nullopt;
  return src.Resampler()->WholeRowBlockAverage(dst, target.Rect, clip, src, src.BoundsRect(),
                                               src.DrawMode(), src.OnPixelCombine);
}

// The bytes from the first source row the draw reads to the last.
std::size_t SourceBytes(const TBlockAverageDraw& draw) {
  return static_cast<std::size_t>(FixedMul(draw.Height, draw.StepY)) *
         static_cast<std::size_t>(draw.SourceStride) * sizeof(TColor32);
}

// Whether the two draws write the same pixels, wherever they write them.
bool SameAverages(const TBlockAverageDraw& a, const TBlockAverageDraw& b) {
  return a.Source == b.Source && a.SourceStride == b.SourceStride && a.Width == b.Width &&
         a.Height == b.Height && a.StepX == b.StepX && a.StepY == b.StepY;
}

// What each target's DrawTo consists of. Average is set when it is a block averaging; Twin,
// when an earlier target's is the same one, is that target's index: it gets a copy of the
// earlier target's pixels instead of drawing them again (a window may show a frame at one size
// in two places).
struct TTargetDraw {
  std::optional<TBlockAverageDraw> Average;
  std::optional<std::size_t> Twin;
};

std::vector<TTargetDraw> TargetDraws(const TBitmap32& src, std::span<const TDrawTarget> targets) {
  std::vector<TTargetDraw> draws(targets.size());
  for (std::size_t k = 0; k < targets.size(); ++k) {
    draws[k].Average = WholeRowBlockAverage(src, targets[k]);
    if (!draws[k].Average) continue;
    for (std::size_t earlier = 0; earlier < k && !draws[k].Twin; ++earlier)
      if (draws[earlier].Average && !draws[earlier].Twin &&
          SameAverages(*draws[earlier].Average, *draws[k].Average))
        draws[k].Twin = earlier;
  }
  return draws;
}

void CopyAverages(const TBlockAverageDraw& from, const TBlockAverageDraw& to) {
  for (std::int32_t y = 0; y < from.Height; ++y)
    MoveLongword(from.Destination + std::ptrdiff_t{y} * from.DestinationStride,
                 to.Destination + std::ptrdiff_t{y} * to.DestinationStride, from.Width);
}

// Gives each twin of target k a copy of its pixels, once they are drawn, and marks it copied.
void CopyToTwins(std::span<const TTargetDraw> draws, std::size_t k, std::vector<bool>& copied) {
  for (std::size_t twin = k + 1; twin < draws.size(); ++twin)
    if (draws[twin].Twin == k) {
      CopyAverages(*draws[k].Average, *draws[twin].Average);
      copied[twin] = true;
    }
}

bool HasTwins(std::span<const TTargetDraw> draws, std::size_t k) {
  return std::any_of(draws.begin(), draws.end(),
                     [k](const TTargetDraw& draw) { return draw.Twin == k; });
}

// The block averages to draw when every target's draw is one, from a source large enough for a
// shared walk to pay, twins left out; none otherwise.
std::vector<TBlockAverageDraw> SharedWalkDraws(std::span<const TTargetDraw> draws) {
  std::vector<TBlockAverageDraw> walk;
  if (draws.size() < 2) return walk;
  for (const TTargetDraw& draw : draws) {
    if (!draw.Average || SourceBytes(*draw.Average) < LargeSourceBytes) return {};
    if (!draw.Twin) walk.push_back(*draw.Average);
  }
  return walk;
}

}  // namespace

void StretchTransfer(TBitmap32* dst, const TRect& dstRect, TRect dstClip, const TBitmap32* src,
                     const TRect& srcRect, TCustomResampler* resampler, TDrawMode drawMode,
                     const TPixelCombineEvent& combineCallback) {
  RequireBitmaps(dst, src);
  if (src->Empty() || dst->Empty()) return;
  if (InvisibleBlend(*src, drawMode)) return;
  if (!ValidSourceRect(*src, srcRect)) return;

  if (!dst->MeasuringMode()) {
    dstClip = StretchClip(*dst, dstRect, dstClip);
    if (IsRectEmpty(dstClip)) return;
    drawMode = SettledDrawMode(drawMode, combineCallback);

    const TEmmsOnExit emmsOnExit;
    if (srcRect.Width() == dstRect.Width() && srcRect.Height() == dstRect.Height())
      TransferRows(*dst, dstClip, *src, srcRect.Left + dstClip.Left - dstRect.Left,
                   srcRect.Top + dstClip.Top - dstRect.Top, drawMode, combineCallback);
    else if (resampler == nullptr)
      throw EBitmapException("Resampler is nil");
    else
      resampler->Resample(*dst, dstRect, dstClip, *src, srcRect, drawMode, combineCallback);
  }
  dst->Changed(dstRect, AREAINFO_RECT);
}

void DrawToEach(const TBitmap32& src, std::span<const TDrawTarget> targets, std::size_t& drawn) {
  const TEmmsOnExit emmsOnExit;
  drawn = 0;
  const std::vector<TTargetDraw> draws = TargetDraws(src, targets);
  std::vector<bool> copied(targets.size(), false);
  const std::vector<TBlockAverageDraw> shared = SharedWalkDraws(draws);
  if (!shared.empty() && FastBlockAveragesTogether(shared)) {
    for (std::size_t k = 0; k < targets.size(); ++k) CopyToTwins(draws, k, copied);
    for (const TDrawTarget& target : targets) {
      target.Bitmap->Changed(target.Rect, AREAINFO_RECT);
      ++drawn;
    }
    return;
  }
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const TDrawTarget& target = targets[k];
    // A target with twins is drawn through the fast path, whose pixels are then copied before
    // a change notification could alter them; its twins are only notified in their turn.
    if (copied[k] || (HasTwins(draws, k) && FastBlockAverage(*draws[k].Average))) {
      CopyToTwins(draws, k, copied);
      target.Bitmap->Changed(target.Rect, AREAINFO_RECT);
    } else {
      src.DrawTo(target.Bitmap, target.Rect);
    }
    ++drawn;
  }
}

void BlockTransfer(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY, TRect dstClip,
                   const TBitmap32* src, TRect srcRect, TDrawMode drawMode,
                   const TPixelCombineEvent& combineCallback) {
  RequireBitmaps(dst, src);
  if (dst->Empty() || src->Empty()) return;
  if (InvisibleBlend(*src, drawMode)) return;
  const std::int32_t width = srcRect.Width();
  const std::int32_t height = srcRect.Height();

  if (!dst->MeasuringMode()) {
    const std::int32_t srcX = srcRect.Left;
    const std::int32_t srcY = srcRect.Top;
    IntersectRect(dstClip, dstClip, dst->BoundsRect());
    // The part of the source rectangle that exists, moved to where it lands, then clipped.
    TRect block;
    IntersectRect(block, srcRect, src->BoundsRect());
    OffsetRect(block, dstX - srcX, dstY - srcY);
    IntersectRect(block, dstClip, block);
    dstClip = block;
    OffsetRect(block, srcX - dstX, srcY - dstY);
    if (!IsRectEmpty(block)) {
      const TEmmsOnExit emmsOnExit;
      TransferRows(*dst, dstClip, *src, block.Left, block.Top, drawMode, combineCallback);
    }
  }
  dst->Changed(MakeRect(dstX, dstY, dstX + width, dstY + height), AREAINFO_RECT);
}

void TransferRows(TBitmap32& dst, const TRect& area, const TBitmap32& src, std::int32_t srcX,
                  std::int32_t srcY, TDrawMode drawMode,
                  const TPixelCombineEvent& combineCallback) {
  const std::int32_t width = area.Width();
  const TCombineMode combineMode = src.CombineMode();
  const std::uint32_t masterAlpha = src.MasterAlpha();
  drawMode = SettledDrawMode(drawMode, combineCallback);
  for (std::int32_t row = 0; row < area.Height(); ++row) {
    const TColor32* srcRow = src.GetPixelPtr(srcX, srcY + row);
    TColor32* dstRow = dst.GetPixelPtr(area.Left, area.Top + row);
    switch (drawMode) {
      case dmOpaque: MoveLongword(srcRow, dstRow, width); break;
      case dmBlend:
        if (masterAlpha >= 255)
          BLEND_LINE[combineMode](srcRow, dstRow, width);
        else
          BLEND_LINE_EX[combineMode](srcRow, dstRow, width, masterAlpha);
        break;
      case dmTransparent:
        for (std::int32_t x = 0; x < width; ++x)
          if (srcRow[x] != src.OuterColor) dstRow[x] = srcRow[x];
        break;
      case dmCustom:
        for (std::int32_t x = 0; x < width; ++x) combineCallback(srcRow[x], dstRow[x], masterAlpha);
        break;
    }
  }
}

}  // namespace quadrelle

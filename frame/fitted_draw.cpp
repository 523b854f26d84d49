#include "frame/fitted_draw.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quadrelle/bitmap32.h"
#include "quadrelle/resamplers.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

// An opaque draw of a frame with pixels, by a resampler that writes its whole clipped area and
// fails, if at all, before writing anything, into a whole unclipped buffer.
bool DrawCoversFittedArea(const TBitmap32& frame, const TBitmap32& buffer) {
  const bool opaque =
      frame.DrawMode() == dmOpaque || (frame.DrawMode() == dmCustom && !frame.OnPixelCombine);
  const TCustomResampler* resampler = frame.Resampler();
  return opaque && !frame.Empty() && resampler != nullptr &&
         resampler->OverwritesClipOrFailsFirst() && !buffer.Empty() && !buffer.MeasuringMode() &&
         !buffer.Clipping();
}

// Fills runs of the buffer's pixels with 0, each from pixel `from` up to, not including, pixel
// `to`, counted from the first pixel in memory, one fill for runs that meet: in a buffer with no
// gap between its rows, the right bar of a row and the left bar of the next are one run.
class TRunClearer {
 public:
  explicit TRunClearer(TBitmap32& buffer) : buffer_(buffer) {}
  TRunClearer(const TRunClearer&) = delete;
  TRunClearer& operator=(const TRunClearer&) = delete;
  ~TRunClearer() { Flush(); }

  void Clear(std::int64_t from, std::int64_t to) {
    if (from == to) return;
    if (from != end_) {
      Flush();
      start_ = from;
    }
    end_ = to;
  }

 private:
  void Flush() {
    FastFill(buffer_.Bits() + start_, static_cast<std::int32_t>(end_ - start_), 0);
    start_ = end_;
  }

  TBitmap32& buffer_;
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;
};

// Clears everything but the visible part of the fitted rectangle; the pixels between borrowed
// rows are someone else's.
void ClearAround(TBitmap32& buffer, const TRect& visible) {
  const std::int64_t width = buffer.Width();
  const std::int64_t stride = buffer.Stride();
  TRunClearer clearer(buffer);
  for (std::int32_t y = 0; y < buffer.Height(); ++y) {
    const std::int64_t row = y * stride;
    if (y < visible.Top || y >= visible.Bottom) {
      clearer.Clear(row, row + width);
    } else {
      clearer.Clear(row, row + visible.Left);
      clearer.Clear(row + visible.Right, row + width);
    }
  }
}

void ClearInside(TBitmap32& buffer, const TRect& visible) {
  const std::int64_t stride = buffer.Stride();
  TRunClearer clearer(buffer);
  for (std::int32_t y = visible.Top; y < visible.Bottom; ++y)
    clearer.Clear(y * stride + visible.Left, y * stride + visible.Right);
}

TClearedBars BarsAround(const TBitmap32& buffer, const TRect& picture) {
  return {buffer.Bits(), buffer.Width(), buffer.Height(), buffer.Stride(), picture};
}

// Clears what the draw will not overwrite, with Clear(0)'s notification for the whole buffer,
// and records in bars, if any, what is left clear. Returns the part left for the draw to
// overwrite, empty when the whole buffer was cleared.
TRect ClearBeforeDraw(const TBitmap32& frame, const TDrawTarget& target, TClearedBars* bars) {
  TBitmap32& buffer = *target.Bitmap;
  TRect visible;
  IntersectRect(visible, target.Rect, buffer.BoundsRect());
  const TClearedBars cleared = BarsAround(buffer, visible);
  if (IsRectEmpty(visible) || !DrawCoversFittedArea(frame, buffer)) {
    buffer.Clear(0);
    // A measuring buffer keeps its pixels through the clear.
    if (bars != nullptr) *bars = buffer.MeasuringMode() ? TClearedBars{} : cleared;
    return {};
  }
  if (bars == nullptr || !bars->SameAs(cleared)) ClearAround(buffer, visible);
  if (bars != nullptr) *bars = cleared;
  buffer.Changed();
  return visible;
}

}  // namespace

bool TClearedBars::SameAs(const TClearedBars& other) const {
  return Bits == other.Bits && Width == other.Width && Height == other.Height &&
         Stride == other.Stride && EqualRect(Picture, other.Picture);
}

void ClearAndDrawFitted(const TBitmap32& frame, std::span<const TDrawTarget> targets,
                        std::span<TClearedBars* const> keptBars) {
  std::vector<TRect> leftForDraw;
  leftForDraw.reserve(targets.size());
  for (std::size_t k = 0; k < targets.size(); ++k)
    leftForDraw.push_back(
        ClearBeforeDraw(frame, targets[k], k < keptBars.size() ? keptBars[k] : nullptr));
  std::size_t drawn = 0;
  try {
    DrawToEach(frame, targets, drawn);
  } catch (...) {
    // The failed draw wrote nothing where it was left to overwrite, and the later ones did not
    // start: those buffers end cleared, as after clearing them whole.
    for (std::size_t k = drawn; k < targets.size(); ++k)
      ClearInside(*targets[k].Bitmap, leftForDraw[k]);
    throw;
  }
}

}  // namespace quadrelle

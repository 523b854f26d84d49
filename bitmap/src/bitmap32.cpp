/*
 * Holds a bitmap's pixels, in its own allocation or in memory lent by a caller, with its drawing
 * settings, and hands drawing to the transfer functions. ChangeSize is where storage is replaced:
 * it drops the old pixels, takes the lent or new ones, resets the clip and reports through
 * HandleChanged. Fills and setters end in Changed, which decides who hears of it. Measuring
 * redirects those reports to a temporary callback, and Clear then leaves the pixels alone.
 */
#include "quadrelle/bitmap32.h"

#include <climits>
#include <cstring>
#include <new>
#include <utility>

#include "quadrelle/exceptions.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/resamplers.h"
#include "quadrelle/transfers.h"
#include "quadrelle_internal/fast_paths.h"

namespace quadrelle {

namespace {

// 64 bytes: a cache line, and the widest vector the row kernels load.
constexpr std::align_val_t StoreAlignment{64};

}  // namespace

// Must name the same alignment as the operator new[] in ChangeSize; a mismatched pair is undefined
// behaviour.
void TBitmap32::AlignedFree::operator()(TColor32* p) const {
  ::operator delete[](p, StoreAlignment);
}

// GetResamplerClassName dereferences resampler_ untested, so a bitmap starts with one and
// SetResampler ignores null.
TBitmap32::TBitmap32() { MakeResampler<TNearestResampler>(*this); }

TBitmap32::~TBitmap32() {
  // The size change below must announce nothing; the counter is never brought back down.
  BeginUpdate();
  Lock();
  try {
    // An exception leaving a destructor would end the program, so whatever the resize throws is
    // swallowed.
    SetSize(0, 0);
  } catch (...) {
  }
  resampler_.reset();
  Unlock();
}

void TBitmap32::ChangeSize(std::int32_t& width, std::int32_t& height, std::int32_t newWidth,
                           std::int32_t newHeight) {
  // Taking the loan out of its field makes it serve one size change; the next resize allocates.
  // Lent memory never enters store_, so it is not freed here.
  TColor32* const lentBits = std::exchange(lentBits_, nullptr);
  // The old pixels go before the new ones are allocated, so a resize keeps no content, and a
  // failure leaves size 0 by 0 with null bits.
  store_.reset();
  bits_ = nullptr;
  stride_ = 0;
  width = 0;
  height = 0;
  try {
    if (newWidth > 0 && newHeight > 0) {
      // Every pixel count in the engine is a signed 32-bit number (fills, rows, offsets), so a
      // larger bitmap is refused like any allocation that fails, instead of overflowing.
      const std::int64_t pixels = std::int64_t{newWidth} * newHeight;
      // 46,340 by 46,340 is 2,147,395,600 pixels and passes; 65,536 by 32,768 is 2^31, one too
      // many. Lent memory obeys the same limit.
      if (pixels > INT32_MAX) throw Exception("Can't allocate the DIB handle");
      if (lentBits != nullptr) {
        bits_ = lentBits;
        stride_ = lentStride_;
      } else {
        auto* store = static_cast<TColor32*>(::operator new[](
            static_cast<std::size_t>(pixels) * sizeof(TColor32), StoreAlignment, std::nothrow));
        if (store == nullptr) throw Exception("Can't allocate the DIB handle");
        // Zero-filled, so a new store shows transparent black until its first paint.
        std::memset(store, 0, static_cast<std::size_t>(pixels) * sizeof(TColor32));
        store_.reset(store);
        bits_ = store;
        stride_ = newWidth;
      }
    }
    // A request of 0 by 5 also gets here and keeps its height of 5, with no store behind it.
    width = newWidth;
    height = newHeight;
    ResetClipRect();
  } catch (...) {
    ResetClipRect();
    // The old store is gone even though the resize failed, so holders of its address are told
    // before the exception goes on.
    HandleChanged();
    throw;
  }
  HandleChanged();
}

void TBitmap32::Borrow(TColor32* bits, std::int32_t width, std::int32_t height,
                       std::int32_t stride) {
  // Through size 0, so that even a borrow of the same size is a size change.
  SetSize(0, 0);
  if (width <= 0 || height <= 0) return;
  // Set only now, because a size change clears lentBits_. The stride counts pixels: rows of 100
  // with a stride of 128 leave gaps of 28. The lender keeps ownership.
  lentBits_ = bits;
  lentStride_ = stride;
  SetSize(width, height);
}

void TBitmap32::HandleChanged() {
  if (OnHandleChanged) OnHandleChanged(this);
}

void TBitmap32::Clear(TColor32 fillColor) {
  if (Empty()) return;
  if (!measuring_) {
    // One fill over the whole store needs rows without gaps; its pixel count fits 32 bits because
    // ChangeSize refuses more.
    if (clipping_)
      FillRect(clipRect_.Left, clipRect_.Top, clipRect_.Right, clipRect_.Bottom, fillColor);
    else if (stride_ == Width())
      FastFill(bits_, Width() * Height(), fillColor);
    else
      // The gaps between borrowed rows are someone else's.
      for (std::int32_t y = 0; y < Height(); ++y) FastFill(GetScanLine(y), Width(), fillColor);
  }
  Changed();
}

void TBitmap32::FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                         TColor32 value) {
  // Right and bottom are exclusive: x1 = 2 and x2 = 5 fill pixels 2, 3 and 4. Nothing is clipped
  // here, so the caller must pass coordinates inside the bitmap.
  for (std::int32_t y = y1; y < y2; ++y) FillLongword(GetPixelPtr(x1, y), x2 - x1, value);
  Changed(MakeRect(x1, y1, x2, y2), AREAINFO_RECT);
}

void TBitmap32::SetClipRect(const TRect& value) {
  IntersectRect(clipRect_, value, BoundsRect());
  fixedClipRect_ = FixedRect(clipRect_);
  // Gives the edges eight fraction bits: 10 becomes 2560. Edges up to 8,388,607 fit.
  auto shifted8 = [](std::int32_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8);
  };
  clipRect24_ = {shifted8(clipRect_.Left), shifted8(clipRect_.Top), shifted8(clipRect_.Right),
                 shifted8(clipRect_.Bottom)};
  // False when the clip covers the whole bitmap, which lets Clear skip the rectangle fill.
  clipping_ = !EqualRect(clipRect_, BoundsRect());
}

void TBitmap32::Changed() { Changed(BoundsRect(), AREAINFO_RECT); }

void TBitmap32::Changed(const TRect& area, std::uint32_t info) {
  // Measuring reports areas even inside an update, but withholds the base class notification.
  if ((updateCount_ == 0 || measuring_) && OnAreaChanged) OnAreaChanged(this, area, info);
  if (!measuring_) TThreadPersistent::Changed();
}

void TBitmap32::BeginMeasuring(const TAreaChangedEvent& callback) {
  measuring_ = true;
  // Saved before it is replaced, for EndMeasuring to restore. There is one place to save it, so
  // measurements must not nest.
  savedOnAreaChanged_ = OnAreaChanged;
  OnAreaChanged = callback;
}

void TBitmap32::EndMeasuring() {
  measuring_ = false;
  OnAreaChanged = savedOnAreaChanged_;
}

void TBitmap32::SetDrawMode(TDrawMode value) {
  if (value == drawMode_) return;
  drawMode_ = value;
  Changed();
}

void TBitmap32::SetCombineMode(TCombineMode value) {
  if (value == combineMode_) return;
  combineMode_ = value;
  Changed();
}

void TBitmap32::SetWrapMode(TWrapMode value) {
  if (value == wrapMode_) return;
  wrapMode_ = value;
  Changed();
}

void TBitmap32::SetMasterAlpha(std::uint32_t value) {
  // The kernels take master alpha as a weight in 0..255.
  if (value > 255) value = 255;
  // Compared after the clamp, so 300 on a bitmap already at 255 announces nothing.
  if (value == masterAlpha_) return;
  masterAlpha_ = value;
  Changed();
}

void TBitmap32::SetStretchFilter(TStretchFilter value) {
  if (value == stretchFilter_) return;
  stretchFilter_ = value;
  auto kernelResampler = [this](std::unique_ptr<TCustomKernel> kernel) {
    MakeResampler<TKernelResampler>(*this).SetKernel(std::move(kernel));
  };
  switch (value) {
    case sfNearest: MakeResampler<TNearestResampler>(*this); break;
    case sfDraft: MakeResampler<TDraftResampler>(*this); break;
    case sfLinear: MakeResampler<TLinearResampler>(*this); break;
    case sfCosine: kernelResampler(std::make_unique<TCosineKernel>()); break;
    case sfSpline: kernelResampler(std::make_unique<TSplineKernel>()); break;
    case sfLanczos: kernelResampler(std::make_unique<TLanczosKernel>()); break;
    case sfMitchell: kernelResampler(std::make_unique<TMitchellKernel>()); break;
  }
  // Comes after the resampler and its kernel are in place, so a handler that redraws uses the new
  // filter.
  Changed();
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> value) {
  if (!value) return;
  if (value == resampler_) {
    // Already ours: the caller's second owner must not destroy it.
    static_cast<void>(value.release());
    return;
  }
  resampler_ = std::move(value);
  Changed();
}

std::string TBitmap32::GetResamplerClassName() const { return resampler_->ClassName(); }

void TBitmap32::SetResamplerClassName(const std::string& name) {
  // Asking for the current class keeps the existing resampler and its settings; a name the list
  // lacks changes nothing either.
  if (name.empty() || name == GetResamplerClassName() || !ResamplerList) return;
  if (const TResamplerClass* resamplerClass = ResamplerList->Find(name))
    MakeResampler(*resamplerClass, *this);
}

void TBitmap32::DrawTo(TBitmap32* dst) const {
  // The target supplies the clip, while the source supplies the draw mode and combine callback.
  // The test on dst only avoids calling ClipRect through null.
  BlockTransfer(dst, 0, 0, dst ? dst->ClipRect() : TRect{}, this, BoundsRect(), drawMode_,
                OnPixelCombine);
}

void TBitmap32::DrawTo(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY) const {
  BlockTransfer(dst, dstX, dstY, dst ? dst->ClipRect() : TRect{}, this, BoundsRect(), drawMode_,
                OnPixelCombine);
}

void TBitmap32::DrawTo(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY,
                       const TRect& srcRect) const {
  BlockTransfer(dst, dstX, dstY, dst ? dst->ClipRect() : TRect{}, this, srcRect, drawMode_,
                OnPixelCombine);
}

void TBitmap32::DrawTo(TBitmap32* dst, const TRect& dstRect) const {
  // A destination rectangle instead of a position selects the stretching transfer, which uses the
  // source's resampler.
  StretchTransfer(dst, dstRect, dst ? dst->ClipRect() : TRect{}, this, BoundsRect(),
                  resampler_.get(), drawMode_, OnPixelCombine);
}

void TBitmap32::DrawTo(TBitmap32* dst, const TRect& dstRect, const TRect& srcRect) const {
  StretchTransfer(dst, dstRect, dst ? dst->ClipRect() : TRect{}, this, srcRect, resampler_.get(),
                  drawMode_, OnPixelCombine);
}

}  // namespace quadrelle

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quadrelle/color32.h"
#include "quadrelle/custom_map.h"
#include "quadrelle/modes.h"
#include "quadrelle/rect.h"

namespace quadrelle {

class TCustomResampler;

// The 32-bit bitmap: Width x Height pixels, top row first, Stride pixels from one row to the
// next. Its own store is one 64-byte-aligned block with no gap between rows (Stride equals
// Width); a borrowed store is memory someone else owns, with rows as far apart as they lie
// there. It owns its resampler, carries a lock and announces changes. Nothing here takes the
// lock by itself (except the destructor): sharers bracket their accesses with Lock/Unlock.
class TBitmap32 : public TCustomMap {
 public:
  TBitmap32();
  ~TBitmap32() override;
  const char* ClassName() const override { return "TBitmap32"; }

  TRect BoundsRect() const { return {0, 0, Width(), Height()}; }
  bool Empty() const override { return TCustomMap::Empty() || bits_ == nullptr; }

  // Accessors do no range checks; the transfers clip first.
  TColor32* Bits() const { return bits_; }
  std::int32_t Stride() const { return stride_; }
  TColor32* GetScanLine(std::int32_t y) const { return bits_ + std::ptrdiff_t{y} * stride_; }
  TColor32* GetPixelPtr(std::int32_t x, std::int32_t y) const { return GetScanLine(y) + x; }
  TColor32 GetPixel(std::int32_t x, std::int32_t y) const { return *GetPixelPtr(x, y); }

  // Shows width x height pixels of memory it does not own, rows stride pixels apart (stride at
  // least width), so frames that live elsewhere are drawn from and into where they are. It
  // changes size as SetSize does, even to the same size, and keeps the memory until its next
  // size change, which brings back a store of its own; the memory must outlive that.
  void Borrow(TColor32* bits, std::int32_t width, std::int32_t height, std::int32_t stride);

  void Clear() { Clear(clBlack32); }
  void Clear(TColor32 fillColor);
  // Neither clips nor checks: the rectangle must lie inside the bitmap.
  void FillRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, TColor32 value);

  void SetClipRect(const TRect& value);
  void ResetClipRect() { SetClipRect(BoundsRect()); }
  const TRect& ClipRect() const { return clipRect_; }
  const TFixedRect& FixedClipRect() const { return fixedClipRect_; }
  const TRect& ClipRect24() const { return clipRect24_; }
  bool Clipping() const { return clipping_; }

  void Changed() override;
  virtual void Changed(const TRect& area, std::uint32_t info);

  // While measuring, Clear and the transfers skip their pixel work but still report areas.
  void BeginMeasuring(const TAreaChangedEvent& callback);
  void EndMeasuring();
  bool MeasuringMode() const { return measuring_; }

  TDrawMode DrawMode() const { return drawMode_; }
  void SetDrawMode(TDrawMode value);
  TCombineMode CombineMode() const { return combineMode_; }
  void SetCombineMode(TCombineMode value);
  TWrapMode WrapMode() const { return wrapMode_; }
  void SetWrapMode(TWrapMode value);
  std::uint32_t MasterAlpha() const { return masterAlpha_; }
  void SetMasterAlpha(std::uint32_t value);
  TStretchFilter StretchFilter() const { return stretchFilter_; }
  void SetStretchFilter(TStretchFilter value);

  TCustomResampler* Resampler() const { return resampler_.get(); }
  // Takes ownership; the previous resampler is destroyed. None changes nothing.
  void SetResampler(std::unique_ptr<TCustomResampler> value);
  std::string GetResamplerClassName() const;
  void SetResamplerClassName(const std::string& name);

  virtual void HandleChanged();

  // Drawing into another bitmap, with dst's clip rectangle and this bitmap's DrawMode and
  // OnPixelCombine. The first three copy unscaled, the last two scale through Resampler.
  void DrawTo(TBitmap32* dst) const;
  void DrawTo(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY) const;
  void DrawTo(TBitmap32* dst, std::int32_t dstX, std::int32_t dstY, const TRect& srcRect) const;
  void DrawTo(TBitmap32* dst, const TRect& dstRect) const;
  void DrawTo(TBitmap32* dst, const TRect& dstRect, const TRect& srcRect) const;

  TColor32 OuterColor = 0;
  TNotifyEvent OnHandleChanged;
  TPixelCombineEvent OnPixelCombine;
  TAreaChangedEvent OnAreaChanged;

 protected:
  void ChangeSize(std::int32_t& width, std::int32_t& height, std::int32_t newWidth,
                  std::int32_t newHeight) override;

 private:
  struct AlignedFree {
    void operator()(TColor32* p) const;
  };

  std::unique_ptr<TColor32[], AlignedFree> store_;
  TColor32* bits_ = nullptr;
  std::int32_t stride_ = 0;
  // The memory the next size change borrows, if any.
  TColor32* lentBits_ = nullptr;
  std::int32_t lentStride_ = 0;
  TRect clipRect_;
  TFixedRect fixedClipRect_;
  TRect clipRect24_;
  bool clipping_ = false;
  TDrawMode drawMode_ = dmOpaque;
  TCombineMode combineMode_ = cmBlend;
  TWrapMode wrapMode_ = wmClamp;
  std::uint32_t masterAlpha_ = 255;
  TStretchFilter stretchFilter_ = sfNearest;
  TAreaChangedEvent savedOnAreaChanged_;
  bool measuring_ = false;
  std::unique_ptr<TCustomResampler> resampler_;
};

}  // namespace quadrelle

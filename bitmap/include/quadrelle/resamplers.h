#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "quadrelle/block_average_draw.h"
#include "quadrelle/class_list.h"
#include "quadrelle/kernels.h"
#include "quadrelle/modes.h"
#include "quadrelle/notifiable_persistent.h"

namespace quadrelle {

class TBitmap32;
class TBitmap32Resampler;

// Class reference of a resampler class, so resamplers can be made from a registered name.
struct TResamplerClass {
  const char* Name;
  std::unique_ptr<TBitmap32Resampler> (*Create)();
};

// Point sampling is not part of any transfer, so the sampler root carries no operations.
class TCustomSampler : public TNotifiablePersistent {};

// The resampler contract: Resample writes every destination pixel inside the clipped rectangle
// (which lies inside both the destination bitmap and the destination rectangle and is never
// empty), touches nothing outside it and sends no change notification.
class TCustomResampler : public TCustomSampler {
 public:
  virtual float GetWidth() const = 0;
  virtual void Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                        const TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                        const TPixelCombineEvent& combineCallback) = 0;

  // Whether an opaque Resample writes every pixel of its clipped rectangle and, should it fail,
  // fails before writing any: a caller may then leave the rectangle's old pixels unerased.
  virtual bool OverwritesClipOrFailsFirst() const { return false; }

  // The whole-row block averaging that Resample with these arguments consists of, if it does:
  // then the caller may make it instead, together with other draws from the same source.
  virtual std::optional<TBlockAverageDraw> WholeRowBlockAverage(
      TBitmap32& /*dst*/, const TRect& /*dstRect*/, const TRect& /*dstClip*/,
      const TBitmap32& /*src*/, const TRect& /*srcRect*/, TDrawMode /*drawMode*/,
      const TPixelCombineEvent& /*combineCallback*/) const {
    return std::nullopt;
  }
};

enum TPixelAccessMode : std::uint8_t { pamUnsafe, pamSafe, pamWrap, pamTransparentEdge };

class TBitmap32Resampler : public TCustomResampler {
 public:
  // The bitmap served, or none for a resampler made without one.
  TBitmap32* Bitmap() const { return bitmap_; }
  // A resampler's own change is the bitmap's change.
  void Changed() override;

  TPixelAccessMode PixelAccessMode = pamSafe;

 private:
  friend TBitmap32Resampler& MakeResampler(const TResamplerClass& resamplerClass,
                                           TBitmap32& bitmap);

  TBitmap32* bitmap_ = nullptr;
};

// Makes a resampler for the bitmap: the bitmap takes it over and destroys its previous one.
TBitmap32Resampler& MakeResampler(const TResamplerClass& resamplerClass, TBitmap32& bitmap);
template <class TResampler>
TResampler& MakeResampler(TBitmap32& bitmap) {
  return static_cast<TResampler&>(MakeResampler(TResampler::Class, bitmap));
}

// Samples the nearest source pixel.
class TNearestResampler : public TBitmap32Resampler {
 public:
  static const TResamplerClass Class;
  const char* ClassName() const override { return Class.Name; }
  float GetWidth() const override { return 1.0f; }
  void Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback) override;
};

// Bilinear when enlarging in both directions, the tent kernel otherwise.
class TLinearResampler : public TBitmap32Resampler {
 public:
  static const TResamplerClass Class;
  const char* ClassName() const override { return Class.Name; }
  float GetWidth() const override { return 1.0f; }
  void Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback) override;

 protected:
  TLinearKernel linearKernel_;
};

// Block averaging when shrinking, bilinear or tent-kernel when enlarging.
class TDraftResampler : public TLinearResampler {
 public:
  static const TResamplerClass Class;
  const char* ClassName() const override { return Class.Name; }
  void Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback) override;
  // Every way DraftScale draws plans its whole draw before writing a pixel.
  bool OverwritesClipOrFailsFirst() const override { return true; }
  std::optional<TBlockAverageDraw> WholeRowBlockAverage(
      TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
      const TRect& srcRect, TDrawMode drawMode,
      const TPixelCombineEvent& combineCallback) const override;
};

enum TKernelMode : std::uint8_t { kmDynamic, kmTableNearest, kmTableLinear };

// Resamples through its own filter kernel (a box kernel until another is set).
class TKernelResampler : public TBitmap32Resampler {
 public:
  static const TResamplerClass Class;
  TKernelResampler();
  const char* ClassName() const override { return Class.Name; }
  float GetWidth() const override;
  void Resample(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip, const TBitmap32& src,
                const TRect& srcRect, TDrawMode drawMode,
                const TPixelCombineEvent& combineCallback) override;

  TCustomKernel& Kernel() const { return *kernel_; }
  // Takes ownership; none changes nothing.
  void SetKernel(std::unique_ptr<TCustomKernel> value);
  std::string GetKernelClassName() const { return kernel_->ClassName(); }
  void SetKernelClassName(const std::string& name);
  std::int32_t TableSize() const { return tableSize_; }
  void SetTableSize(std::int32_t value);
  TKernelMode KernelMode() const { return kernelMode_; }
  void SetKernelMode(TKernelMode value);

 private:
  std::unique_ptr<TCustomKernel> kernel_;
  std::int32_t tableSize_ = 32;
  TKernelMode kernelMode_ = kmDynamic;
};

// Filled at start-up in registration order; absent before the first registration.
extern std::unique_ptr<TClassList<TResamplerClass>> ResamplerList;
void RegisterResampler(const TResamplerClass& resamplerClass);

}  // namespace quadrelle

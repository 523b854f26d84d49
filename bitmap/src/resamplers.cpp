/*
 * Registers resampler classes by name, creates resamplers tied to a bitmap, and passes changes of
 * their settings on to that bitmap. Each class record defined here pairs a name with a factory,
 * which MakeResampler calls before handing the result to the bitmap. The kernel resampler's
 * setters store the new value first and then call Changed, so a notified bitmap already finds it
 * in place.
 */
#include "quadrelle/resamplers.h"

#include "quadrelle/bitmap32.h"

namespace quadrelle {

std::unique_ptr<TClassList<TResamplerClass>> ResamplerList;

void RegisterResampler(const TResamplerClass& resamplerClass) {
  // Created by the first registration; until then the list is null, so readers must test it.
  if (!ResamplerList) ResamplerList = std::make_unique<TClassList<TResamplerClass>>();
  ResamplerList->Add(&resamplerClass);
}

namespace {

template <class TResampler>
std::unique_ptr<TBitmap32Resampler> CreateResampler() {
  return std::make_unique<TResampler>();
}

}  // namespace

const TResamplerClass TNearestResampler::Class{"TNearestResampler",
                                               &CreateResampler<TNearestResampler>};
const TResamplerClass TLinearResampler::Class{"TLinearResampler",
                                              &CreateResampler<TLinearResampler>};
const TResamplerClass TDraftResampler::Class{"TDraftResampler", &CreateResampler<TDraftResampler>};
const TResamplerClass TKernelResampler::Class{"TKernelResampler",
                                              &CreateResampler<TKernelResampler>};

TBitmap32Resampler& MakeResampler(const TResamplerClass& resamplerClass, TBitmap32& bitmap) {
  std::unique_ptr<TBitmap32Resampler> resampler = resamplerClass.Create();
  // Moving the unique_ptr does not move the object, so this reference survives the handover.
  TBitmap32Resampler& made = *resampler;
  made.bitmap_ = &bitmap;
  bitmap.SetResampler(std::move(resampler));
  return made;
}

void TBitmap32Resampler::Changed() {
  if (bitmap_) bitmap_->Changed();
}

TKernelResampler::TKernelResampler() : kernel_(std::make_unique<TBoxKernel>()) {}

float TKernelResampler::GetWidth() const { return kernel_->GetWidth(); }

void TKernelResampler::SetKernel(std::unique_ptr<TCustomKernel> value) {
  // Null is ignored, since GetWidth dereferences the kernel without a test.
  if (!value) return;
  if (value == kernel_) {
    // Already ours: the caller's second owner must not destroy it.
    static_cast<void>(value.release());
    return;
  }
  kernel_ = std::move(value);
  Changed();
}

void TKernelResampler::SetKernelClassName(const std::string& name) {
  if (name.empty() || name == GetKernelClassName() || !KernelList) return;
  // An unregistered name leaves the current kernel in place and notifies nobody.
  if (const TKernelClass* kernelClass = KernelList->Find(name)) {
    kernel_ = kernelClass->Create();
    Changed();
  }
}

void TKernelResampler::SetTableSize(std::int32_t value) {
  // Raised before the comparison: 0 passed when the size is 2 counts as no change.
  if (value < 2) value = 2;
  if (value == tableSize_) return;
  tableSize_ = value;
  Changed();
}

void TKernelResampler::SetKernelMode(TKernelMode value) {
  if (value == kernelMode_) return;
  kernelMode_ = value;
  Changed();
}

}  // namespace quadrelle

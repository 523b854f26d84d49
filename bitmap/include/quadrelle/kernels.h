#pragma once

#include <memory>

#include "quadrelle/class_list.h"
#include "quadrelle/persistent.h"

namespace quadrelle {

class TCustomKernel;

// Class reference of a kernel class, so kernels can be made from a registered name.
struct TKernelClass {
  const char* Name;
  std::unique_ptr<TCustomKernel> (*Create)();
};

// A filter kernel: Filter is 0 beyond GetWidth on either side. RangeCheck tells whether
// filtered results must be clamped to the channel range (kernels with negative lobes).
class TCustomKernel : public TPersistent {
 public:
  virtual bool RangeCheck() const { return false; }
  virtual float Filter(float value) const = 0;
  virtual float GetWidth() const = 0;
};

#define QUADRELLE_KERNEL_CLASS(Kernel)                            \
  class Kernel final : public TCustomKernel {                     \
   public:                                                        \
    static const TKernelClass Class;                              \
    const char* ClassName() const override { return Class.Name; } \
    bool RangeCheck() const override;                             \
    float Filter(float value) const override;                     \
    float GetWidth() const override;                              \
  };

// The tent: 1 - |x| inside (-1, 1).
QUADRELLE_KERNEL_CLASS(TLinearKernel)
// 1 on [-0.5, 0.5].
QUADRELLE_KERNEL_CLASS(TBoxKernel)
QUADRELLE_KERNEL_CLASS(TCosineKernel)
QUADRELLE_KERNEL_CLASS(TSplineKernel)
QUADRELLE_KERNEL_CLASS(TCubicKernel)
QUADRELLE_KERNEL_CLASS(TMitchellKernel)
QUADRELLE_KERNEL_CLASS(TLanczosKernel)
QUADRELLE_KERNEL_CLASS(TGaussianKernel)
QUADRELLE_KERNEL_CLASS(TBlackmanKernel)
QUADRELLE_KERNEL_CLASS(THannKernel)
QUADRELLE_KERNEL_CLASS(THammingKernel)
QUADRELLE_KERNEL_CLASS(TSinshKernel)
QUADRELLE_KERNEL_CLASS(THermiteKernel)

#undef QUADRELLE_KERNEL_CLASS

// Filled at start-up in registration order; absent before the first registration.
extern std::unique_ptr<TClassList<TKernelClass>> KernelList;
void RegisterKernel(const TKernelClass& kernelClass);

}  // namespace quadrelle

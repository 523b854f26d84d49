/*
 * Supplies the weighting functions used for resampling, together with a registry of kernel
 * classes. A kernel's Filter maps a signed distance from the sample centre to a weight, and
 * GetWidth gives the distance beyond which that weight is zero. RangeCheck is true for exactly the
 * kernels whose weights go negative, since sums with such weights can leave the range of the
 * input. Each class also carries a Class record that pairs its name with a factory, and
 * RegisterKernel adds such records to KernelList.
 */
#include "quadrelle/kernels.h"

#include <cmath>
#include <numbers>

namespace quadrelle {

// Null until the first RegisterKernel call, so readers must allow for that.
std::unique_ptr<TClassList<TKernelClass>> KernelList;

// Creating the list on first use lets initialisers of other globals register: the empty pointer is
// set before any of them runs. The list is handed the address of kernelClass, so pass an object
// that lives as long as the list, such as a static Class member.
void RegisterKernel(const TKernelClass& kernelClass) {
  if (!KernelList) KernelList = std::make_unique<TClassList<TKernelClass>>();
  KernelList->Add(&kernelClass);
}

namespace {

constexpr double Pi = std::numbers::pi;

// Gives every kernel type a factory with one common signature, so its address fits in a
// TKernelClass. The type must be default-constructible.
template <class TKernel>
std::unique_ptr<TCustomKernel> CreateKernel() {
  return std::make_unique<TKernel>();
}

// At zero the quotient would be 0/0, so the limit 1 is returned instead.
double Sinc(double x) { return x == 0.0 ? 1.0 : std::sin(Pi * x) / (Pi * x); }

// Windowed sincs reach three lobes out, like the three-lobe Lanczos.
constexpr double SincWindowWidth = 3.0;

// A cubic of the Mitchell-Netravali family with parameters B and C.
double BcCubic(double x, double b, double c) {
  // The kernel is symmetric, so only the distance matters.
  x = std::abs(x);
  // At x = 1 this piece and the next both give b/6, and the next falls to 0 at x = 2, so the curve
  // has no jumps. Changing one coefficient alone breaks that.
  if (x < 1.0)
    return ((12.0 - 9.0 * b - 6.0 * c) * x * x * x + (-18.0 + 12.0 * b + 6.0 * c) * x * x +
            (6.0 - 2.0 * b)) /
           6.0;
  if (x < 2.0)
    return ((-b - 6.0 * c) * x * x * x + (6.0 * b + 30.0 * c) * x * x + (-12.0 * b - 48.0 * c) * x +
            (8.0 * b + 24.0 * c)) /
           6.0;
  return 0.0;
}

}  // namespace

// The text of the class name becomes the registered name, so renaming a class also changes the
// name it is known by.
#define QUADRELLE_KERNEL_CLASS_REF(Kernel) \
  const TKernelClass Kernel::Class{#Kernel, &CreateKernel<Kernel>};
QUADRELLE_KERNEL_CLASS_REF(TLinearKernel)
QUADRELLE_KERNEL_CLASS_REF(TBoxKernel)
QUADRELLE_KERNEL_CLASS_REF(TCosineKernel)
QUADRELLE_KERNEL_CLASS_REF(TSplineKernel)
QUADRELLE_KERNEL_CLASS_REF(TCubicKernel)
QUADRELLE_KERNEL_CLASS_REF(TMitchellKernel)
QUADRELLE_KERNEL_CLASS_REF(TLanczosKernel)
QUADRELLE_KERNEL_CLASS_REF(TGaussianKernel)
QUADRELLE_KERNEL_CLASS_REF(TBlackmanKernel)
QUADRELLE_KERNEL_CLASS_REF(THannKernel)
QUADRELLE_KERNEL_CLASS_REF(THammingKernel)
QUADRELLE_KERNEL_CLASS_REF(TSinshKernel)
QUADRELLE_KERNEL_CLASS_REF(THermiteKernel)
#undef QUADRELLE_KERNEL_CLASS_REF

// Tent.
bool TLinearKernel::RangeCheck() const { return false; }
float TLinearKernel::GetWidth() const { return 1.0f; }
// Two samples one apart share a total weight of 1: at -0.25 and 0.75 the results are 0.75 and
// 0.25.
float TLinearKernel::Filter(float value) const {
  if (value < -1.0f) return 0.0f;
  if (value < 0.0f) return 1.0f + value;
  if (value < 1.0f) return 1.0f - value;
  return 0.0f;
}

bool TBoxKernel::RangeCheck() const { return false; }
// Wider than the half unit that Filter accepts on each side; the extra reach only adds zero
// weights.
float TBoxKernel::GetWidth() const { return 1.0f; }
// Both ends are included, so a point midway between two samples gives each of them weight 1.
float TBoxKernel::Filter(float value) const {
  return value >= -0.5f && value <= 0.5f ? 1.0f : 0.0f;
}

// Raised cosine, one lobe.
bool TCosineKernel::RangeCheck() const { return false; }
float TCosineKernel::GetWidth() const { return 1.0f; }
float TCosineKernel::Filter(float value) const {
  // At 0.25 this gives about 0.854 and at -0.75 about 0.146, which again add up to 1.
  return std::abs(value) < 1.0f ? static_cast<float>((std::cos(Pi * value) + 1.0) / 2.0) : 0.0f;
}

// Cubic B-spline: smooth, never negative, slightly blurring.
bool TSplineKernel::RangeCheck() const { return false; }
float TSplineKernel::GetWidth() const { return 2.0f; }
float TSplineKernel::Filter(float value) const {
  // A sample at the centre weighs 2/3 and its neighbours 1/6 each, so even an unscaled copy is
  // blurred.
  return static_cast<float>(BcCubic(value, 1.0, 0.0));
}

// Catmull-Rom cubic (B = 0, C = 1/2): interpolating, with small negative lobes.
bool TCubicKernel::RangeCheck() const { return true; }
float TCubicKernel::GetWidth() const { return 2.0f; }
float TCubicKernel::Filter(float value) const {
  // Gives 1 at 0 and 0 at 1 and 2, so samples on the grid are kept; at 1.5 the weight is -0.0625.
  return static_cast<float>(BcCubic(value, 0.0, 0.5));
}

// Mitchell-Netravali with B = C = 1/3.
bool TMitchellKernel::RangeCheck() const { return true; }
float TMitchellKernel::GetWidth() const { return 2.0f; }
float TMitchellKernel::Filter(float value) const {
  // Gives 8/9 at 0 and 1/18 at 1, so it blurs a little but far less than the B-spline.
  return static_cast<float>(BcCubic(value, 1.0 / 3.0, 1.0 / 3.0));
}

// Three-lobe Lanczos.
bool TLanczosKernel::RangeCheck() const { return true; }
float TLanczosKernel::GetWidth() const { return 3.0f; }
float TLanczosKernel::Filter(float value) const {
  // The second factor is the window: it falls from 1 at the centre to 0 at distance 3, so the cut
  // there leaves no step.
  return std::abs(value) < 3.0f ? static_cast<float>(Sinc(value) * Sinc(value / 3.0)) : 0.0f;
}

// Normal density with sigma 1/2, so the weights of a cluster sum to one.
bool TGaussianKernel::RangeCheck() const { return false; }
float TGaussianKernel::GetWidth() const { return 2.0f; }
float TGaussianKernel::Filter(float value) const {
  constexpr double sigma = 0.5;
  // The curve never reaches zero by itself; the cut drops a weight of about 0.00027 at distance 2.
  if (std::abs(value) >= 2.0f) return 0.0f;
  return static_cast<float>(std::exp(-double{value} * value / (2.0 * sigma * sigma)) /
                            (sigma * std::sqrt(2.0 * Pi)));
}

bool TBlackmanKernel::RangeCheck() const { return true; }
float TBlackmanKernel::GetWidth() const { return static_cast<float>(SincWindowWidth); }
float TBlackmanKernel::Filter(float value) const {
  if (std::abs(value) >= SincWindowWidth) return 0.0f;
  const double t = Pi * value / SincWindowWidth;
  // The window is 0.42 + 0.5 + 0.08 = 1 at the centre and 0.42 - 0.5 + 0.08 = 0 at the edge.
  return static_cast<float>(Sinc(value) * (0.42 + 0.5 * std::cos(t) + 0.08 * std::cos(2.0 * t)));
}

bool THannKernel::RangeCheck() const { return true; }
float THannKernel::GetWidth() const { return static_cast<float>(SincWindowWidth); }
float THannKernel::Filter(float value) const {
  if (std::abs(value) >= SincWindowWidth) return 0.0f;
  return static_cast<float>(Sinc(value) * (0.5 + 0.5 * std::cos(Pi * value / SincWindowWidth)));
}

bool THammingKernel::RangeCheck() const { return true; }
float THammingKernel::GetWidth() const { return static_cast<float>(SincWindowWidth); }
float THammingKernel::Filter(float value) const {
  if (std::abs(value) >= SincWindowWidth) return 0.0f;
  // This window ends at 0.54 - 0.46 = 0.08, not at zero; the product still vanishes there because
  // Sinc(3) is zero.
  return static_cast<float>(Sinc(value) * (0.54 + 0.46 * std::cos(Pi * value / SincWindowWidth)));
}

// sin(pi x) / sinh(pi x), scaled so that its integral is one.
bool TSinshKernel::RangeCheck() const { return true; }
float TSinshKernel::GetWidth() const { return 2.0f; }
float TSinshKernel::Filter(float value) const {
  if (std::abs(value) >= 2.0f) return 0.0f;
  // sin / sinh is 0/0 here and tends to 1, leaving only the scale, about 1.09.
  if (value == 0.0f) return static_cast<float>(1.0 / std::tanh(Pi / 2.0));
  return static_cast<float>(std::sin(Pi * value) / std::sinh(Pi * value) / std::tanh(Pi / 2.0));
}

// Cubic Hermite: 2|x|^3 - 3|x|^2 + 1.
bool THermiteKernel::RangeCheck() const { return false; }
float THermiteKernel::GetWidth() const { return 1.0f; }
float THermiteKernel::Filter(float value) const {
  const double x = std::abs(value);
  // At 0.25 the result is 0.84375 and at 0.75 it is 0.15625, so neighbours one apart sum to 1.
  return x < 1.0 ? static_cast<float>((2.0 * x - 3.0) * x * x + 1.0) : 0.0f;
}

}  // namespace quadrelle

#pragma once

// Runs a test under one binding: a group of kernel variants (the plain definitions, or the
// vector ones the processor offers) and a fast-path level. Both are chosen as the program
// chooses them, by masking the processor's features before BindKernels, so whole transfers run
// on every group and level in turn, and the reference knows which bilinear definition to expect.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "quadrelle/engine.h"
#include "quadrelle/processor.h"
#include "quadrelle_internal/fast_paths.h"
#include "support/resampling_reference.h"

namespace quadrelle::testing {

enum class TKernelGroup { Plain, Vector };

struct TBinding {
  TFastPathLevel Level;
  TKernelGroup Kernels;
};

inline std::string LevelName(TFastPathLevel level) {
  static const char* const names[] = {"None", "SSE2", "AVX2", "AVX512"};
  return names[level];
}

inline std::string BindingName(const TBinding& binding) {
  return LevelName(binding.Level) + (binding.Kernels == TKernelGroup::Plain ? "_Plain" : "_Vector");
}

inline void PrintTo(const TBinding& binding, std::ostream* os) { *os << BindingName(binding); }

inline std::string BindingParamName(const ::testing::TestParamInfo<TBinding>& info) {
  return BindingName(info.param);
}

// The processor's features with the kernel groups' features masked off when the plain group is
// asked for, and the instruction sets above the level.
inline TProcessorFeatures MaskedFeatures(const TProcessorFeatures& detected,
                                         const TBinding& binding) {
  TProcessorFeatures features = detected;
  if (binding.Kernels == TKernelGroup::Plain) {
    features.MMX = features.EMMX = features.SSE = false;
    features.ThreeDNow = features.ThreeDNowExt = false;
  }
  return MaskedToFastPathLevel(features, binding.Level);
}

// Binds the parameter's binding for the test's duration and the processor's own afterwards.
// BindLevel switches the fast paths alone, keeping the kernel group.
class KernelBindingTest : public ::testing::TestWithParam<TBinding> {
 protected:
  void SetUp() override {
    StartupEngine();
    const TProcessorFeatures detected = TProcessorFeatures::Detect();
    if (GetParam().Level > BestFastPathLevel(detected))
      GTEST_SKIP() << "the processor lacks this instruction set";
    if (GetParam().Kernels == TKernelGroup::Vector && !detected.MMX)
      GTEST_SKIP() << "no vector kernels";
    BindKernels(MaskedFeatures(detected, GetParam()));
  }
  void TearDown() override { BindKernels(TProcessorFeatures::Detect()); }

  void BindLevel(TFastPathLevel level) const {
    BindKernels(MaskedFeatures(TProcessorFeatures::Detect(), {level, GetParam().Kernels}));
  }

  reference::TBilinearDefinition Bilinear() const {
    return GetParam().Kernels == TKernelGroup::Plain ? reference::TBilinearDefinition::Plain
                                                     : reference::TBilinearDefinition::Vector;
  }
};

inline const TBinding EveryBinding[] = {
    {fpNone, TKernelGroup::Plain},   {fpNone, TKernelGroup::Vector},
    {fpSSE2, TKernelGroup::Plain},   {fpSSE2, TKernelGroup::Vector},
    {fpAVX2, TKernelGroup::Plain},   {fpAVX2, TKernelGroup::Vector},
    {fpAVX512, TKernelGroup::Plain}, {fpAVX512, TKernelGroup::Vector},
};

// The processor's own kernel variants at every fast-path level: how frames are drawn.
inline const TBinding EveryLevel[] = {
    {fpNone, TKernelGroup::Vector},
    {fpSSE2, TKernelGroup::Vector},
    {fpAVX2, TKernelGroup::Vector},
    {fpAVX512, TKernelGroup::Vector},
};

#define QUADRELLE_INSTANTIATE_BINDINGS(Suite)                                       \
  INSTANTIATE_TEST_SUITE_P(Bindings, Suite,                                         \
                           ::testing::ValuesIn(::quadrelle::testing::EveryBinding), \
                           ::quadrelle::testing::BindingParamName)

}  // namespace quadrelle::testing

#pragma once

// Runs a test under one group of kernel variants: the plain definitions, or the vector ones the
// processor offers. Whole transfers then run on each group in turn, and the reference knows
// which bilinear definition to expect.

#include <gtest/gtest.h>

#include <string>

#include "quadrelle/engine.h"
#include "quadrelle/processor.h"
#include "support/resampling_reference.h"

namespace quadrelle::testing {

enum class TBindingKind { Plain, Vector };

inline std::string BindingName(const ::testing::TestParamInfo<TBindingKind>& info) {
  return info.param == TBindingKind::Plain ? "Plain" : "Vector";
}

// Binds the chosen group for the test's duration and the processor's own group afterwards.
class BindingTest : public ::testing::TestWithParam<TBindingKind> {
 protected:
  void SetUp() override {
    StartupEngine();
    const TProcessorFeatures detected = TProcessorFeatures::Detect();
    if (GetParam() == TBindingKind::Vector && !detected.MMX) GTEST_SKIP() << "no vector kernels on this processor";
    BindKernels(GetParam() == TBindingKind::Plain ? TProcessorFeatures{} : detected);
  }
  void TearDown() override { BindKernels(TProcessorFeatures::Detect()); }

  reference::TBilinearDefinition Bilinear() const {
    return GetParam() == TBindingKind::Plain ? reference::TBilinearDefinition::Plain
                                             : reference::TBilinearDefinition::Vector;
  }
};

#define QUADRELLE_INSTANTIATE_BINDINGS(Suite)                                                               \
  INSTANTIATE_TEST_SUITE_P(Bindings, Suite,                                                                 \
                           ::testing::Values(::quadrelle::testing::TBindingKind::Plain,                     \
                                             ::quadrelle::testing::TBindingKind::Vector),                   \
                           ::quadrelle::testing::BindingName)

}  // namespace quadrelle::testing

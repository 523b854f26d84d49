#pragma once

// Value-parameterised suites over a slot's variant table: each test runs once per variant,
// named after it, and is skipped where the processor cannot run the variant's code.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "quadrelle/processor.h"
#include "quadrelle_internal/kernel_variants.h"

namespace quadrelle {

template <class TKernel>
void PrintTo(const TKernelVariant<TKernel>& variant, std::ostream* os) {
  *os << variant.Name;
}

template <class TKernel>
std::string VariantName(const ::testing::TestParamInfo<TKernelVariant<TKernel>>& info) {
  return info.param.Name;
}

template <class TKernel>
class VariantTest : public ::testing::TestWithParam<TKernelVariant<TKernel>> {
 protected:
  void SetUp() override {
    if (!Supports(TProcessorFeatures::Detect(), this->GetParam().Required))
      GTEST_SKIP() << "the processor cannot run " << this->GetParam().Name;
  }
};

}  // namespace quadrelle

#pragma once

// Cases derived from a seed alone, as every randomised test here derives them: a failure names
// its seed, and QUADRELLE_SEED=<seed> in the environment runs that one case alone.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace quadrelle::testing {

inline std::int32_t Between(std::mt19937& random, std::int32_t low, std::int32_t high) {
  return std::uniform_int_distribution<std::int32_t>(low, high)(random);
}

// The count seeds from first on, or only the one QUADRELLE_SEED names.
inline std::vector<std::uint32_t> Seeds(std::uint32_t count, std::uint32_t first = 0) {
  if (const char* only = std::getenv("QUADRELLE_SEED"))
    return {static_cast<std::uint32_t>(std::strtoul(only, nullptr, 10))};
  std::vector<std::uint32_t> seeds(count);
  for (std::uint32_t k = 0; k < count; ++k) seeds[k] = first + k;
  return seeds;
}

// Names the seed in every failure inside its scope, with how to replay it.
inline std::string SeedTrace(std::uint32_t seed) {
  return "seed " + std::to_string(seed) + " (QUADRELLE_SEED=" + std::to_string(seed) + " replays it alone)";
}

}  // namespace quadrelle::testing

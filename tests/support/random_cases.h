#pragma once

// Cases derived from a seed alone, as every randomised test here derives them: a failure names
// its seed, and QUADRELLE_SEED=<seed> in the environment runs that one case alone.
//
// The words of std::mt19937 are fixed by the standard; what the standard distributions make of
// them is not, and differs between standard libraries. Numbers in a range are therefore made here,
// so a seed names the same case wherever the tests are built.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace quadrelle::testing {

// A number in [0, bound), every one as likely: words below 2^32 mod bound are drawn again, so the
// words kept are a whole number of rounds of the bound.
inline std::uint32_t Below(std::mt19937& random, std::uint32_t bound) {
  const std::uint32_t skipped = (0u - bound) % bound;
  for (;;) {
    const auto word = static_cast<std::uint32_t>(random());
    if (word >= skipped) return word % bound;
  }
}

// A number in [low, high], every one as likely.
inline std::int32_t Between(std::mt19937& random, std::int32_t low, std::int32_t high) {
  const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
  const std::uint32_t offset =
      span == 0 ? static_cast<std::uint32_t>(random()) : Below(random, span);
  return static_cast<std::int32_t>(static_cast<std::int64_t>(low) + offset);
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
  return "seed " + std::to_string(seed) + " (QUADRELLE_SEED=" + std::to_string(seed) +
         " replays it alone)";
}

// One randomised case: its seed, named with how to replay it in every failure while the case
// lives, and the generator seeded with it. The trace is a base, so the case unpacks as
// [seed, random].
struct TSeededCase : private ::testing::ScopedTrace {
  explicit TSeededCase(std::uint32_t seed)
      : ScopedTrace(__FILE__, __LINE__, SeedTrace(seed)), Seed(seed), Random(seed) {}

  std::uint32_t Seed;
  std::mt19937 Random;
};

// The cases of Seeds(count, first), each made when the loop reaches it and gone before the next,
// so a failure names its own seed alone:
//   for (auto&& [seed, random] : testing::SeededCases(400)) { ... }
class TSeededCases {
 public:
  class TIterator {
   public:
    explicit TIterator(std::vector<std::uint32_t>::const_iterator at) : at_(at) {}
    TSeededCase operator*() const { return TSeededCase(*at_); }
    TIterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const TIterator& other) const { return at_ != other.at_; }

   private:
    std::vector<std::uint32_t>::const_iterator at_;
  };

  TSeededCases(std::uint32_t count, std::uint32_t first) : seeds_(Seeds(count, first)) {}
  TIterator begin() const { return TIterator(seeds_.begin()); }
  TIterator end() const { return TIterator(seeds_.end()); }

 private:
  std::vector<std::uint32_t> seeds_;
};

inline TSeededCases SeededCases(std::uint32_t count, std::uint32_t first = 0) {
  return {count, first};
}

}  // namespace quadrelle::testing

#pragma once

// A block's mean as BoxAverage takes it, floor(sum * floor(2^24 / area) / 2^24), in two 16-bit
// multiplications that keep the high halves, for the block sums that fit 16 bits.

#include <algorithm>
#include <array>
#include <cstdint>

namespace quadrelle {

// floor(floor(sum * First / 2^16) * Second / 2^16) is the mean of every sum of area pixels of up
// to 255, Second being 2^(16 - k), so that the two make floor(sum * First / 2^(16 + k)); or both
// are 0 where no such First exists (areas of 1 or 2 pixels, and some above 200).
struct TMeanFactors {
  std::uint16_t First = 0;
  std::uint16_t Second = 0;
};

constexpr TMeanFactors SearchMeanFactors(std::uint32_t area) {
  if (area < 2) return {};
  const std::uint64_t scale = 0x1000000u / area;
  const std::uint64_t largestSum = 255 * std::uint64_t{area};
  // The finest k whose First fits 16 bits is the only one to try: a coarser one offers a subset
  // of its fractions First / 2^(16 + k).
  for (int k = 15; k >= 1; --k) {
    const std::uint64_t divisor = std::uint64_t{1} << (16 + k);
    // Both means are step functions of the sum; they agree when they reach every mean n at the
    // same sum: First * s >= n * divisor at that sum s, and First * (s - 1) < n * divisor.
    std::uint64_t lowest = 0;
    std::uint64_t beyond = ~std::uint64_t{0};
    for (std::uint64_t n = 1;; ++n) {
      const std::uint64_t first = (n * 0x1000000u + scale - 1) / scale;  // the first sum of mean n
      if (first > largestSum) {
        // No sum reaches mean n: First * largestSum < n * divisor.
        beyond = std::min(beyond, (n * divisor + largestSum - 1) / largestSum);
        break;
      }
      lowest = std::max(lowest, (n * divisor + first - 1) / first);
      if (lowest > 0xFFFF) break;
      beyond = std::min(beyond, (n * divisor + first - 2) / (first - 1));
    }
    if (lowest <= 0xFFFF) {
      if (lowest >= beyond) return {};
      return {static_cast<std::uint16_t>(lowest), static_cast<std::uint16_t>(1u << (16 - k))};
    }
  }
  return {};
}

// The search takes a few microseconds an area, too long for every draw: its results are kept for
// every area whose 255-pixel blocks sum within 16 bits.
inline constexpr std::uint32_t LargestAreaWithMeanFactors = 257;
inline constexpr auto MeanFactorTable = [] {
  std::array<TMeanFactors, LargestAreaWithMeanFactors + 1> table{};
  for (std::uint32_t area = 0; area < table.size(); ++area) table[area] = SearchMeanFactors(area);
  return table;
}();

constexpr TMeanFactors MeanFactorsOf(std::uint64_t area) {
  return area < MeanFactorTable.size() ? MeanFactorTable[area] : TMeanFactors{};
}

}  // namespace quadrelle

#pragma once

// A block's mean as BoxAverage takes it, floor(sum * floor(2^24 / area) / 2^24), in two 16-bit
// multiplications that keep the high halves, for the block sums that fit 16 bits.

#include <algorithm>
#include <array>
#include <cstdint>

namespace quadrelle {

// floor(floor(sum * First / 2^16) * Second / 2^16) is the mean of every sum of area pixels of up
// to 255, Second being 2^(16 - shift), so that the two make floor(sum * First / 2^(16 + shift)).
// First is 0 where no such First exists.
struct TMeanFactors {
  std::uint16_t First = 0;
  std::uint16_t Second = 0;
};

// The Firsts of an area at the finest shift whose First fits 16 bits: [Lowest, Beyond), or Shift 0
// where there are none (areas of 1 or 2 pixels, and some above 200). A coarser shift, d less,
// offers the Firsts whose multiples of 2^d lie in that range.
struct TMeanFactorRange {
  std::uint64_t Lowest = 0;
  std::uint64_t Beyond = 0;
  int Shift = 0;
};

constexpr TMeanFactorRange SearchMeanFactorRange(std::uint32_t area) {
  if (area < 2) return {};
  const std::uint64_t scale = 0x1000000u / area;
  const std::uint64_t largestSum = 255 * std::uint64_t{area};
  for (int shift = 15; shift >= 1; --shift) {
    const std::uint64_t divisor = std::uint64_t{1} << (16 + shift);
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
    if (lowest <= 0xFFFF)
      return lowest < beyond ? TMeanFactorRange{lowest, beyond, shift} : TMeanFactorRange{};
  }
  return {};
}

// The search takes a few microseconds an area, too long for every draw: its results are kept for
// every area whose 255-pixel blocks sum within 16 bits.
inline constexpr std::uint32_t LargestAreaWithMeanFactors = 257;
inline constexpr auto MeanFactorRanges = [] {
  std::array<TMeanFactorRange, LargestAreaWithMeanFactors + 1> table{};
  for (std::uint32_t area = 0; area < table.size(); ++area)
    table[area] = SearchMeanFactorRange(area);
  return table;
}();

constexpr TMeanFactorRange MeanFactorRangeOf(std::uint64_t area) {
  return area < MeanFactorRanges.size() ? MeanFactorRanges[area] : TMeanFactorRange{};
}

// The area's factors at the shift, from 1 up to its finest.
constexpr TMeanFactors MeanFactorsOf(std::uint64_t area, int shift) {
  const TMeanFactorRange range = MeanFactorRangeOf(area);
  if (shift < 1 || shift > range.Shift) return {};
  const int coarser = range.Shift - shift;
  const std::uint64_t first = (range.Lowest + (std::uint64_t{1} << coarser) - 1) >> coarser;
  if (first << coarser >= range.Beyond) return {};
  return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(1u << (16 - shift))};
}

// The finest shift at which both areas have factors, so that blocks of both share their Second;
// 0 if there is none.
constexpr int SharedMeanShift(std::uint64_t area, std::uint64_t otherArea) {
  for (int shift = std::min(MeanFactorRangeOf(area).Shift, MeanFactorRangeOf(otherArea).Shift);
       shift >= 1; --shift)
    if (MeanFactorsOf(area, shift).First != 0 && MeanFactorsOf(otherArea, shift).First != 0)
      return shift;
  return 0;
}

}  // namespace quadrelle

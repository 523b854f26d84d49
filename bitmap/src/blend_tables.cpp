#include "quadrelle/blend_tables.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace quadrelle {

void* AlphaTable = nullptr;
const std::uint16_t* alpha_ptr = nullptr;
const std::uint16_t* bias_ptr = nullptr;

namespace {

constexpr std::size_t WeightEntries = 256;
constexpr std::size_t LanesPerEntry = 4;
constexpr std::size_t EntryBytes = LanesPerEntry * sizeof(std::uint16_t);
constexpr std::size_t EntryAlignment = 8;
constexpr std::size_t BiasEntry = 128;
// One spare entry's worth of bytes lets the start be rounded up to an entry boundary whatever
// address the allocator returns.
constexpr std::size_t WeightBlockBytes = WeightEntries * EntryBytes + EntryAlignment;
static_assert(WeightBlockBytes == 2056);

std::uintptr_t RoundUpToEntry(std::uintptr_t address) {
  return (address + (EntryAlignment - 1)) & ~std::uintptr_t{EntryAlignment - 1};
}

// Integer division rounded to nearest, ties to even; integer arithmetic keeps the tables free of
// any floating-point rounding mode.
constexpr std::uint32_t DivideRoundHalfEven(std::uint32_t numerator, std::uint32_t denominator) {
  std::uint32_t quotient = numerator / denominator;
  const std::uint32_t twiceRemainder = 2 * (numerator % denominator);
  if (twiceRemainder > denominator || (twiceRemainder == denominator && (quotient & 1u) != 0))
    ++quotient;
  return quotient;
}

constexpr TMergeTable MergeTable(std::uint8_t (*entry)(std::uint32_t i, std::uint32_t j)) {
  TMergeTable table{};
  for (std::uint32_t i = 0; i < 256; ++i)
    for (std::uint32_t j = 0; j < 256; ++j) table[i][j] = entry(i, j);
  return table;
}

constexpr std::uint8_t Product(std::uint32_t i, std::uint32_t j) {
  return static_cast<std::uint8_t>(DivideRoundHalfEven(i * j, 255));
}

constexpr std::uint8_t Quotient(std::uint32_t i, std::uint32_t j) {
  return i == 0 ? 0 : static_cast<std::uint8_t>(DivideRoundHalfEven(255 * j, i) & 0xFFu);
}

}  // namespace

constinit const TMergeTable ProductTable = MergeTable(&Product);
constinit const TMergeTable QuotientTable = MergeTable(&Quotient);

void BuildWeightTable() {
  // A second build would orphan the block that bound kernels may already be reading.
  if (AlphaTable != nullptr) return;
  // ::operator new reports exhaustion as std::bad_alloc, which is left to the caller.
  AlphaTable = ::operator new(WeightBlockBytes);
  auto* entries = reinterpret_cast<std::uint16_t*>(
      RoundUpToEntry(reinterpret_cast<std::uintptr_t>(AlphaTable)));
  for (std::size_t weight = 0; weight < WeightEntries; ++weight)
    for (std::size_t lane = 0; lane < LanesPerEntry; ++lane)
      entries[weight * LanesPerEntry + lane] = static_cast<std::uint16_t>(weight);
  alpha_ptr = entries;
  bias_ptr = entries + BiasEntry * LanesPerEntry;
}

void FreeWeightTable() {
  ::operator delete(AlphaTable);
  AlphaTable = nullptr;
  alpha_ptr = nullptr;
  bias_ptr = nullptr;
}

}  // namespace quadrelle

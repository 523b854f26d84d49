#pragma once

#include <array>
#include <cstdint>

namespace quadrelle {

// Weight table of the vector definitions: entry i holds the 16-bit value i four times, so one
// multiply scales four lanes. It lives in a 2,056-byte block (AlphaTable); alpha_ptr is that
// address rounded up to 8 and bias_ptr points at entry 128, the per-lane rounding bias.
// It exists only while MMX_ACTIVE.
extern void* AlphaTable;
extern const std::uint16_t* alpha_ptr;
extern const std::uint16_t* bias_ptr;
void BuildWeightTable();
void FreeWeightTable();

// Merge tables, [i][j] with i the row; rounding to nearest, ties to even.
// ProductTable[i][j] = round(i*j / 255); QuotientTable[i][j] = round(255*j / i) mod 256, row 0
// zero. Computed by the compiler, so the plain merge is right from the program's first instruction.
using TMergeTable = std::array<std::array<std::uint8_t, 256>, 256>;
extern const TMergeTable ProductTable;
extern const TMergeTable QuotientTable;

}  // namespace quadrelle

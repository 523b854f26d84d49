#pragma once

// Filling and copying runs of words, and the integer helpers of the engine. The fill that
// clears back buffers has a plain and a vector variant (bound to the FillLongword slot); the
// rest have one version for every processor.

#include <cstdint>

#include "quadrelle/color32.h"
#include "quadrelle/modes.h"

namespace quadrelle {

// Stores Value into Count consecutive words from X upward; Count <= 0 stores nothing.
void FillLongword_Plain(TColor32* X, std::int32_t Count, std::uint32_t Value);
// The same words, written with 8-byte and wider stores after a first single word when Count is
// odd. X needs no alignment.
void FillLongword_MMX(TColor32* X, std::int32_t Count, std::uint32_t Value);

// Count words from Src to Dst; nothing when Count <= 0 or Dst is Src. Overlapping runs are
// copied as if through a temporary.
void MoveLongword(const TColor32* Src, TColor32* Dst, std::int32_t Count);
// The 16-bit forms; FillWord stores the low 16 bits of Value.
void FillWord(std::uint16_t* X, std::int32_t Count, std::uint32_t Value);
void MoveWord(const std::uint16_t* Src, std::uint16_t* Dst, std::int32_t Count);

// Value raised to Lo, then lowered to Hi: Hi wins when Lo > Hi.
std::int32_t Constrain(std::int32_t Value, std::int32_t Lo, std::int32_t Hi);
float Constrain(float Value, float Lo, float Hi);
// C1 and C2 in either order.
std::int32_t SwapConstrain(std::int32_t Value, std::int32_t C1, std::int32_t C2);
// Into 0..255.
std::int32_t Clamp(std::int32_t Value);
// Max when above Max, else 0 when negative.
std::int32_t Clamp(std::int32_t Value, std::int32_t Max);
// As Constrain.
std::int32_t Clamp(std::int32_t Value, std::int32_t Min, std::int32_t Max);

void Swap(std::int32_t& A, std::int32_t& B);
// Orders A and B ascending.
void TestSwap(std::int32_t& A, std::int32_t& B);
// Orders A and B, clips them to 0..Size-1 (Start..Stop-1) and tells whether anything is left.
bool TestClip(std::int32_t& A, std::int32_t& B, std::int32_t Size);
bool TestClip(std::int32_t& A, std::int32_t& B, std::int32_t Start, std::int32_t Stop);

// Repeats 0..Max (Min..Max) endlessly in both directions. Max < 0 (Max < Min) is outside the
// contract.
std::int32_t Wrap(std::int32_t Value, std::int32_t Max);
std::int32_t Wrap(std::int32_t Value, std::int32_t Min, std::int32_t Max);
// Runs 0..Max then back down with period 2*Max (Max >= 1), symmetric around 0.
std::int32_t Mirror(std::int32_t Value, std::int32_t Max);
// Runs Min..Max, then Max..Min with both edges repeated (Max >= Min).
std::int32_t Mirror(std::int32_t Value, std::int32_t Min, std::int32_t Max);

// Indexed by TWrapMode: Clamp, Wrap, Mirror.
using TWrapProc = std::int32_t (*)(std::int32_t Value, std::int32_t Max);
using TWrapProcEx = std::int32_t (*)(std::int32_t Value, std::int32_t Min, std::int32_t Max);
extern const TWrapProc WRAP_PROCS[3];
extern const TWrapProcEx WRAP_PROCS_EX[3];

// Arithmetic (sign-keeping) shifts right.
std::int32_t SAR_4(std::int32_t Value);
std::int32_t SAR_8(std::int32_t Value);
std::int32_t SAR_9(std::int32_t Value);
std::int32_t SAR_11(std::int32_t Value);
std::int32_t SAR_12(std::int32_t Value);
std::int32_t SAR_13(std::int32_t Value);
std::int32_t SAR_14(std::int32_t Value);
std::int32_t SAR_15(std::int32_t Value);
std::int32_t SAR_16(std::int32_t Value);

// A colour stored 0x00BBGGRR turned into the opaque TColor32 0xFFRRGGBB.
TColor32 ColorSwap(std::uint32_t C);

}  // namespace quadrelle

// Compositing of a foreground that carries alpha over a background that carries alpha. Merge has
// one definition for every processor; it reaches the blend kernel through its slot, so an opaque
// background is blended exactly as the bound blend variant would.

#include <cstdint>

#include "quadrelle/blend.h"
#include "quadrelle/blend_tables.h"
#include "quadrelle/kernel_slots.h"

namespace quadrelle {

namespace {

constexpr std::uint32_t OpaqueAlpha = 0xFF000000u;
constexpr unsigned ColourLaneShifts[] = {0, 8, 16};

constexpr std::uint32_t Lane(TColor32 C, unsigned shift) { return (C >> shift) & 0xFFu; }

// The foreground's alpha replaced by its product with the master alpha.
TColor32 WithMasterAlpha(TColor32 F, std::uint32_t M) {
  return (F & 0x00FFFFFFu) | std::uint32_t{ProductTable[M][AlphaComponent(F)]} << 24;
}

// One colour lane composited in premultiplied terms, then divided by the result alpha.
std::uint32_t MergeLane(std::uint32_t f, std::uint32_t b, std::uint32_t Fa, std::uint32_t Ba,
                        std::uint32_t Ra) {
  const std::uint32_t premultipliedB = ProductTable[Ba][b];
  const std::uint32_t merged = f >= premultipliedB
                                   ? premultipliedB + ProductTable[Fa][f - premultipliedB]
                                   : premultipliedB - ProductTable[Fa][premultipliedB - f];
  return QuotientTable[Ra][merged];
}

}  // namespace

TColor32 MergeReg_Plain(TColor32 F, TColor32 B) {
  const std::uint32_t Fa = AlphaComponent(F);
  const std::uint32_t Ba = AlphaComponent(B);
  if (Fa == 0) return B;
  if (Ba == 255) return BlendReg(F, B) | OpaqueAlpha;
  if (Fa == 255 || Ba == 0) return F;
  const std::uint32_t Ra = (Fa + Ba - ProductTable[Ba][Fa]) & 0xFFu;
  TColor32 result = Ra << 24;
  for (const unsigned shift : ColourLaneShifts)
    result |= MergeLane(Lane(F, shift), Lane(B, shift), Fa, Ba, Ra) << shift;
  return result;
}

void MergeMem_Plain(TColor32 F, TColor32& B) { B = MergeReg_Plain(F, B); }

TColor32 MergeRegEx_Plain(TColor32 F, TColor32 B, std::uint32_t M) {
  return MergeReg_Plain(WithMasterAlpha(F, M), B);
}

void MergeMemEx_Plain(TColor32 F, TColor32& B, std::uint32_t M) { B = MergeRegEx_Plain(F, B, M); }

void MergeLine_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count) {
  for (std::int32_t i = 0; i < Count; ++i) MergeMem_Plain(Src[i], Dst[i]);
}

void MergeLineEx_Plain(const TColor32* Src, TColor32* Dst, std::int32_t Count, std::uint32_t M) {
  for (std::int32_t i = 0; i < Count; ++i) MergeMemEx_Plain(Src[i], Dst[i], M);
}

}  // namespace quadrelle

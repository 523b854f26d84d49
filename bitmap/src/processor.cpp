#include "quadrelle/processor.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

namespace quadrelle {

namespace {

constexpr std::uint32_t ExtendedLeafBase = 0x80000000u;
constexpr std::uint32_t StructuredFeaturesLeaf = 7;

// Leaf 1, ECX.
constexpr std::uint32_t OsXsaveBit = 1u << 27;
constexpr std::uint32_t AvxBit = 1u << 28;
// Leaf 7, EBX.
constexpr std::uint32_t Avx2Bit = 1u << 5;
constexpr std::uint32_t Avx512FoundationBit = 1u << 16;
constexpr std::uint32_t Avx512ByteWordBit = 1u << 30;
// XCR0: the SSE and AVX register halves, then the mask registers and both halves of the
// 512-bit registers.
constexpr std::uint64_t YmmStateMask = 0x06u;
constexpr std::uint64_t ZmmStateMask = 0xE6u;

std::uint32_t Family(const TCPUIdentification& identification) {
  return (identification.Signature >> 8) & 0x0Fu;
}

// Processors before family 5 report flags that do not mean what these tests read.
bool Identifiable(const TCPUIdentification& identification) {
  return identification.Available && Family(identification) >= 5;
}

bool HasExtendedLeaves(const TCPUIdentification& identification) {
  return identification.MaxExtendedLeaf > ExtendedLeafBase;
}

bool StandardBit(const TCPUIdentification& identification, TCPUInstructionSet instructionSet) {
  return (identification.StandardFeatures & CPUISChecks[instructionSet]) != 0;
}

bool ExtendedBit(const TCPUIdentification& identification, TCPUInstructionSet instructionSet) {
  return HasExtendedLeaves(identification) &&
         (identification.ExtendedFeatures & CPUISChecks[instructionSet]) != 0;
}

bool SavesRegisterState(const TCPUIdentification& identification, std::uint64_t stateMask) {
  return (identification.StandardEcx & OsXsaveBit) != 0 &&
         (identification.SavedRegisterState & stateMask) == stateMask;
}

bool StructuredBits(const TCPUIdentification& identification, std::uint32_t bits) {
  return identification.MaxStandardLeaf >= StructuredFeaturesLeaf &&
         (identification.StructuredEbx & bits) == bits;
}

#if defined(__i386__) || defined(__x86_64__)
std::uint64_t ReadSavedRegisterState() {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
  // Spelled as an instruction rather than the intrinsic, which would need XSAVE enabled for the
  // whole file; the caller has already checked that the operating system enabled it.
  __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return std::uint64_t{high} << 32 | low;
}
#endif

}  // namespace

TCPUIdentification TCPUIdentification::Read() {
  TCPUIdentification identification;
#if defined(__i386__) || defined(__x86_64__)
  // On 32-bit processors this first tries to flip bit 21 of the flags register, which only
  // processors with the identification instruction allow; it returns 0 on the others.
  identification.MaxStandardLeaf = __get_cpuid_max(0, nullptr);
  if (identification.MaxStandardLeaf == 0) return identification;
  identification.Available = true;

  unsigned eax = 0;
  unsigned ebx = 0;
  unsigned ecx = 0;
  unsigned edx = 0;
  __cpuid(1, eax, ebx, ecx, edx);
  identification.Signature = eax;
  identification.StandardEcx = ecx;
  identification.StandardFeatures = edx;
  if (identification.MaxStandardLeaf >= StructuredFeaturesLeaf) {
    __cpuid_count(StructuredFeaturesLeaf, 0, eax, ebx, ecx, edx);
    identification.StructuredEbx = ebx;
  }
  if ((identification.StandardEcx & OsXsaveBit) != 0)
    identification.SavedRegisterState = ReadSavedRegisterState();

  identification.MaxExtendedLeaf = __get_cpuid_max(ExtendedLeafBase, nullptr);
  if (HasExtendedLeaves(identification)) {
    __cpuid(ExtendedLeafBase + 1, eax, ebx, ecx, edx);
    identification.ExtendedFeatures = edx;
  }
#endif
  return identification;
}

bool HasInstructionSet(const TCPUIdentification& identification,
                       TCPUInstructionSet instructionSet) {
  if (!Identifiable(identification)) return false;
  switch (instructionSet) {
    case ciMMX:
    case ciSSE:
    case ciSSE2: return StandardBit(identification, instructionSet);
    case ciEMMX:
      // Every processor with SSE has the extended MMX instructions, whatever its extended word
      // says.
      return StandardBit(identification, ciSSE) || ExtendedBit(identification, ciEMMX);
    case ci3DNow:
    case ci3DNowExt: return ExtendedBit(identification, instructionSet);
  }
  return false;
}

bool HasInstructionSet(TCPUInstructionSet instructionSet) {
  return HasInstructionSet(TCPUIdentification::Read(), instructionSet);
}

bool HasMMX() { return HasInstructionSet(ciMMX); }
bool HasEMMX() { return HasInstructionSet(ciEMMX); }
bool HasSSE() { return HasInstructionSet(ciSSE); }
bool HasSSE2() { return HasInstructionSet(ciSSE2); }
bool Has3DNow() { return HasInstructionSet(ci3DNow); }
bool Has3DNowExt() { return HasInstructionSet(ci3DNowExt); }

TProcessorFeatures TProcessorFeatures::FromIdentification(
    const TCPUIdentification& identification) {
  TProcessorFeatures features;
  features.MMX = HasInstructionSet(identification, ciMMX);
  features.EMMX = HasInstructionSet(identification, ciEMMX);
  features.SSE = HasInstructionSet(identification, ciSSE);
  features.SSE2 = HasInstructionSet(identification, ciSSE2);
  features.ThreeDNow = HasInstructionSet(identification, ci3DNow);
  features.ThreeDNowExt = HasInstructionSet(identification, ci3DNowExt);
  if (Identifiable(identification)) {
    const bool avx = (identification.StandardEcx & AvxBit) != 0 &&
                     SavesRegisterState(identification, YmmStateMask);
    features.AVX2 = avx && StructuredBits(identification, Avx2Bit);
    features.AVX512 = avx && SavesRegisterState(identification, ZmmStateMask) &&
                      StructuredBits(identification, Avx512FoundationBit | Avx512ByteWordBit);
  }
  return features;
}

}  // namespace quadrelle

#pragma once

// Which instruction sets the processor offers, read from its identification instruction.
// The decision logic works on the raw identification words (TCPUIdentification), so it can be
// checked for any processor, not only the one the program happens to run on.

#include <cstdint>

namespace quadrelle {

enum TCPUInstructionSet : std::uint8_t { ciMMX, ciEMMX, ciSSE, ciSSE2, ci3DNow, ci3DNowExt };

// The feature bit each test reads: ciMMX, ciSSE and ciSSE2 in the standard word (leaf 1, EDX),
// the others in the extended word (leaf 0x80000001, EDX).
inline constexpr std::uint32_t CPUISChecks[] = {
    0x00800000u,  // ciMMX
    0x00400000u,  // ciEMMX
    0x02000000u,  // ciSSE
    0x04000000u,  // ciSSE2
    0x80000000u,  // ci3DNow
    0x40000000u,  // ci3DNowExt
};

// The identification words the feature tests read. Leaves the processor does not offer stay 0.
struct TCPUIdentification {
  bool Available = false;              // the identification instruction exists
  std::uint32_t MaxStandardLeaf = 0;   // leaf 0, EAX
  std::uint32_t Signature = 0;         // leaf 1, EAX
  std::uint32_t StandardEcx = 0;       // leaf 1, ECX
  std::uint32_t StandardFeatures = 0;  // leaf 1, EDX
  std::uint32_t StructuredEbx = 0;     // leaf 7 sub-leaf 0, EBX
  std::uint32_t MaxExtendedLeaf = 0;   // leaf 0x80000000, EAX
  std::uint32_t ExtendedFeatures = 0;  // leaf 0x80000001, EDX
  // XCR0, the register state the operating system saves on a task switch; read only when the
  // system has enabled XSAVE (OSXSAVE), else 0.
  std::uint64_t SavedRegisterState = 0;

  // Asks the processor; on processors without the instruction everything stays unset.
  static TCPUIdentification Read();
};

bool HasInstructionSet(const TCPUIdentification& identification, TCPUInstructionSet instructionSet);

// Each call identifies the processor again; nothing is cached.
bool HasInstructionSet(TCPUInstructionSet instructionSet);
bool HasMMX();
bool HasEMMX();
bool HasSSE();
bool HasSSE2();
bool Has3DNow();
bool Has3DNowExt();

// Everything the kernel binding decides on, gathered once.
struct TProcessorFeatures {
  bool MMX = false;
  bool EMMX = false;
  bool SSE = false;
  bool SSE2 = false;
  bool ThreeDNow = false;
  bool ThreeDNowExt = false;
  // The wide registers count only when the operating system also saves them.
  bool AVX2 = false;
  bool AVX512 = false;  // AVX-512 Foundation and Byte/Word

  static TProcessorFeatures FromIdentification(const TCPUIdentification& identification);
  static TProcessorFeatures Detect() { return FromIdentification(TCPUIdentification::Read()); }
};

}  // namespace quadrelle

/*
 * Checks how processor features are decided, how they select the function bound to each kernel
 * slot, and what engine start-up and shutdown leave behind. Hand-made identification words are
 * turned into TProcessorFeatures, BindKernels fills the global slots from them, and the tests map
 * each slot's pointer back to a variant name to compare with a table. Slots, weight table and
 * class lists are process-wide state, so the binding tests rebind for the real processor when they
 * finish. The life cycle needs a process in which nothing has been bound yet, and therefore runs
 * in a child process.
 */
#include "quadrelle/engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "quadrelle/blend_tables.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle/kernels.h"
#include "quadrelle/modes.h"
#include "quadrelle/processor.h"
#include "quadrelle/resamplers.h"
#include "quadrelle_internal/kernel_variants.h"

namespace quadrelle {
namespace {

// Feature bits as the processor reports them, spelled out here rather than taken from
// CPUISChecks so that a wrong mask there shows.
constexpr std::uint32_t MmxBit = 0x00800000u;
constexpr std::uint32_t SseBit = 0x02000000u;
constexpr std::uint32_t Sse2Bit = 0x04000000u;
// This bit and the three below belong to the extended feature word, the last argument of
// Processor; the bits above belong to the standard word.
constexpr std::uint32_t ExtendedMmxBit = 0x00400000u;
constexpr std::uint32_t ThreeDNowBit = 0x80000000u;
constexpr std::uint32_t ThreeDNowExtBit = 0x40000000u;
constexpr std::uint32_t LongModeBit = 0x20000000u;

// Builds the words of a processor that supports identification. The family goes in from bit 8
// upwards over a fixed low byte, so family 6 gives the signature 0x612. MaxExtendedLeaf is set to
// 0x80000001, which makes the extended word count, so a test can vary the features alone.
TCPUIdentification Processor(std::uint32_t family, std::uint32_t standard,
                             std::uint32_t extended = 0) {
  TCPUIdentification identification;
  identification.Available = true;
  identification.MaxStandardLeaf = 1;
  identification.Signature = family << 8 | 0x12u;
  identification.StandardFeatures = standard;
  identification.MaxExtendedLeaf = 0x80000001u;
  identification.ExtendedFeatures = extended;
  return identification;
}

// All feature bits are set, so a result without features can only come from Available being false.
TCPUIdentification WithoutIdentificationInstruction() {
  TCPUIdentification identification = Processor(6, 0xFFFFFFFFu, 0xFFFFFFFFu);
  identification.Available = false;
  return identification;
}

// The extended word is full of set bits on purpose: code that read it without looking at
// MaxExtendedLeaf would report extended MMX and 3DNow! here.
TCPUIdentification WithoutExtendedLeaves() {
  TCPUIdentification identification = Processor(6, MmxBit, 0xFFFFFFFFu);
  identification.MaxExtendedLeaf = 0x80000000u;  // only leaf 0x80000000 itself
  return identification;
}

TEST(InstructionSetTest, DecidesFromTheIdentificationWords) {
  struct TCase {
    const char* Processor;
    TCPUIdentification Identification;
    // Indexed by the TCPUInstructionSet value itself, so the order must follow that enumeration.
    bool Expected[6];  // MMX, EMMX, SSE, SSE2, 3DNow!, extended 3DNow!
  };
  // Two rules show up only by comparing rows: family 4 gets nothing whatever bits it reports,
  // while family 5 is accepted, and SSE brings EMMX with it even when the extended MMX bit is
  // clear.
  const TCase cases[] = {
      {"no identification instruction",
       WithoutIdentificationInstruction(),
       {false, false, false, false, false, false}},
      {"family 4 reporting everything",
       Processor(4, 0xFFFFFFFFu, 0xFFFFFFFFu),
       {false, false, false, false, false, false}},
      {"family 5 with MMX", Processor(5, MmxBit), {true, false, false, false, false, false}},
      {"SSE without the extended MMX bit",
       Processor(6, MmxBit | SseBit),
       {true, true, true, false, false, false}},
      {"extended MMX bit alone",
       Processor(6, MmxBit, ExtendedMmxBit),
       {true, true, false, false, false, false}},
      {"MMX and 3DNow!",
       Processor(5, MmxBit, ThreeDNowBit),
       {true, false, false, false, true, false}},
      {"extended 3DNow!",
       Processor(6, MmxBit, ExtendedMmxBit | ThreeDNowBit | ThreeDNowExtBit),
       {true, true, false, false, true, true}},
      {"extended word without extended leaves",
       WithoutExtendedLeaves(),
       {true, false, false, false, false, false}},
      {"64-bit processor",
       Processor(15, MmxBit | SseBit | Sse2Bit, LongModeBit),
       {true, true, true, true, false, false}},
  };
  const TCPUInstructionSet sets[] = {ciMMX, ciEMMX, ciSSE, ciSSE2, ci3DNow, ci3DNowExt};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Processor);
    for (const TCPUInstructionSet set : sets)
      EXPECT_EQ(HasInstructionSet(c.Identification, set), c.Expected[set])
          << "instruction set " << int{set};
    // The same words go through the second route, so the feature record and the single query
    // cannot drift apart.
    const TProcessorFeatures features = TProcessorFeatures::FromIdentification(c.Identification);
    EXPECT_EQ(features.MMX, c.Expected[ciMMX]);
    EXPECT_EQ(features.EMMX, c.Expected[ciEMMX]);
    EXPECT_EQ(features.SSE, c.Expected[ciSSE]);
    EXPECT_EQ(features.SSE2, c.Expected[ciSSE2]);
    EXPECT_EQ(features.ThreeDNow, c.Expected[ci3DNow]);
    EXPECT_EQ(features.ThreeDNowExt, c.Expected[ci3DNowExt]);
  }
}

// Wide registers count only when the processor has the instructions and the operating system
// saves the registers (OSXSAVE set and the state bits enabled in XCR0).
TEST(InstructionSetTest, WideVectorsNeedTheOperatingSystemToSaveTheRegisters) {
  // Starts from a processor that passes both the AVX2 and the AVX-512 check, then lets the case
  // alter it before the features are derived. Each failing row therefore has a single cause.
  const auto wideProcessor = [](void (*change)(TCPUIdentification&)) {
    TCPUIdentification identification = Processor(6, MmxBit | SseBit | Sse2Bit);
    identification.MaxStandardLeaf = 0x16;
    identification.StandardEcx = 1u << 27 | 1u << 28;              // OSXSAVE, AVX
    identification.StructuredEbx = 1u << 5 | 1u << 16 | 1u << 30;  // AVX2, AVX-512 F and BW
    // Bits 0 to 2 and 5 to 7 of XCR0, the last three being the AVX-512 state. The case with 0x07
    // drops those three and keeps AVX2; the case with 0x03 drops bit 2 as well and loses both
    // widths.
    identification.SavedRegisterState = 0xE7;
    change(identification);
    return TProcessorFeatures::FromIdentification(identification);
  };
  struct TCase {
    const char* Processor;
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // that captured would not convert.
    void (*Change)(TCPUIdentification&);
    bool AVX2, AVX512;
  };
  // The structured features come from leaf 7, so a highest leaf of 6 hides them although
  // StructuredEbx is still filled in. Clearing bit 30 leaves AVX2 alone but takes AVX512 away,
  // since that flag needs both the foundation and the byte and word instructions.
  const TCase cases[] = {
      {"everything saved", [](TCPUIdentification&) {}, true, true},
      {"512-bit state not saved", [](TCPUIdentification& i) { i.SavedRegisterState = 0x07; }, true,
       false},
      {"256-bit state not saved", [](TCPUIdentification& i) { i.SavedRegisterState = 0x03; }, false,
       false},
      {"XSAVE not enabled", [](TCPUIdentification& i) { i.StandardEcx &= ~(1u << 27); }, false,
       false},
      {"no AVX", [](TCPUIdentification& i) { i.StandardEcx &= ~(1u << 28); }, false, false},
      {"no structured leaf", [](TCPUIdentification& i) { i.MaxStandardLeaf = 6; }, false, false},
      {"foundation without byte and word",
       [](TCPUIdentification& i) { i.StructuredEbx &= ~(1u << 30); }, true, false},
      {"family 4", [](TCPUIdentification& i) { i.Signature = 0x400; }, false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Processor);
    const TProcessorFeatures features = wideProcessor(c.Change);
    EXPECT_EQ(features.AVX2, c.AVX2);
    EXPECT_EQ(features.AVX512, c.AVX512);
  }
}

TEST(InstructionSetTest, TheRunningProcessorAgreesWithItsFeatures) {
  // The outcome depends on the machine, so the two sources are compared with each other instead of
  // with fixed values.
  const TProcessorFeatures features = TProcessorFeatures::Detect();
  EXPECT_EQ(HasMMX(), features.MMX);
  EXPECT_EQ(HasEMMX(), features.EMMX);
  EXPECT_EQ(HasSSE(), features.SSE);
  EXPECT_EQ(HasSSE2(), features.SSE2);
  EXPECT_EQ(Has3DNow(), features.ThreeDNow);
  EXPECT_EQ(Has3DNowExt(), features.ThreeDNowExt);
#if defined(__x86_64__)
  // The 64-bit baseline includes all of these.
  EXPECT_TRUE(features.MMX && features.EMMX && features.SSE && features.SSE2);
#endif
}

// ---------------------------------------------------------------------------------------------
// Binding

template <class TKernel>
std::string BoundName(TKernel slot, TKernelVariants<TKernel> variants) {
  // A null slot becomes text, so the test fails with a readable name instead of by calling through
  // it.
  if (slot == nullptr) return "(empty)";
  // A slot holds nothing but a function address, so its name is found by searching the variants of
  // its kernel for the same address.
  for (const TKernelVariant<TKernel>& variant : variants)
    if (variant.Kernel == slot) return variant.Name;
  // Matches no expected name, so a slot bound to another kernel's function is reported as a
  // mismatch.
  return "(not a variant of this slot)";
}

struct TSlotRow {
  const char* Slot;
  // Reads the slot when called, not when the row is built, which lets one static table serve every
  // later rebinding.
  std::function<std::string()> Bound;
  // Indexed in step with FeatureSets; reordering one means reordering the other.
  std::string Expected[3];  // no features, MMX and SSE, MMX and 3DNow!
};

// Slot and Kernel are separate because a table entry such as BLEND_REG[cmBlend] draws on the
// variants of BlendReg. The remaining arguments are suffixes: BoxAverage with Plain, MMX and 3DNow
// expects BoxAverage_Plain, BoxAverage_MMX and BoxAverage_3DNow. The slot's own text serves as the
// label in failure messages.
#define SLOT(Slot, Kernel, None, MmxSse, Mmx3DNow)                  \
  TSlotRow {                                                        \
#Slot, [] { return BoundName(Slot, Kernel##Variants); }, {      \
#Kernel "_" #None, #Kernel "_" #MmxSse, #Kernel "_" #Mmx3DNow \
    }                                                               \
  }

const std::vector<TSlotRow>& SlotRows() {
  // Rows naming EMMX fall back to Plain in the last column, because the 3DNow! processor used here
  // reports no extended MMX and has no SSE to imply it. The merges and ColorDiv expect Plain under
  // all three feature sets.
  static const std::vector<TSlotRow> rows{
      SLOT(FillLongword, FillLongword, Plain, MMX, MMX),
      SLOT(CombineReg, CombineReg, Plain, MMX, MMX),
      SLOT(CombineMem, CombineMem, Plain, MMX, MMX),
      SLOT(CombineLine, CombineLine, Plain, MMX, MMX),
      SLOT(BlendReg, BlendReg, Plain, MMX, MMX),
      SLOT(BlendMem, BlendMem, Plain, MMX, MMX),
      SLOT(BlendRegEx, BlendRegEx, Plain, MMX, MMX),
      SLOT(BlendMemEx, BlendMemEx, Plain, MMX, MMX),
      SLOT(BlendLine, BlendLine, Plain, MMX, MMX),
      SLOT(BlendLineEx, BlendLineEx, Plain, MMX, MMX),
      SLOT(BLEND_REG[cmBlend], BlendReg, Plain, MMX, MMX),
      SLOT(BLEND_MEM[cmBlend], BlendMem, Plain, MMX, MMX),
      SLOT(BLEND_REG_EX[cmBlend], BlendRegEx, Plain, MMX, MMX),
      SLOT(BLEND_MEM_EX[cmBlend], BlendMemEx, Plain, MMX, MMX),
      SLOT(BLEND_LINE[cmBlend], BlendLine, Plain, MMX, MMX),
      SLOT(BLEND_LINE_EX[cmBlend], BlendLineEx, Plain, MMX, MMX),
      SLOT(MergeReg, MergeReg, Plain, Plain, Plain),
      SLOT(MergeMem, MergeMem, Plain, Plain, Plain),
      SLOT(MergeRegEx, MergeRegEx, Plain, Plain, Plain),
      SLOT(MergeMemEx, MergeMemEx, Plain, Plain, Plain),
      SLOT(MergeLine, MergeLine, Plain, Plain, Plain),
      SLOT(MergeLineEx, MergeLineEx, Plain, Plain, Plain),
      SLOT(BLEND_REG[cmMerge], MergeReg, Plain, Plain, Plain),
      SLOT(BLEND_MEM[cmMerge], MergeMem, Plain, Plain, Plain),
      SLOT(BLEND_REG_EX[cmMerge], MergeRegEx, Plain, Plain, Plain),
      SLOT(BLEND_MEM_EX[cmMerge], MergeMemEx, Plain, Plain, Plain),
      SLOT(BLEND_LINE[cmMerge], MergeLine, Plain, Plain, Plain),
      SLOT(BLEND_LINE_EX[cmMerge], MergeLineEx, Plain, Plain, Plain),
      SLOT(ColorAdd, ColorAdd, Plain, MMX, MMX),
      SLOT(ColorSub, ColorSub, Plain, MMX, MMX),
      SLOT(ColorDiv, ColorDiv, Plain, Plain, Plain),
      SLOT(ColorModulate, ColorModulate, Plain, MMX, MMX),
      SLOT(ColorMax, ColorMax, Plain, EMMX, Plain),
      SLOT(ColorMin, ColorMin, Plain, EMMX, Plain),
      SLOT(ColorDifference, ColorDifference, Plain, MMX, MMX),
      SLOT(ColorAverage, ColorAverage, Plain, EMMX, Plain),
      SLOT(ColorExclusion, ColorExclusion, Plain, MMX, MMX),
      SLOT(ColorScale, ColorScale, Plain, MMX, MMX),
      SLOT(BoxAverage, BoxAverage, Plain, MMX, 3DNow),
      SLOT(BilinearCombine, BilinearCombine, Plain, MMX, MMX),
      SLOT(Interpolator, Interpolator, Plain, MMX, MMX),
  };
  return rows;
}

#undef SLOT

// Lists the current names in row order, so two bindings can be compared as whole vectors.
std::vector<std::string> BoundNames() {
  std::vector<std::string> names;
  for (const TSlotRow& row : SlotRows()) names.push_back(row.Bound());
  return names;
}

struct TFeatureSet {
  const char* Name;
  TProcessorFeatures Features;
  // The expected MMX_ACTIVE; the weight table must exist exactly when this is true.
  bool MmxActive;
};

// Feature sets as real processors report them, so the derived flags (extended MMX from SSE)
// come along as they would.
const TFeatureSet FeatureSets[] = {
    {"no features", TProcessorFeatures::FromIdentification(WithoutIdentificationInstruction()),
     false},
    {"MMX and SSE", TProcessorFeatures::FromIdentification(Processor(6, MmxBit | SseBit)), true},
    {"MMX and 3DNow!", TProcessorFeatures::FromIdentification(Processor(5, MmxBit, ThreeDNowBit)),
     true},
};

class SlotBindingTest : public ::testing::Test {
 protected:
  // The slots are globals, so without this a later test would run with whichever feature set was
  // bound last.
  void TearDown() override { BindKernels(TProcessorFeatures::Detect()); }
};

TEST_F(SlotBindingTest, EverySlotAndTableEntryGetsTheVariantOfTheFeatureSet) {
  // One index picks both the feature set and the expected column.
  for (std::size_t set = 0; set < std::size(FeatureSets); ++set) {
    SCOPED_TRACE(FeatureSets[set].Name);
    BindKernels(FeatureSets[set].Features);
    for (const TSlotRow& row : SlotRows()) EXPECT_EQ(row.Bound(), row.Expected[set]) << row.Slot;
    EXPECT_EQ(MMX_ACTIVE, FeatureSets[set].MmxActive);
  }
}

TEST_F(SlotBindingTest, WeightTableExistsExactlyWhileTheVectorBlendsAreBound) {
  for (const TFeatureSet& set : FeatureSets) {
    SCOPED_TRACE(set.Name);
    BindKernels(set.Features);
    // An assertion, not an expectation, because the checks below read through the table's
    // pointers.
    ASSERT_EQ(AlphaTable != nullptr, set.MmxActive);
    if (!set.MmxActive) continue;
    // alpha_ptr is the first 8-byte boundary at or after the start of the allocation, so the two
    // addresses differ by 0 to 7 bytes. AlphaTable is the allocation itself, alpha_ptr the address
    // the weights are read from.
    const auto address = reinterpret_cast<std::uintptr_t>(alpha_ptr);
    EXPECT_EQ(address % 8, 0u);
    EXPECT_LT(address - reinterpret_cast<std::uintptr_t>(AlphaTable), 8u);
    // Each weight takes four consecutive lanes holding the same value, so weight 128 begins at
    // element 512 and bias_ptr points at four lanes of 128.
    EXPECT_EQ(bias_ptr, alpha_ptr + 128 * 4);
    for (std::uint16_t weight = 0; weight < 256; ++weight)
      for (int lane = 0; lane < 4; ++lane) ASSERT_EQ(alpha_ptr[weight * 4 + lane], weight);
  }
}

TEST_F(SlotBindingTest, RebindingKeepsOneWeightTableAndFreesItWhenTheVectorBlendsGo) {
  BindKernels(FeatureSets[1].Features);
  const void* table = AlphaTable;
  BindKernels(FeatureSets[2].Features);
  // Moving from one vector binding to another must keep the existing allocation, so the address
  // itself is compared.
  EXPECT_EQ(AlphaTable, table);
  BindKernels(FeatureSets[0].Features);
  EXPECT_EQ(AlphaTable, nullptr);
  // A released table must come back when a vector set is bound again, so the release may not be
  // final.
  BindKernels(FeatureSets[1].Features);
  EXPECT_NE(AlphaTable, nullptr);
}

TEST_F(SlotBindingTest, KeepsTheMergeTables) {
  // Binding without features releases the weight table, but the merges use their plain variant
  // under every set listed here and still read these two tables.
  BindKernels(FeatureSets[0].Features);
  EXPECT_EQ(ProductTable[255][255], 255);
  EXPECT_EQ(QuotientTable[2][1], 128);
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown

std::vector<std::string> ResamplerNames() {
  // Walks the list by index, so the result shows registration order as well as membership.
  std::vector<std::string> names;
  for (std::size_t i = 0; i < ResamplerList->Count(); ++i)
    names.emplace_back((*ResamplerList)[i]->Name);
  return names;
}

std::vector<std::string> KernelNames() {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < KernelList->Count(); ++i) names.emplace_back((*KernelList)[i]->Name);
  return names;
}

TEST(StartupTest, RegistersTheClassesOnceInOrder) {
  StartupEngine();
  // The second call must add nothing; a repeated registration would show as duplicate names below.
  StartupEngine();
  ASSERT_NE(ResamplerList, nullptr);
  ASSERT_NE(KernelList, nullptr);
  EXPECT_EQ(ResamplerNames(), (std::vector<std::string>{"TNearestResampler", "TLinearResampler",
                                                        "TDraftResampler", "TKernelResampler"}));
  EXPECT_EQ(KernelNames(),
            (std::vector<std::string>{
                "TBoxKernel", "TLinearKernel", "TCosineKernel", "TSplineKernel", "TCubicKernel",
                "TMitchellKernel", "TLanczosKernel", "TGaussianKernel", "TBlackmanKernel",
                "THannKernel", "THammingKernel", "TSinshKernel", "THermiteKernel"}));
  // Find returns the address of the class object and compares names exactly. The last spelling
  // differs in its final letter alone, which a comparison that stopped early would accept.
  EXPECT_EQ(ResamplerList->Find("TDraftResampler"), &TDraftResampler::Class);
  EXPECT_EQ(ResamplerList->Find("tdraftresampler"), nullptr);
  EXPECT_EQ(ResamplerList->Find("TDraftResampleR"), nullptr);
  EXPECT_EQ(KernelList->Find("TLinearKernel"), &TLinearKernel::Class);
}

// The first expected column is also what the slots must hold before anything has been bound.
std::vector<std::string> PlainNames() {
  std::vector<std::string> names;
  for (const TSlotRow& row : SlotRows()) names.push_back(row.Expected[0]);
  return names;
}

// What a few slots compute, the merges among them, whose tables the plain merge reads: before
// start-up they must already give what the plain binding gives after it.
std::vector<TColor32> SlotResults() {
  // The alpha bytes cover fully transparent, opaque and three values between. All 25 ordered pairs
  // go through six kernels, giving 150 of the 156 results.
  const TColor32 colours[] = {0x00000000u, 0x80FF4020u, 0x3F10E0A0u, 0xFF7F7F7Fu, 0xC0204060u};
  std::vector<TColor32> results;
  for (const TColor32 f : colours) {
    for (const TColor32 b : colours) {
      results.push_back(BLEND_REG[cmMerge](f, b));
      results.push_back(BLEND_REG_EX[cmMerge](f, b, 0x9Au));
      results.push_back(BLEND_REG[cmBlend](f, b));
      results.push_back(CombineReg(f, b, 0x40u));
      results.push_back(ColorDiv(f, b));
      results.push_back(ColorScale(f, 0x7Fu));
    }
  }
  const TColor32 block[2][2] = {{colours[1], colours[2]}, {colours[3], colours[4]}};
  // The last argument is the distance between rows in bytes, here two pixels.
  results.push_back(BoxAverage(2, 2, block[0], sizeof block[0]));
  results.push_back(BilinearCombine(0x40u, 0xC0u, block[0], block[1]));
  results.push_back(Interpolator(0x40u, 0xC0u, block[0], block[1]));
  TColor32 filled[3] = {};
  FillLongword(filled, 3, 0x12345678u);
  results.insert(results.end(), std::begin(filled), std::end(filled));
  return results;
}

// Reports the first way the engine's life cycle differs from unbound, bound, released; empty
// when it does not.
std::string LifecycleProblem() {
  // Has to come first, since the start-up below changes everything this condition looks at.
  if (BoundNames() != PlainNames() || MMX_ACTIVE || ResamplerList != nullptr ||
      KernelList != nullptr)
    return "not unbound, every slot at its plain variant, at program start";
  const std::vector<TColor32> unbound = SlotResults();

  StartupEngine();
  // The names are saved before the explicit rebinding. If start-up had already bound for the
  // detected processor, binding again changes no name and the two lists are equal.
  const std::vector<std::string> bound = BoundNames();
  const bool mmxActive = MMX_ACTIVE;
  BindKernels(TProcessorFeatures::Detect());
  if (bound != BoundNames()) return "start-up did not bind every slot for the detected processor";
  if (mmxActive != TProcessorFeatures::Detect().MMX || (AlphaTable != nullptr) != mmxActive)
    return "start-up left MMX_ACTIVE or the weight table wrong";
  if (ResamplerList == nullptr || ResamplerList->Count() != 4 || KernelList == nullptr ||
      KernelList->Count() != 13)
    return "start-up did not register the classes";
  // The earlier results came from slots nobody had bound; binding the plain set now gives the
  // reference they are compared with.
  BindKernels(FeatureSets[0].Features);
  if (SlotResults() != unbound)
    return "a kernel called before start-up computed otherwise than the plain binding";
  // Brings back the detected binding, because the check after shutdown compares the slots with the
  // names saved in bound.
  BindKernels(TProcessorFeatures::Detect());

  ShutdownEngine();
  if (ResamplerList != nullptr || KernelList != nullptr) return "shutdown kept a class list";
  if (AlphaTable != nullptr) return "shutdown kept the weight table";
  // Shutdown releases the lists and the weight table but leaves the slot pointers as they were.
  if (BoundNames() != bound) return "shutdown changed the slots";

  // Another round of both calls must not leave a class list behind.
  StartupEngine();
  ShutdownEngine();
  if (ResamplerList != nullptr) return "start-up ran a second time";
  return {};
}

// The life cycle runs once per process, so it is checked in a fresh one.
TEST(EngineLifecycleDeathTest, UnboundThenBoundThenReleased) {
  // This style runs the test program afresh for the child, so the child starts with untouched
  // globals. A plain fork would inherit whatever earlier tests had bound and registered.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child exits with 0 only when no problem was found; otherwise the text on stderr becomes
  // part of the failure message.
  EXPECT_EXIT(
      {
        const std::string problem = LifecycleProblem();
        std::fputs(problem.c_str(), stderr);
        std::exit(problem.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace quadrelle

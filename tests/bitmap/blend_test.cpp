/*
 * Checks the pixel blend, colour arithmetic and merge kernels against lane-wise models, sweeps
 * over whole lane domains and results worked out by hand. Blend kernels are collected from the
 * published variant tables, paired by index with the models of the same definition and fed to one
 * parameterised suite. Pixels come from seeded generators, and line kernels write into guarded
 * runs that are compared with the per-pixel result. The vector blend kernels read a weight table
 * built at start-up, so the blend fixture starts the engine first, and the test that frees this
 * table builds it again. Inside quadrelle, testing:: names the project's own helpers, hence
 * ::testing for googletest.
 */
#include "quadrelle/blend.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "quadrelle/blend_tables.h"
#include "quadrelle/engine.h"
#include "quadrelle/kernel_slots.h"
#include "quadrelle_internal/kernel_variants.h"
#include "support/blend_models.h"
#include "support/guarded_area.h"
#include "support/kernel_binding.h"
#include "support/kernel_variant_test.h"
#include "support/random_cases.h"

namespace quadrelle {
namespace {

// Formats a pixel with a fixed width so that a failed comparison shows its lanes as digit pairs,
// alpha first. The buffer holds exactly "0x", eight digits and the terminator.
std::string Hex(TColor32 C) {
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", C);
  return text;
}

// Lane 0 is the lowest byte. The lanes are not masked, so each argument must be below 256 or it
// would spill into the lane above.
constexpr TColor32 PackLanes(std::uint32_t lane0, std::uint32_t lane1, std::uint32_t lane2,
                             std::uint32_t lane3) {
  return lane0 | lane1 << 8 | lane2 << 16 | lane3 << 24;
}

// Visits every pair (a, b) of lane values exactly once, four pairs per call: lane k carries a
// different one-to-one image of a, and b + k. Differently placed values in each lane also
// expose carries or borrows between lanes.
template <class Visit>
void ForEveryLanePair(Visit visit) {
  for (std::uint32_t a = 0; a < 256; ++a) {
    // Reversal and XOR with a constant are both permutations of 0..255, so each lane still sees
    // each a once over the outer loop.
    const TColor32 first = PackLanes(a, 255 - a, a ^ 0x5Au, a ^ 0xC3u);
    // Lane k gets only the b values that leave remainder k when divided by 4, so no pair repeats
    // between lanes. The pair (5, 6), for example, turns up in lane 2 when a = 0x5F (0x5F ^ 0x5A =
    // 5) and b = 4. That makes 256 * 64 = 16,384 calls for 65,536 pairs.
    for (std::uint32_t b = 0; b < 256; b += 4) visit(first, PackLanes(b, b + 1, b + 2, b + 3));
  }
}

// Names each instance of a value-parameterised suite after its variant.
struct NameOfVariant {
  template <class Variant>
  std::string operator()(const ::testing::TestParamInfo<Variant>& info) const {
    // googletest needs these names to be unique within a suite and free of characters other than
    // letters, digits and underscores.
    return info.param.name;
  }
};

// Failure messages show a parameter by its name rather than its bytes.
template <class Variant>
requires requires(const Variant& variant) { variant.name; }
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// parameter types. The constraint keeps it away from types without a name member.
void PrintTo(const Variant& variant, std::ostream* out) { *out << variant.name; }

// The tests call kernels directly; the vector ones read the weight table, which start-up builds.
class BlendEngineTest : public ::testing::Test {
 protected:
  // Runs once for each suite, and suites derived from this fixture inherit it, so one process can
  // call StartupEngine more than once.
  static void SetUpTestSuite() { StartupEngine(); }
};

// Random pixels whose alpha often takes the values the kernels treat specially.
class PixelSource {
 public:
  explicit PixelSource(std::uint32_t seed) : generator_(seed) {}
  // Takes over a generator already seeded by SeededCases, so the pixels of a case depend on
  // nothing but its seed.
  explicit PixelSource(std::mt19937 generator) : generator_(std::move(generator)) {}

  // Half of the draws pick one of the four special alphas, the other half a uniform one. Each draw
  // is its own statement, which fixes the order of generator calls and lets a seed reproduce the
  // same pixels.
  TColor32 Pixel() {
    static constexpr std::uint32_t SpecialAlphas[] = {0, 1, 254, 255};
    const std::uint32_t choice = Below(8);
    const std::uint32_t alpha = choice < 4 ? SpecialAlphas[choice] : Below(256);
    // The generator's result type may be wider than 32 bits; the mask keeps just the three colour
    // lanes and leaves the chosen alpha untouched.
    return alpha << 24 | (generator_() & 0x00FFFFFFu);
  }

  // Half of the draws take an end of the weight range, its neighbour or one of the two middle
  // values, where shortcuts and rounding are most likely to show.
  std::uint32_t Weight() {
    static constexpr std::uint32_t SpecialWeights[] = {0, 1, 127, 128, 254, 255};
    const std::uint32_t choice = Below(12);
    return choice < 6 ? SpecialWeights[choice] : Below(256);
  }

  // The result must stay below bound, because callers use it directly as an array index.
  std::uint32_t Below(std::uint32_t bound) { return testing::Below(generator_, bound); }

 private:
  std::mt19937 generator_;
};

// ---------------------------------------------------------------------------------------------
// CombineReg over its whole domain.

TEST_F(BlendEngineTest, CombineRegMatchesBothDefinitionsForEveryLaneAndWeight) {
  // Counts the lanes where the two definitions disagree, by whatever amount.
  std::int64_t differing = 0;
  std::string firstFault;
  for (std::uint32_t W = 0; W < 256; ++W) {
    ForEveryLanePair([&](TColor32 X, TColor32 Y) {
      const TColor32 plain = CombineReg_Plain(X, Y, W);
      const TColor32 vector = CombineReg_MMX(X, Y, W);
      for (int lane = 0; lane < 4; ++lane) {
        const std::uint32_t x = models::LaneOf(X, lane);
        const std::uint32_t y = models::LaneOf(Y, lane);
        // The two end weights are exact copies and not results of the mixing formula, which would
        // lose a step: for x = 255 and W = 255 it gives (255*255 + 128) >> 8 = 254.
        const std::uint32_t expectedPlain = W == 0     ? y
                                            : W == 255 ? x
                                                       : models::PlainMixLane(x, y, W);
        // The vector definition needs no special case at the ends. W = 0 already gives y, and W =
        // 255 really does yield 254 for x = 255 and y = 0.
        const std::uint32_t expectedVector = models::VectorMixLane(x, y, W);
        const std::uint32_t actualPlain = models::LaneOf(plain, lane);
        const std::uint32_t actualVector = models::LaneOf(vector, lane);
        // Converted to signed first, since the vector lane can be the smaller one and an unsigned
        // difference would wrap.
        const int difference = static_cast<int>(actualVector) - static_cast<int>(actualPlain);
        if (difference != 0) ++differing;
        // The plain form rounds two products separately with weights W and 255 - W; the vector
        // form rounds one sum with weights W and 256 - W. Collecting the remainders bounds the gap
        // to -1..2. At W = 255, x = 255 over y = 0 gives 254 against 255, and x = 0 over y = 255
        // gives 1 against 0.
        const bool fault =
            actualPlain != expectedPlain || actualVector != expectedVector ||
            (difference != 0 && difference != -1 && difference != 1 && difference != 2);
        // Nearly 17 million lanes pass through here, so the message is built for the first fault
        // alone and asserted once after the loops.
        if (fault && firstFault.empty())
          firstFault = "X=" + Hex(X) + " Y=" + Hex(Y) + " W=" + std::to_string(W) + " lane " +
                       std::to_string(lane) + ": plain " + std::to_string(actualPlain) +
                       " (expected " + std::to_string(expectedPlain) + "), MMX " +
                       std::to_string(actualVector) + " (expected " +
                       std::to_string(expectedVector) + ")";
      }
    });
  }
  ASSERT_TRUE(firstFault.empty()) << firstFault;
  // Out of 256 * 65,536 = 16,777,216 lanes. The exact count pins how far the two definitions
  // differ, so a change made alike to a kernel and its model can still be noticed.
  EXPECT_EQ(differing, 8'564'448);
}

// ---------------------------------------------------------------------------------------------
// Hand-computed results, where the definitions part ways.

struct WorkedExample {
  const char* what;
  // Computed while the table is being initialised, so the kernel calls of a table have all run
  // before its first comparison.
  TColor32 actual;
  TColor32 expected;
};

// Turns an in-place kernel into an expression for the tables below. B is a by-value copy, so the
// kernel writes to the local and the caller's pixel stays as it was.
TColor32 AfterMem(void (*kernel)(TColor32, TColor32&, std::uint32_t), TColor32 F, TColor32 B,
                  std::uint32_t M) {
  kernel(F, B, M);
  return B;
}

// Overload for kernels without a weight; the type of the kernel pointer selects it.
TColor32 AfterMem(void (*kernel)(TColor32, TColor32&), TColor32 F, TColor32 B) {
  kernel(F, B);
  return B;
}

// Treats the two pixels as runs of length one, which exposes the weight formula of a line kernel
// for a single pixel.
TColor32 AfterLineEx(void (*kernel)(const TColor32*, TColor32*, std::int32_t, std::uint32_t),
                     TColor32 F, TColor32 B, std::uint32_t M) {
  kernel(&F, &B, 1, M);
  return B;
}

// The cases sit at the ends of the weight range and where alpha or rounding is treated
// differently. For the plain BlendRegEx with W = 0, alpha 1 and master 254 give (254+1)*1 >> 8 =
// 0, so B survives with its alpha, while any non-zero weight clears the alpha.
TEST_F(BlendEngineTest, WorkedExamples) {
  const WorkedExample examples[] = {
      {"plain CombineReg, W=255 keeps X", CombineReg_Plain(0x000000FF, 0, 255), 0x000000FF},
      {"MMX CombineReg, W=255 rounds X down", CombineReg_MMX(0x000000FF, 0, 255), 0x000000FE},
      {"plain CombineReg, W=255 drops Y", CombineReg_Plain(0, 0x000000FF, 255), 0},
      {"MMX CombineReg, W=255 keeps 1/256 of Y", CombineReg_MMX(0, 0x000000FF, 255), 0x00000001},
      {"plain CombineReg, W=0 is Y", CombineReg_Plain(0x12345678, 0x9ABCDEF0, 0), 0x9ABCDEF0},
      {"MMX CombineReg, W=0 is Y", CombineReg_MMX(0x12345678, 0x9ABCDEF0, 0), 0x9ABCDEF0},
      // 255*128: plain (32640+128)>>8 + (32385+128)>>8 = 128 + 127; MMX (65280+128)>>8 = 255.
      {"plain CombineReg, halves rounded apart", CombineReg_Plain(0xFFFFFFFF, 0xFFFFFFFF, 128),
       0xFFFFFFFF},
      {"plain CombineReg, mid weight", CombineReg_Plain(0x000000FF, 0x0000FF00, 128), 0x00007F80},
      {"MMX CombineReg, mid weight", CombineReg_MMX(0x000000FF, 0x0000FF00, 128), 0x00008080},
      {"MMX BlendReg has no opaque shortcut", BlendReg_MMX(0xFF0000FF, 0), 0xFE0000FE},
      {"MMX BlendMem copies an opaque foreground", AfterMem(BlendMem_MMX, 0xFF0000FF, 0),
       0xFF0000FF},
      {"MMX BlendReg, alpha 0 gives B", BlendReg_MMX(0x00FFFFFF, 0x80402010), 0x80402010},
      {"plain BlendReg, opaque gives F", BlendReg_Plain(0xFF123456, 0x80402010), 0xFF123456},
      // W = (256*128)>>8 = 128; colour (255*128+128)>>8 = 128; MMX alpha (128*128+255*128+128)>>8 =
      // 192.
      {"plain BlendRegEx clears alpha", BlendRegEx_Plain(0x80FFFFFF, 0xFF000000, 255), 0x00808080},
      {"MMX BlendRegEx blends alpha", BlendRegEx_MMX(0x80FFFFFF, 0xFF000000, 255), 0xC0808080},
      {"plain BlendRegEx, alpha 0 keeps B's alpha", BlendRegEx_Plain(0x00FFFFFF, 0xFF102030, 255),
       0xFF102030},
      {"plain BlendRegEx, W=0 keeps B", BlendRegEx_Plain(0x01FFFFFF, 0xFF102030, 254), 0xFF102030},
      // A=250, M=10: BlendMemEx W = 11*250>>8 = 10, BlendLineEx W = 251*10>>8 = 9.
      {"MMX BlendMemEx, W=(M+1)*A>>8", AfterMem(BlendMemEx_MMX, 0xFAFFFFFF, 0, 10), 0x0A0A0A0A},
      {"MMX BlendLineEx, W=(A+1)*M>>8", AfterLineEx(BlendLineEx_MMX, 0xFAFFFFFF, 0, 10),
       0x09090909},
      {"plain BlendLineEx, W=(M+1)*A>>8", AfterLineEx(BlendLineEx_Plain, 0xFAFFFFFF, 0, 10),
       0x000A0A0A},
  };
  for (const WorkedExample& example : examples)
    EXPECT_EQ(Hex(example.actual), Hex(example.expected)) << example.what;
}

// With alpha and master both 255 the weight is 256*255 >> 8 = 255. Each colour lane becomes
// (255*255 + 128) >> 8 = 254, the background has weight 0 and adds nothing, and alpha is cleared.
// The result is therefore the same for each background.
TEST_F(BlendEngineTest, PlainMasterBlendOfOpaqueWhiteHasNoOpaqueShortcut) {
  for (const TColor32 background : {0x00000000u, 0xFFFFFFFFu, 0x80402010u, 0xFF00FF00u}) {
    SCOPED_TRACE(Hex(background));
    EXPECT_EQ(Hex(AfterMem(BlendMemEx_Plain, clWhite32, background, 255)), "0x00FEFEFE");
    EXPECT_EQ(Hex(BlendRegEx_Plain(clWhite32, background, 255)), "0x00FEFEFE");
  }
}

// ---------------------------------------------------------------------------------------------
// Each variant against the model of its own definition.

struct BlendVariant {
  // The members are filled by position in BlendVariantsFromTables, so a change of order here has
  // to be repeated there. Some neighbours share a type, and swapping those would compile without
  // complaint.
  std::string name;
  TCombineReg combineReg;
  TCombineMem combineMem;
  // Has no model of its own: the expected run comes from applying combineMemModel pixel by pixel.
  // blendLine is checked the same way through blendMemModel.
  TCombineLine combineLine;
  TBlendReg blendReg;
  TBlendMem blendMem;
  TBlendRegEx blendRegEx;
  TBlendMemEx blendMemEx;
  TBlendLine blendLine;
  TBlendLineEx blendLineEx;
  TCombineReg combineRegModel;
  TCombineMem combineMemModel;
  TBlendReg blendRegModel;
  TBlendMem blendMemModel;
  TBlendRegEx blendRegExModel;
  TBlendMemEx blendMemExModel;
  // One pixel of BlendLineEx, whose weight differs from BlendMemEx's in the vector definition.
  TBlendMemEx blendLineExPixelModel;
};

// The models of each blend definition, in the order of the published variant tables.
struct BlendModels {
  // Must equal the part of the kernel names after the underscore; the table test below compares
  // the two.
  const char* suffix;
  TCombineReg combineReg;
  TCombineMem combineMem;
  TBlendReg blendReg;
  TBlendMem blendMem;
  TBlendRegEx blendRegEx;
  TBlendMemEx blendMemEx;
  TBlendMemEx blendLineExPixel;
};

// The index ties an entry to position k of the published tables. The plain definition uses one
// master weight for pixels and lines, so its BlendMemEx model appears twice. The vector one does
// not: alpha 250 with master 10 gives weight 10 for a pixel but 9 in a line.
const BlendModels ModelsByDefinition[] = {
    {"Plain", models::CombineRegPlain, models::CombineMemPlain, models::BlendRegPlain,
     models::BlendMemPlain, models::BlendRegExPlain, models::BlendMemExPlain,
     models::BlendMemExPlain},
    {"MMX", models::CombineRegMMX, models::CombineMemMMX, models::BlendRegMMX, models::BlendMemMMX,
     models::BlendRegExMMX, models::BlendMemExMMX, models::BlendLineExPixelMMX},
};

// The name's part after the kernel's stem: "MMX" for "BlendReg_MMX".
std::string Suffix(const char* variantName) {
  const std::string name = variantName;
  // For a name without an underscore, find returns npos, npos + 1 wraps to 0 and the whole name is
  // returned.
  return name.substr(name.find('_') + 1);
}

// Definition k of every blend slot, with its models: a variant added to the tables is tested
// here once its models are listed.
std::vector<BlendVariant> BlendVariantsFromTables() {
  std::vector<BlendVariant> variants;
  // Stops at the shorter of the two lists, so a variant without models gets no test here; the size
  // check in BlendVariantTableTest reports it instead. The same k indexes the other slot tables,
  // which relies on them being at least as long as CombineRegVariants.
  for (std::size_t k = 0; k < CombineRegVariants.size() && k < std::size(ModelsByDefinition); ++k) {
    const BlendModels& models = ModelsByDefinition[k];
    // Positional initialisation: nine kernels followed by seven models, in the member order of
    // BlendVariant.
    variants.push_back({Suffix(CombineRegVariants[k].Name), CombineRegVariants[k].Kernel,
                        CombineMemVariants[k].Kernel, CombineLineVariants[k].Kernel,
                        BlendRegVariants[k].Kernel, BlendMemVariants[k].Kernel,
                        BlendRegExVariants[k].Kernel, BlendMemExVariants[k].Kernel,
                        BlendLineVariants[k].Kernel, BlendLineExVariants[k].Kernel,
                        models.combineReg, models.combineMem, models.blendReg, models.blendMem,
                        models.blendRegEx, models.blendMemEx, models.blendLineExPixel});
  }
  return variants;
}

// Copies the names into strings so that they are later compared by content and not by pointer.
template <class TKernel>
std::vector<std::string> NamesOf(TKernelVariants<TKernel> variants) {
  std::vector<std::string> names;
  for (const TKernelVariant<TKernel>& variant : variants) names.emplace_back(variant.Name);
  return names;
}

// Every blend slot lists its definitions in the same order, and each definition has its models.
TEST(BlendVariantTableTest, EveryDefinitionOfEveryBlendSlotHasItsModels) {
  const std::pair<std::string, std::vector<std::string>> slots[] = {
      {"CombineReg", NamesOf(CombineRegVariants)},   {"CombineMem", NamesOf(CombineMemVariants)},
      {"CombineLine", NamesOf(CombineLineVariants)}, {"BlendReg", NamesOf(BlendRegVariants)},
      {"BlendMem", NamesOf(BlendMemVariants)},       {"BlendRegEx", NamesOf(BlendRegExVariants)},
      {"BlendMemEx", NamesOf(BlendMemExVariants)},   {"BlendLine", NamesOf(BlendLineVariants)},
      {"BlendLineEx", NamesOf(BlendLineExVariants)},
  };
  for (const auto& [stem, names] : slots) {
    // Fatal on purpose: the loop below indexes ModelsByDefinition with positions of names, so the
    // sizes have to agree before it starts. At k = 1 the stem BlendMem, for instance, must yield
    // "BlendMem_MMX".
    ASSERT_EQ(names.size(), std::size(ModelsByDefinition)) << stem;
    for (std::size_t k = 0; k < names.size(); ++k)
      EXPECT_EQ(names[k], stem + "_" + ModelsByDefinition[k].suffix);
  }
}

// The fixture already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class BlendVariantTest : public BlendEngineTest,
                         public ::testing::WithParamInterface<BlendVariant> {};

// Feeds the same random F, B and W to the kernel and the model of each single-pixel form. The
// first mismatch ends the test, and the trace names the seed and inputs that reproduce it.
TEST_P(BlendVariantTest, PixelKernelsMatchTheirModel) {
  const BlendVariant& variant = GetParam();
  for (auto&& [seed, random] : testing::SeededCases(20'000)) {
    PixelSource source(std::move(random));
    const TColor32 F = source.Pixel();
    const TColor32 B = source.Pixel();
    const std::uint32_t W = source.Weight();
    SCOPED_TRACE("seed " + std::to_string(seed) + ": F=" + Hex(F) + " B=" + Hex(B) +
                 " W=" + std::to_string(W));
    ASSERT_EQ(Hex(variant.combineReg(F, B, W)), Hex(variant.combineRegModel(F, B, W)));
    ASSERT_EQ(Hex(variant.blendReg(F, B)), Hex(variant.blendRegModel(F, B)));
    ASSERT_EQ(Hex(variant.blendRegEx(F, B, W)), Hex(variant.blendRegExModel(F, B, W)));
    // The Mem forms modify the background in place, so kernel and model each need their own copy
    // of B. Both copies are reset before the next form is tried.
    TColor32 actual = B, expected = B;
    variant.combineMem(F, actual, W);
    variant.combineMemModel(F, expected, W);
    ASSERT_EQ(Hex(actual), Hex(expected)) << "CombineMem";
    actual = expected = B;
    variant.blendMem(F, actual);
    variant.blendMemModel(F, expected);
    ASSERT_EQ(Hex(actual), Hex(expected)) << "BlendMem";
    actual = expected = B;
    variant.blendMemEx(F, actual, W);
    variant.blendMemExModel(F, expected, W);
    ASSERT_EQ(Hex(actual), Hex(expected)) << "BlendMemEx";
  }
}

// Covers the 65,536 combinations of foreground alpha and master weight, with one random colour
// pair for each. This pins the weight formulas, including products that round down to weight 0.
TEST_P(BlendVariantTest, MasterBlendMatchesItsModelForEveryAlphaAndMaster) {
  const BlendVariant& variant = GetParam();
  // A fixed seed keeps the colours identical from run to run.
  PixelSource source(7);
  for (std::uint32_t A = 0; A < 256; ++A) {
    for (std::uint32_t M = 0; M < 256; ++M) {
      // The loop's alpha replaces the random one, so the bias of Pixel towards special alphas
      // affects B alone.
      const TColor32 F = A << 24 | (source.Pixel() & 0x00FFFFFFu);
      const TColor32 B = source.Pixel();
      TColor32 memActual = B, memExpected = B, lineActual = B, lineExpected = B;
      variant.blendMemEx(F, memActual, M);
      variant.blendMemExModel(F, memExpected, M);
      variant.blendLineEx(&F, &lineActual, 1, M);
      // The line form has its own model because its weight may differ from that of blendMemEx for
      // the same pixel and master.
      variant.blendLineExPixelModel(F, lineExpected, M);
      const bool same = variant.blendRegEx(F, B, M) == variant.blendRegExModel(F, B, M) &&
                        memActual == memExpected && lineActual == lineExpected;
      ASSERT_TRUE(same) << "F=" << Hex(F) << " B=" << Hex(B) << " M=" << M << ": BlendMemEx "
                        << Hex(memActual) << " (expected " << Hex(memExpected) << "), BlendLineEx "
                        << Hex(lineActual) << " (expected " << Hex(lineExpected) << ")";
    }
  }
}

// A destination run between guard pixels; the source run is allocated to its exact length so
// that a sanitizer sees any read past its end.
class GuardedRun {
 public:
  static constexpr TColor32 Canary = 0xA5C3E1F0u;

  // A negative count is stored as an empty run, while the caller still hands the raw count to the
  // kernel. Any write by the kernel then lands outside the area.
  GuardedRun(PixelSource& source, int count, int offset)
      : dst(count > 0 ? count : 0, 1, Canary, offset) {
    src.resize(static_cast<std::size_t>(count > 0 ? count : 0));
    // The source pixels are drawn before the destination pixels; together with the seed, this
    // order determines the contents of the run.
    for (TColor32& pixel : src) pixel = source.Pixel();
    for (std::size_t i = 0; i < src.size(); ++i) dst.Area()[i] = source.Pixel();
  }

  TColor32* Target() { return dst.Area(); }

  // The destination as the per-pixel definition leaves it.
  template <class PixelKernel>
  testing::TGuardedArea Expected(PixelKernel pixelKernel) const {
    // Works on a copy of the current destination, so it has to be called before the kernel under
    // test writes to Target().
    testing::TGuardedArea expected = dst;
    for (std::size_t i = 0; i < src.size(); ++i) pixelKernel(src[i], expected.Area()[i]);
    return expected;
  }

  // Empty when equal, else the first differing pixel or the first guard written.
  std::string FirstDifference(const testing::TGuardedArea& expected) const {
    const ::testing::AssertionResult same = SameArea(expected, dst);
    return same ? std::string() : same.message();
  }

  // For an empty run data() may be null, so line kernels can receive a null source together with a
  // count of zero or less.
  std::vector<TColor32> src;
  testing::TGuardedArea dst;
};

// The values serve as indices into LineKernelNames, so both must keep the same order.
enum class LineKernel { Combine, Blend, BlendEx };

// Runs one line kernel of the variant and checks it against its per-pixel model.
std::string CheckLine(const BlendVariant& variant, LineKernel kernel, std::uint32_t seed, int count,
                      int offset, std::uint32_t weight) {
  PixelSource source(seed);
  GuardedRun run(source, count, offset);
  // Replaced in each case below, where the expectation is taken first and the kernel runs second.
  // The other order would apply the model to pixels already blended.
  testing::TGuardedArea expected = run.dst;
  switch (kernel) {
    case LineKernel::Combine:
      expected =
          run.Expected([&](TColor32 s, TColor32& d) { variant.combineMemModel(s, d, weight); });
      variant.combineLine(run.src.data(), run.Target(), count, weight);
      break;
    case LineKernel::Blend:
      expected = run.Expected(variant.blendMemModel);
      variant.blendLine(run.src.data(), run.Target(), count);
      break;
    case LineKernel::BlendEx:
      // Uses the line pixel model and not blendMemExModel; with the vector definition the latter
      // would expect a different weight for some pixels.
      expected = run.Expected(
          [&](TColor32 s, TColor32& d) { variant.blendLineExPixelModel(s, d, weight); });
      variant.blendLineEx(run.src.data(), run.Target(), count, weight);
      break;
  }
  return run.FirstDifference(expected);
}

constexpr LineKernel AllLineKernels[] = {LineKernel::Combine, LineKernel::Blend,
                                         LineKernel::BlendEx};
constexpr const char* LineKernelNames[] = {"CombineLine", "BlendLine", "BlendLineEx"};

TEST_P(BlendVariantTest, LineKernelsMatchPerPixelDefinitionAtEveryCountAndOffset) {
  // Counts of zero and below, down to INT_MIN, must leave the destination unchanged. The rest lie
  // on and around small powers of two, where a kernel working in groups of pixels switches to its
  // remainder.
  const int counts[] = {INT_MIN, -5, -1, 0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 67};
  const std::uint32_t weights[] = {0, 1, 128, 200, 254, 255};
  std::uint32_t seed = 0;
  for (const LineKernel kernel : AllLineKernels) {
    for (const int count : counts) {
      for (int offset = 0; offset < 4; ++offset) {
        for (const std::uint32_t weight : weights) {
          // Gives each of the 3 * 18 * 4 * 6 = 1,296 combinations its own pixels. BlendLine takes
          // no weight, so its six weights act as six further data sets.
          ++seed;
          const std::string fault = CheckLine(GetParam(), kernel, seed, count, offset, weight);
          ASSERT_TRUE(fault.empty())
              << LineKernelNames[static_cast<int>(kernel)] << " count " << count << " offset "
              << offset << " weight " << weight << " seed " << seed << ": " << fault;
        }
      }
    }
  }
}

TEST_P(BlendVariantTest, LineKernelsMatchPerPixelDefinitionForRandomRuns) {
  for (auto&& [seed, random] : testing::SeededCases(3'000, 1)) {
    // CheckLine seeds its pixels with the plain seed. Changing the seed here keeps the choice of
    // kernel, count and weight from reusing the random sequence that also fills the run.
    PixelSource choices(seed ^ 0x9E3779B9u);
    const LineKernel kernel = AllLineKernels[choices.Below(3)];
    // Ranges from -4 to 195. The cast comes before the subtraction because an unsigned value would
    // wrap below zero.
    const int count = static_cast<int>(choices.Below(200)) - 4;
    const int offset = static_cast<int>(choices.Below(4));
    const std::uint32_t weight = choices.Weight();
    const std::string fault = CheckLine(GetParam(), kernel, seed, count, offset, weight);
    ASSERT_TRUE(fault.empty()) << LineKernelNames[static_cast<int>(kernel)] << " count " << count
                               << " offset " << offset << " weight " << weight << " seed " << seed
                               << ": " << fault;
  }
}

TEST_P(BlendVariantTest, CombineLineAtFullWeightCopiesAndAtZeroLeavesDestination) {
  const BlendVariant& variant = GetParam();
  PixelSource source(11);
  GuardedRun run(source, 13, 1);
  // Taken before the first call, so the weight 0 check compares against the untouched run, guards
  // included.
  const testing::TGuardedArea before = run.dst;
  variant.combineLine(run.src.data(), run.Target(), 13, 0);
  EXPECT_TRUE(SameArea(before, run.dst));
  // The copy has to be exact in both definitions, although CombineReg_MMX itself turns a lane of
  // 255 into 254 at this weight.
  variant.combineLine(run.src.data(), run.Target(), 13, 255);
  EXPECT_EQ(std::vector<TColor32>(run.Target(), run.Target() + 13), run.src);
}

// The tests run under names such as Variants/BlendVariantTest.PixelKernelsMatchTheirModel/MMX.
INSTANTIATE_TEST_SUITE_P(Variants, BlendVariantTest, ::testing::ValuesIn(BlendVariantsFromTables()),
                         NameOfVariant());

// ---------------------------------------------------------------------------------------------
// Colour arithmetic, every lane pair against the table of results.

using TLaneOperation = std::uint32_t (*)(std::uint32_t c1, std::uint32_t c2);

struct ColorOperationVariant {
  std::string name;
  TColorOp operation;
  // The expected result for one lane, with both inputs in 0..255; MapLanes applies it to the four
  // lanes, alpha included.
  TLaneOperation lane;
};

std::uint32_t AddLane(std::uint32_t c1, std::uint32_t c2) { return c1 + c2 > 255 ? 255 : c1 + c2; }
// Clamps at zero, where plain unsigned subtraction would wrap to a huge value.
std::uint32_t SubLane(std::uint32_t c1, std::uint32_t c2) { return c1 > c2 ? c1 - c2 : 0; }
// Divides c2 by c1 on a scale where 256 stands for one. A zero divisor gives 255 even for 0/0, and
// equal non-zero lanes give 256, which is clamped to 255. With c1 = 100 and c2 = 50 the result is
// 12800 / 100 = 128.
std::uint32_t DivLane(std::uint32_t c1, std::uint32_t c2) {
  if (c1 == 0) return 255;
  const std::uint32_t quotient = c2 * 256 / c1;
  return quotient > 255 ? 255 : quotient;
}
// The shift divides by 256 and not 255, so 255 with 255 gives 254.
std::uint32_t ModulateLane(std::uint32_t c1, std::uint32_t c2) { return c1 * c2 >> 8; }
std::uint32_t MaxLane(std::uint32_t c1, std::uint32_t c2) { return c1 > c2 ? c1 : c2; }
std::uint32_t MinLane(std::uint32_t c1, std::uint32_t c2) { return c1 < c2 ? c1 : c2; }
std::uint32_t DifferenceLane(std::uint32_t c1, std::uint32_t c2) {
  return c1 > c2 ? c1 - c2 : c2 - c1;
}
std::uint32_t AverageDownLane(std::uint32_t c1, std::uint32_t c2) { return (c1 + c2) >> 1; }
std::uint32_t AverageUpLane(std::uint32_t c1, std::uint32_t c2) { return (c1 + c2 + 1) >> 1; }
// Stays within 0..255 for lane inputs, so it needs no clamp. Two lanes of 255 give 510 - (65025 >>
// 7) = 510 - 508 = 2.
std::uint32_t ExclusionLane(std::uint32_t c1, std::uint32_t c2) { return c1 + c2 - (c1 * c2 >> 7); }

class ColorOperationTest : public ::testing::TestWithParam<ColorOperationVariant> {};

TEST_P(ColorOperationTest, EveryLanePairMatchesTheTable) {
  const ColorOperationVariant& variant = GetParam();
  std::string firstFault;
  // Four different pairs share each call, so a carry or borrow leaking into a neighbouring lane
  // shows up as a mismatch there.
  ForEveryLanePair([&](TColor32 C1, TColor32 C2) {
    const TColor32 actual = variant.operation(C1, C2);
    const TColor32 expected = models::MapLanes(C1, C2, 4, variant.lane);
    if (actual != expected && firstFault.empty())
      firstFault = "C1=" + Hex(C1) + " C2=" + Hex(C2) + ": expected " + Hex(expected) +
                   ", actual " + Hex(actual);
  });
  EXPECT_TRUE(firstFault.empty()) << firstFault;
}

// Every variant of every colour operation, each with the lane table of its definition: the
// plain one, and the vector ones, which differ only where averaging rounds up.
std::vector<ColorOperationVariant> ColorOperationVariantsFromTables() {
  const struct {
    TKernelVariants<TColorOp> variants;
    TLaneOperation plainLane;
    TLaneOperation vectorLane;
  } operations[] = {
      {ColorAddVariants, AddLane, AddLane},
      {ColorSubVariants, SubLane, SubLane},
      {ColorDivVariants, DivLane, DivLane},
      {ColorModulateVariants, ModulateLane, ModulateLane},
      {ColorMaxVariants, MaxLane, MaxLane},
      {ColorMinVariants, MinLane, MinLane},
      {ColorDifferenceVariants, DifferenceLane, DifferenceLane},
      {ColorAverageVariants, AverageDownLane, AverageUpLane},
      {ColorExclusionVariants, ExclusionLane, ExclusionLane},
  };
  std::vector<ColorOperationVariant> variants;
  // The first entry of a table counts as the plain definition and later ones as vector
  // definitions, so the plain kernel must stay in front. The names are used whole because a bare
  // suffix would repeat across operations and googletest rejects duplicates.
  for (const auto& operation : operations)
    for (const TKernelVariant<TColorOp>& variant : operation.variants)
      variants.push_back({variant.Name, variant.Kernel,
                          variant.Kernel == operation.variants.front().Kernel
                              ? operation.plainLane
                              : operation.vectorLane});
  return variants;
}

INSTANTIATE_TEST_SUITE_P(Variants, ColorOperationTest,
                         ::testing::ValuesIn(ColorOperationVariantsFromTables()), NameOfVariant());

// In the first ColorDiv case the lanes, from low to high, are 1/2 = 128, 1/0 = 255, 0/255 = 0 and
// 0/0 = 255. The averages of 1 and 0 are 0 when rounded down and 1 when rounded up. The last two
// Lighten amounts lie far beyond a lane, and INT32_MIN cannot be negated in 32 bits.
TEST(ColorArithmeticTest, HandComputedLanes) {
  const WorkedExample examples[] = {
      {"ColorDiv, zero lanes of C1 give 255", ColorDiv_Plain(0x00FF0002, 0x00000101), 0xFF00FF80},
      {"ColorDiv, quotients saturate", ColorDiv_Plain(0x01FFC864, 0xFFFF6432), 0xFFFF8080},
      {"ColorExclusion of white and white", ColorExclusion_Plain(clWhite32, clWhite32), 0x02020202},
      {"ColorAverage rounds down", ColorAverage_Plain(0x01030000, 0x00000001), 0x00010000},
      {"ColorAverage_EMMX rounds up", ColorAverage_EMMX(0x01030000, 0x00000001), 0x01020001},
      {"Lighten keeps alpha", Lighten(0x80102030, 16), 0x80203040},
      {"Lighten saturates high", Lighten(0x80F01020, 32), 0x80FF3040},
      {"Lighten saturates low", Lighten(0x80102030, -0x20), 0x80000010},
      {"Lighten by the largest amount", Lighten(0x00000000, INT32_MAX), 0x00FFFFFF},
      {"Lighten by the smallest amount", Lighten(0xFFFFFFFF, INT32_MIN), 0xFF000000},
  };
  for (const WorkedExample& example : examples)
    EXPECT_EQ(Hex(example.actual), Hex(example.expected)) << example.what;
}

using ColorScaleTest = VariantTest<TColorScale>;

TEST_P(ColorScaleTest, EveryLaneSaturatesAtAnyWeight) {
  // A weight of 256 leaves a lane unchanged. At 0xFEFF lane 1 still gives 254, at 0xFF00 it
  // reaches 255, and at 0x10000 it would give 256 and has to be clamped. The large weights also
  // catch a kernel that keeps only their low 16 bits.
  const std::uint32_t weights[] = {0,      1,       2,          127,        128,       255,
                                   256,    257,     1'000,      0xFEFF,     0xFF00,    0xFF01,
                                   0xFFFF, 0x10000, 0x12345678, 0x80000000, 0xFFFFFFFF};
  for (const std::uint32_t W : weights) {
    for (std::uint32_t c = 0; c < 256; ++c) {
      const TColor32 C = PackLanes(c, 255 - c, c ^ 0x5Au, c ^ 0xC3u);
      // Scaling has one pixel operand; MapLanes takes two, so the second is passed as 0 and
      // ignored by the lambda.
      const TColor32 expected = models::MapLanes(C, 0, 4, [W](std::uint32_t lane, std::uint32_t) {
        // Computed in 64 bits because 255 * 0xFFFFFFFF does not fit in 32.
        const std::uint64_t scaled = std::uint64_t{lane} * W >> 8;
        return static_cast<std::uint32_t>(scaled > 255 ? 255 : scaled);
      });
      ASSERT_EQ(Hex(GetParam().Kernel(C, W)), Hex(expected)) << "C=" << Hex(C) << " W=" << W;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, ColorScaleTest, ::testing::ValuesIn(ColorScaleVariants),
                         VariantName<TColorScale>);

// ---------------------------------------------------------------------------------------------
// Tables.

TEST_F(BlendEngineTest, WeightTableHoldsEachWeightInFourAlignedLanesAndSurvivesRebuild) {
  // Shared by the checks before and after the rebuild. A failing ASSERT inside the lambda leaves
  // the lambda but not the test.
  const auto checkLayout = [] {
    ASSERT_NE(AlphaTable, nullptr);
    const auto block = reinterpret_cast<std::uintptr_t>(AlphaTable);
    const auto entries = reinterpret_cast<std::uintptr_t>(alpha_ptr);
    EXPECT_EQ(entries % 8, 0u);
    EXPECT_GE(entries, block);
    EXPECT_LT(entries, block + 8);
    // The 256 entries of 8 bytes take 2,048 bytes, and the block has 8 more so that the first
    // entry can move up to a multiple of 8. A block address ending in 4, for example, puts the
    // entries 4 bytes in.
    EXPECT_LE(entries + 2048, block + 2056);
    // Not a separate allocation: it points at the entry for weight 128, four lanes of 128 each.
    EXPECT_EQ(bias_ptr, alpha_ptr + 4 * 128);
    for (std::uint32_t weight = 0; weight < 256; ++weight)
      for (std::uint32_t lane = 0; lane < 4; ++lane)
        ASSERT_EQ(alpha_ptr[4 * weight + lane], weight) << "entry " << weight << " lane " << lane;
  };
  checkLayout();
  FreeWeightTable();
  EXPECT_EQ(AlphaTable, nullptr);
  EXPECT_EQ(alpha_ptr, nullptr);
  EXPECT_EQ(bias_ptr, nullptr);
  // Must follow the free within this test, since later tests in the same process call vector
  // kernels that read the table.
  BuildWeightTable();
  checkLayout();
  const void* const built = AlphaTable;
  BuildWeightTable();
  EXPECT_EQ(AlphaTable, built) << "a second build must keep the table the kernels read";
}

TEST_F(BlendEngineTest, MergeTablesRoundToNearestWithTiesToEven) {
  // Ties appear only in QuotientTable: 255*j/i is a half exactly when i = 2k and j is odd
  // multiple of k, e.g. 127.5 -> 128, 382.5 -> 382 (low byte 126), 42.5 -> 42.
  EXPECT_EQ(QuotientTable[2][1], 128);
  // 255*3/2 = 382.5 rounds to the even 382, and the table keeps its low byte, 382 - 256 = 126.
  EXPECT_EQ(QuotientTable[2][3], 126);
  EXPECT_EQ(QuotientTable[6][1], 42);
  EXPECT_EQ(ProductTable[128][128], 64);
  std::string firstFault;
  for (int i = 0; i < 256; ++i) {
    for (int j = 0; j < 256; ++j) {
      // Fractions are multiples of 1/i, so binary rounding error can never reach a half.
      const auto product = static_cast<int>(std::nearbyint(i * j / 255.0));
      // Row 0 is defined as 0, which also avoids dividing by zero. For j > i the quotient exceeds
      // 255, and the mask mirrors the byte stored in the table.
      const int quotient = i == 0 ? 0 : static_cast<int>(std::nearbyint(255.0 * j / i)) & 0xFF;
      if ((ProductTable[i][j] != product || QuotientTable[i][j] != quotient) && firstFault.empty())
        firstFault = "[" + std::to_string(i) + "][" + std::to_string(j) + "]: product " +
                     std::to_string(ProductTable[i][j]) + " (expected " + std::to_string(product) +
                     "), quotient " + std::to_string(QuotientTable[i][j]) + " (expected " +
                     std::to_string(quotient) + ")";
    }
  }
  EXPECT_TRUE(firstFault.empty()) << firstFault;
}

// ---------------------------------------------------------------------------------------------
// Merge, under each blend binding because an opaque background goes through the BlendReg slot.

class MergeTest : public testing::KernelBindingTest {
 protected:
  // The kernel expected in the BlendReg slot under the binding being tested, called directly so
  // that the slot is not compared with itself.
  TBlendReg BoundBlend() const {
    return GetParam().Kernels == testing::TKernelGroup::Vector ? BlendReg_MMX : BlendReg_Plain;
  }
};

// No background here is opaque, so one set of results holds under each binding. In the second case
// master 128 reduces the foreground alpha from 255 to 128, which makes it equal to the first.
TEST_P(MergeTest, HandComputedCases) {
  // Half red over half blue: Ra = 128 + 128 - 64 = 192; red m = 128 -> 255*128/192 = 170;
  // blue b' = 128, m = 128 - 64 = 64 -> 85.
  const WorkedExample examples[] = {
      {"two translucent colours", MergeReg_Plain(0x80FF0000, 0x800000FF), 0xC0AA0055},
      {"master alpha scales the foreground first", MergeRegEx_Plain(0xFFFF0000, 0x800000FF, 128),
       0xC0AA0055},
      {"transparent foreground gives B", MergeReg_Plain(0x00FFFFFF, 0x80123456), 0x80123456},
      {"opaque foreground gives F", MergeReg_Plain(0xFF123456, 0x80FFFFFF), 0xFF123456},
      {"transparent background gives F", MergeReg_Plain(0x40123456, 0x00FFFFFF), 0x40123456},
      {"master alpha 0 gives B", MergeRegEx_Plain(0xFF123456, 0x80FFFFFF, 0), 0x80FFFFFF},
  };
  for (const WorkedExample& example : examples)
    EXPECT_EQ(Hex(example.actual), Hex(example.expected)) << example.what;
}

TEST_P(MergeTest, OpaqueBackgroundUsesTheBoundBlendWithOpaqueAlpha) {
  // Plain: red 128 + 0, blue 0 + 127; MMX: one rounding gives 128 for both.
  const TColor32 expected =
      GetParam().Kernels == testing::TKernelGroup::Vector ? 0xFF800080 : 0xFF80007F;
  EXPECT_EQ(Hex(MergeReg_Plain(0x80FF0000, 0xFF0000FF)), Hex(expected));
  PixelSource source(3);
  for (int i = 0; i < 1'000; ++i) {
    const TColor32 F = source.Pixel();
    // Forces the opaque background that sends MergeReg through the bound blend.
    const TColor32 B = source.Pixel() | 0xFF000000u;
    // A fully transparent foreground simply gives B, as a hand-computed case already shows, so it
    // is left out of the comparison with the blend.
    if (AlphaComponent(F) == 0) continue;
    // Over an opaque background the merged pixel stays opaque, whatever alpha the blend itself
    // leaves. The OR puts that alpha into the expected value.
    ASSERT_EQ(Hex(MergeReg_Plain(F, B)), Hex(BoundBlend()(F, B) | 0xFF000000u))
        << Hex(F) << " over " << Hex(B);
  }
}

TEST_P(MergeTest, MemAndLineFormsApplyMergeRegInOrder) {
  for (auto&& [seed, random] : testing::SeededCases(300, 1)) {
    PixelSource source(std::move(random));
    // Ranges from -3 to 36, so empty and negative runs come up as well.
    const int count = static_cast<int>(source.Below(40)) - 3;
    const std::uint32_t M = source.Weight();
    GuardedRun plainRun(source, count, static_cast<int>(source.Below(4)));
    // A copy, so the plain and master forms start from identical source and destination pixels.
    GuardedRun masterRun = plainRun;
    const testing::TGuardedArea expectedPlain =
        plainRun.Expected([](TColor32 F, TColor32& B) { B = MergeReg_Plain(F, B); });
    // Spells out the master form: the foreground alpha is first scaled through ProductTable, then
    // the pixel is merged as usual. Widening to 32 bits unsigned before the shift keeps alphas of
    // 128 and above out of a sign bit.
    const testing::TGuardedArea expectedMaster = masterRun.Expected([M](TColor32 F, TColor32& B) {
      B = MergeReg_Plain(
          (F & 0x00FFFFFFu) | std::uint32_t{ProductTable[M][AlphaComponent(F)]} << 24, B);
    });
    MergeLine_Plain(plainRun.src.data(), plainRun.Target(), count);
    MergeLineEx_Plain(masterRun.src.data(), masterRun.Target(), count, M);
    ASSERT_EQ(plainRun.FirstDifference(expectedPlain), "")
        << "MergeLine seed " << seed << " count " << count;
    ASSERT_EQ(masterRun.FirstDifference(expectedMaster), "")
        << "MergeLineEx seed " << seed << " count " << count;
    // The first merged pixel serves as background for the Mem forms, so the run must hold at least
    // one.
    if (count > 0) {
      TColor32 mem = plainRun.Target()[0];
      const TColor32 F = source.Pixel();
      const TColor32 expected = MergeRegEx_Plain(F, mem, M);
      MergeMemEx_Plain(F, mem, M);
      ASSERT_EQ(Hex(mem), Hex(expected)) << "MergeMemEx seed " << seed;
      MergeMem_Plain(F, mem);
      // The first assertion showed that mem equals expected, so expected can stand for the
      // background that MergeMem has just overwritten.
      ASSERT_EQ(Hex(mem), Hex(MergeReg_Plain(F, expected))) << "MergeMem seed " << seed;
    }
  }
}

QUADRELLE_INSTANTIATE_BINDINGS(MergeTest);

}  // namespace
}  // namespace quadrelle

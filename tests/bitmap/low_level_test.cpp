/*
 * Pins down the exact results of the run routines, the integer helpers and the 16.16 fixed-point
 * helpers, above all at their edges. The fill kernel is run once per variant and compared with
 * std::fill; the other run routines work on small vectors whose sentinel values reveal a stray
 * write. The arithmetic is driven by tables of inputs and expected results, and a failure message
 * carries the inputs. Many rows use INT_MIN or INT_MAX, where an intermediate sum, difference or
 * length no longer fits 32 bits, so a helper rewritten in narrower arithmetic fails here.
 */
#include "quadrelle/low_level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "quadrelle/fixed_math.h"
#include "quadrelle/processor.h"
#include "quadrelle_internal/kernel_variants.h"
#include "support/guarded_area.h"
#include "support/kernel_variant_test.h"

namespace quadrelle {
namespace {

constexpr TColor32 Canary = 0xDEADBEEFu;
constexpr TColor32 FillValue = 0x12345678u;

using FillLongwordVariantTest = VariantTest<TFillLongword>;

// Every count around the pair and 16-byte store widths, from every word offset (the vector
// stores need no alignment), between guard words that must survive.
TEST_P(FillLongwordVariantTest, WritesExactlyCountWordsFromAnyStart) {
  for (const std::int32_t count : {-7, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 33, 100}) {
    for (const std::int32_t start : {0, 1, 2, 3}) {
      SCOPED_TRACE("count " + std::to_string(count) + ", start " + std::to_string(start));
      // A negative count must act like zero, and the area itself cannot have a negative length.
      const std::int32_t length = std::max(count, 0);
      testing::TGuardedArea words(length, 1, Canary, start);
      // The copy is taken before the kernel runs, so both areas start with the same guards and
      // differ only in who fills them.
      testing::TGuardedArea expected = words;
      std::fill(expected.Area(), expected.Area() + length, FillValue);
      GetParam().Kernel(words.Area(), count, FillValue);
      ASSERT_TRUE(SameArea(expected, words));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, FillLongwordVariantTest,
                         ::testing::ValuesIn(FillLongwordVariants), VariantName<TFillLongword>);

TEST(RunRoutines, NonPositiveCountsLeaveMemoryUntouched) {
  for (const std::int32_t count : {0, -1, INT_MIN}) {
    std::vector<TColor32> src(4, 0x11111111u);
    std::vector<TColor32> dst(4, Canary);
    MoveLongword(src.data(), dst.data(), count);
    EXPECT_EQ(dst, std::vector<TColor32>(4, Canary));

    std::vector<std::uint16_t> words(4, 0xBEEF);
    const std::vector<std::uint16_t> wordSrc(4, 0x1111);
    // Both word routines run on the same buffer before the check, since neither may change it.
    FillWord(words.data(), count, 0x1234);
    MoveWord(wordSrc.data(), words.data(), count);
    EXPECT_EQ(words, std::vector<std::uint16_t>(4, 0xBEEF));
  }
}

TEST(RunRoutines, MoveLongwordCopiesTheRunOnly) {
  const std::vector<TColor32> src{1, 2, 3, 4, 5};
  std::vector<TColor32> dst(7, Canary);
  // The run starts at index 1 of a vector two longer than the run, which leaves one sentinel on
  // each side.
  MoveLongword(src.data(), dst.data() + 1, 5);
  EXPECT_EQ(dst, (std::vector<TColor32>{Canary, 1, 2, 3, 4, 5, Canary}));
}

// Overlap is outside the callers' contract; a shifted run still comes out intact instead of
// smeared by an ascending copy.
TEST(RunRoutines, OverlappingMovesKeepTheSourceValues) {
  std::vector<TColor32> longwords{1, 2, 3, 4, 5, 6};
  // Shifted up by one, an ascending copy would read back what it had just written and leave six
  // ones.
  MoveLongword(longwords.data(), longwords.data() + 1, 5);
  EXPECT_EQ(longwords, (std::vector<TColor32>{1, 1, 2, 3, 4, 5}));
  std::vector<std::uint16_t> words{1, 2, 3, 4, 5, 6};
  // The words move the other way, where a descending copy would be the one to smear and leave six
  // sixes.
  MoveWord(words.data() + 1, words.data(), 5);
  EXPECT_EQ(words, (std::vector<std::uint16_t>{2, 3, 4, 5, 6, 6}));
}

TEST(RunRoutines, FillWordStoresTheLowHalfOfValue) {
  std::vector<std::uint16_t> words(5, 0xBEEF);
  FillWord(words.data() + 1, 3, 0xABCD1234u);
  EXPECT_EQ(words, (std::vector<std::uint16_t>{0xBEEF, 0x1234, 0x1234, 0x1234, 0xBEEF}));
}

TEST(RunRoutines, MoveWordCopiesTheRunOnly) {
  const std::vector<std::uint16_t> src{7, 8, 9};
  std::vector<std::uint16_t> dst(5, 0xBEEF);
  MoveWord(src.data(), dst.data() + 1, 3);
  EXPECT_EQ(dst, (std::vector<std::uint16_t>{0xBEEF, 7, 8, 9, 0xBEEF}));
}

// One row for the helpers that take a value and two bounds. Low and High are passed in that order
// even when a row has them reversed.
struct TRangeCase {
  std::int32_t Value, Low, High, Expected;
};

TEST(IntegerHelpers, ConstrainRaisesToLowThenLowersToHigh) {
  // With reversed bounds the order of the two steps decides: 5 in 10..0 is raised to 10, then
  // lowered to 0.
  const TRangeCase cases[] = {
      {5, 0, 10, 5},        {-3, 0, 10, 0},      {13, 0, 10, 10}, {0, 0, 10, 0},
      {10, 0, 10, 10},      {5, 10, 0, 0},  // Hi wins when the bounds are reversed
      {INT_MIN, -5, 5, -5}, {INT_MAX, -5, 5, 5},
  };
  for (const TRangeCase& c : cases) {
    EXPECT_EQ(Constrain(c.Value, c.Low, c.High), c.Expected)
        << c.Value << " in " << c.Low << ".." << c.High;
    // The three-argument Clamp is held to the same table, reversed bounds included.
    EXPECT_EQ(Clamp(c.Value, c.Low, c.High), c.Expected)
        << c.Value << " in " << c.Low << ".." << c.High;
  }
  EXPECT_EQ(Constrain(0.5f, 0.0f, 1.0f), 0.5f);
  EXPECT_EQ(Constrain(-0.5f, 0.0f, 1.0f), 0.0f);
  EXPECT_EQ(Constrain(1.5f, 0.0f, 1.0f), 1.0f);
}

TEST(IntegerHelpers, SwapConstrainAcceptsBoundsInEitherOrder) {
  // Unlike Constrain, the bounds are put in order first, so 5 between 10 and 0 stays 5.
  const TRangeCase cases[] = {
      {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 10, 0, 10}, {11, 0, 10, 10}, {-1, 0, 10, 0}};
  for (const TRangeCase& c : cases)
    EXPECT_EQ(SwapConstrain(c.Value, c.Low, c.High), c.Expected)
        << c.Value << " in " << c.Low << ", " << c.High;
}

TEST(IntegerHelpers, ClampToByteAndToMax) {
  EXPECT_EQ(Clamp(-1), 0);
  EXPECT_EQ(Clamp(0), 0);
  EXPECT_EQ(Clamp(200), 200);
  EXPECT_EQ(Clamp(255), 255);
  EXPECT_EQ(Clamp(256), 255);
  EXPECT_EQ(Clamp(INT_MIN), 0);

  // With two arguments the range is 0..Max. The upper bound is compared first and ends the matter,
  // which is why 3 against -5 gives -5, while -9 is not above -5 and goes on to be raised to 0.
  EXPECT_EQ(Clamp(12, 10), 10);
  EXPECT_EQ(Clamp(-2, 10), 0);
  EXPECT_EQ(Clamp(7, 10), 7);
  EXPECT_EQ(Clamp(3, -5), -5);  // above a negative Max, Max wins
  EXPECT_EQ(Clamp(-9, -5), 0);  // below it, the lower bound 0 does
}

TEST(IntegerHelpers, SwapAndTestSwapOrderPairs) {
  std::int32_t a = 7;
  std::int32_t b = 3;
  Swap(a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 7);
  // The pair is already in order, so TestSwap must leave it; the second call below starts from 9
  // and 7 and has to exchange them.
  TestSwap(a, b);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 7);
  a = 9;
  TestSwap(a, b);
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 9);
}

TEST(IntegerHelpers, TestClipOrdersClipsAndTellsWhetherAnythingIsLeft) {
  struct TCase {
    std::int32_t A, B, Start, Stop;
    std::int32_t ExpectedA, ExpectedB;
    bool Expected;
  };
  // A and B are inclusive and Stop is exclusive, so -4..20 in 0..10 becomes 0..9, and 4..4 in 4..5
  // is one position. A false result still writes both bounds: 12..15 comes back as 12 and 9, an
  // empty range with its end before its start. With Stop at INT_MIN, Stop - 1 would overflow.
  const TCase cases[] = {
      {3, 5, 0, 10, 3, 5, true},
      {5, 3, 0, 10, 3, 5, true},
      {-4, 20, 0, 10, 0, 9, true},
      {12, 15, 0, 10, 12, 9, false},
      {-8, -2, 0, 10, 0, -2, false},
      {4, 4, 4, 5, 4, 4, true},
      {2, 8, 5, 7, 5, 6, true},
      // Nothing lies below the lowest stop; the bound stays where it can and agrees.
      {3, 5, 0, INT_MIN, 3, INT_MIN, false},
      {-3, 5, 0, INT_MIN, 0, INT_MIN, false},
      {INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.A) + ", " + std::to_string(c.B) + " in " +
                 std::to_string(c.Start) + ".." + std::to_string(c.Stop));
    std::int32_t a = c.A;
    std::int32_t b = c.B;
    EXPECT_EQ(TestClip(a, b, c.Start, c.Stop), c.Expected);
    EXPECT_EQ(a, c.ExpectedA);
    EXPECT_EQ(b, c.ExpectedB);
    // The overload without Start begins at 0, so only those rows apply to it. The inputs are
    // loaded again because the first call changed them in place.
    if (c.Start == 0) {
      a = c.A;
      b = c.B;
      EXPECT_EQ(TestClip(a, b, c.Stop), c.Expected);
      EXPECT_EQ(a, c.ExpectedA);
      EXPECT_EQ(b, c.ExpectedB);
    }
  }
}

TEST(IntegerHelpers, WrapRepeatsTheRangeInBothDirections) {
  // Both bounds belong to the range, so 0..9 has a period of 10 and 23 gives 3, while 5..7 has a
  // period of 3 and 1 gives 1 + 6 = 7. The last two rows have periods of 2^31 and 2^32, neither of
  // which fits a signed 32-bit length.
  const TRangeCase cases[] = {
      {0, 0, 9, 0},
      {9, 0, 9, 9},
      {10, 0, 9, 0},
      {23, 0, 9, 3},
      {-1, 0, 9, 9},
      {-10, 0, 9, 0},
      {-11, 0, 9, 9},
      {5, 5, 7, 5},
      {8, 5, 7, 5},
      {4, 5, 7, 7},
      {1, 5, 7, 7},
      {-3, -3, 3, -3},
      {INT_MIN, 0, INT_MAX, 0},
      {INT_MAX, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const TRangeCase& c : cases) {
    EXPECT_EQ(Wrap(c.Value, c.Low, c.High), c.Expected)
        << c.Value << " in " << c.Low << ".." << c.High;
    // The two-argument form starts its range at 0.
    if (c.Low == 0) {
      EXPECT_EQ(Wrap(c.Value, c.High), c.Expected) << c.Value << " in 0.." << c.High;
    }
  }
}

TEST(IntegerHelpers, MirrorRunsBackAndForth) {
  // Two arguments: period 2 * Max around 0, the turning points shared.
  const std::pair<std::int32_t, std::int32_t> twoArgument[] = {
      {0, 0}, {3, 3}, {4, 4}, {5, 3}, {8, 0}, {9, 1}, {-1, 1}, {-5, 3}, {INT_MIN, 0}};
  // With Max 4 the period is 8, so 5 gives 8 - 5 = 3 and -5 gives 3 as well. INT_MIN is a multiple
  // of 8 and lands on 0.
  for (const auto& [value, expected] : twoArgument) EXPECT_EQ(Mirror(value, 4), expected) << value;

  // Three arguments: each edge is repeated where the direction turns.
  const TRangeCase threeArgument[] = {
      {0, 0, 9, 0},  {9, 0, 9, 9},   {10, 0, 9, 9},  {19, 0, 9, 0}, {20, 0, 9, 0}, {-1, 0, 9, 0},
      {-2, 0, 9, 1}, {-10, 0, 9, 9}, {-11, 0, 9, 9}, {8, 5, 7, 7},  {9, 5, 7, 6},  {3, 5, 7, 6},
  };
  // Repeating the edges makes the period twice the length: for 0..9 it is 20, so 10 gives 9 again
  // and 19 gives 0.
  for (const TRangeCase& c : threeArgument)
    EXPECT_EQ(Mirror(c.Value, c.Low, c.High), c.Expected)
        << c.Value << " in " << c.Low << ".." << c.High;
}

// The two tables differ for wmMirror, because only the three-argument form repeats the edge: 12
// against 9 gives 18 - 12 = 6 in the first and 19 - 12 = 7 in the second. Repeating gives 12 - 10
// = 2 in both.
TEST(IntegerHelpers, WrapTablesFollowTheWrapModes) {
  EXPECT_EQ(WRAP_PROCS[wmClamp](12, 9), 9);
  EXPECT_EQ(WRAP_PROCS[wmRepeat](12, 9), 2);
  EXPECT_EQ(WRAP_PROCS[wmMirror](12, 9), 6);
  EXPECT_EQ(WRAP_PROCS_EX[wmClamp](12, 0, 9), 9);
  EXPECT_EQ(WRAP_PROCS_EX[wmRepeat](12, 0, 9), 2);
  EXPECT_EQ(WRAP_PROCS_EX[wmMirror](12, 0, 9), 7);
}

TEST(IntegerHelpers, ArithmeticShiftsKeepTheSign) {
  const std::pair<std::int32_t (*)(std::int32_t), int> shifts[] = {
      {&SAR_4, 4},   {&SAR_8, 8},   {&SAR_9, 9},   {&SAR_11, 11}, {&SAR_12, 12},
      {&SAR_13, 13}, {&SAR_14, 14}, {&SAR_15, 15}, {&SAR_16, 16}};
  for (const auto& [shift, bits] : shifts) {
    // A shift rounds toward minus infinity, so -1 stays -1 where a division would give 0.
    EXPECT_EQ(shift(-1), -1) << bits;
    EXPECT_EQ(shift(INT_MIN), -(1 << (31 - bits))) << bits;
    // These two values lie on either side of a step, so a shift by one bit too few or too many
    // fails at least one of them.
    EXPECT_EQ(shift(1 << bits), 1) << bits;
    EXPECT_EQ(shift((1 << bits) - 1), 0) << bits;
  }
}

TEST(IntegerHelpers, ColorSwapReversesBytesAndMakesOpaque) {
  // The lowest and the third byte change places, and the top byte is set to 0xFF whatever came in,
  // as the 0xAA row shows.
  EXPECT_EQ(ColorSwap(0x00332211u), 0xFF112233u);
  EXPECT_EQ(ColorSwap(0x000000FFu), 0xFFFF0000u);
  EXPECT_EQ(ColorSwap(0xAA000000u), 0xFF000000u);
}

TEST(FixedMath, RoundingHelpers) {
  struct TCase {
    TFixed Value;
    std::int32_t Floor, Ceil, Round;
  };
  // 0x10000 stands for 1.0. Halves go down on both sides of zero: 0.5 gives 0 and -0.5 gives -1.
  // INT_MAX is just below 32768, and adding a rounding offset to it in signed 32 bits would
  // overflow.
  const TCase cases[] = {
      {0, 0, 0, 0},
      {0x8000, 0, 1, 0},  // exact halves round down
      {0x18000, 1, 2, 1},
      {0x18001, 1, 2, 2},
      {-1, -1, 0, 0},
      {-0x8000, -1, 0, -1},
      {-0x8001, -1, 0, -1},
      {0x30000, 3, 3, 3},
      {INT_MAX, 32767, 32768, 32768},
      {INT_MIN, -32768, -32768, -32768},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FixedFloor(c.Value), c.Floor) << std::hex << c.Value;
    EXPECT_EQ(FixedCeil(c.Value), c.Ceil) << std::hex << c.Value;
    EXPECT_EQ(FixedRound(c.Value), c.Round) << std::hex << c.Value;
  }
}

TEST(FixedMath, ProductsQuotientsAndRoots) {
  EXPECT_EQ(FixedMul(-1, 1), -1);  // rounds toward minus infinity
  // 1.5 * 2.0 = 3.0, with 16 of the product's 32 fractional bits shifted out again.
  EXPECT_EQ(FixedMul(0x18000, 0x20000), 0x30000);
  EXPECT_EQ(FixedMul(-0x18000, 0x8000), -0xC000);
  EXPECT_EQ(FixedMul(0x7FFF0000, 0x7FFF0000), 0x00010000);  // low 32 bits of the shifted product

  // A third is 65536 / 3 = 21845.33, cut to 0x5555. The negative quotient is cut toward zero,
  // unlike the product above, so the two helpers round differently below zero.
  EXPECT_EQ(FixedDiv(0x10000, 0x30000), 0x5555);
  EXPECT_EQ(FixedDiv(-0x10000, 0x30000), -0x5555);  // toward zero
  EXPECT_EQ(FixedDiv(0x30000, 0x20000), 0x18000);
  EXPECT_EQ(OneOver(0x20000), 0x8000);
  EXPECT_EQ(OneOver(-0x40000), -0x4000);
  EXPECT_EQ(FixedSqr(0x18000), 0x24000);
  EXPECT_EQ(FixedSqr(-0x20000), 0x40000);

  // 4.0 has an exact root, so both versions agree; they part at 2.0, where the LP result has its
  // low 8 bits empty.
  EXPECT_EQ(FixedSqrtLP(0x40000), 0x20000);
  EXPECT_EQ(FixedSqrtHP(0x40000), 0x20000);
  EXPECT_EQ(FixedSqrtLP(0x20000), 362 << 8);  // sqrt(2) to 8 fractional bits
  EXPECT_EQ(FixedSqrtHP(0x20000), 92681);     // sqrt(2) * 65536, truncated
  EXPECT_EQ(FixedSqrtHP(-1), 0xFFFFFF);       // read as unsigned: just below 256.0

  EXPECT_EQ(FixedCombine(0x8000, 100, 0), 50);
  EXPECT_EQ(FixedCombine(0x10000, 100, 20), 100);
  EXPECT_EQ(FixedCombine(0, 100, 20), 20);
  // The first argument is the share of the second, here a quarter. The difference INT_MIN -
  // INT_MAX does not fit 32 bits and must be taken wider: a quarter of it is -1073741823.75,
  // rounded down to -0x40000000 and added to INT_MAX.
  EXPECT_EQ(FixedCombine(0x4000, INT_MIN, INT_MAX), INT_MAX - 0x40000000);
}

TEST(FixedMath, MulDivRoundsHalfAwayFromZeroAndRefusesOverflow) {
  struct TCase {
    std::int32_t A, B, C, Expected;
  };
  // 7 * 3 / 2 = 10.5 gives 11, or -11 when the signs differ. The product may exceed 32 bits as
  // long as the quotient fits, as in INT_MAX * 2 / 2. A zero divisor and a quotient that does not
  // fit both give -1, which a caller cannot tell from a true quotient of -1.
  const TCase cases[] = {
      {7, 3, 0, -1},
      {7, 3, 2, 11},
      {-7, 3, 2, -11},
      {7, -3, -2, 11},
      {7, 3, -2, -11},
      {10, 10, 3, 33},
      {10, 10, 6, 17},
      {1 << 30, 8, 2, -1},
      {INT_MAX, 1, 1, INT_MAX},
      {INT_MAX, 2, 2, INT_MAX},
      {INT_MIN, 1, 2, -(1 << 30)},
      // The quotient lies between 2^31 and 2^32: it fits no signed 32-bit result.
      {INT_MAX, 2, 1, -1},
      {INT_MAX, 3, 2, -1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << " * " << c.B << " / " << c.C;
}

TEST(FixedMath, PowersOfTwo) {
  // 0 has no bit set and INT_MIN only the top one. Both count as powers of two here, so a caller
  // that needs a positive power has to check the sign and zero itself.
  for (const std::int32_t value : {0, 1, 2, 64, 1 << 30, INT_MIN})
    EXPECT_TRUE(IsPowerOf2(value)) << value;
  for (const std::int32_t value : {3, 6, 100, INT_MAX, -1})
    EXPECT_FALSE(IsPowerOf2(value)) << value;

  // Below 1 there is no power to round down to, so the result is 0, while rounding up gives 1. The
  // largest power a signed 32-bit result can hold is 2^30, the last input tried for rounding up.
  const std::pair<std::int32_t, std::int32_t> previous[] = {
      {1, 1}, {2, 2}, {3, 2}, {100, 64}, {INT_MAX, 1 << 30}, {0, 0}, {-5, 0}};
  for (const auto& [value, expected] : previous) EXPECT_EQ(PrevPowerOf2(value), expected) << value;
  const std::pair<std::int32_t, std::int32_t> next[] = {
      {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {100, 128}, {1 << 30, 1 << 30}};
  for (const auto& [value, expected] : next) EXPECT_EQ(NextPowerOf2(value), expected) << value;
}

TEST(FixedMath, AverageSignAndFloatHelpers) {
  // The mean is rounded down, so 3.5 gives 3 and -0.5 gives -1. The sum of two INT_MAX does not
  // fit 32 bits, yet their mean must still be exact.
  EXPECT_EQ(Average(3, 4), 3);
  EXPECT_EQ(Average(-3, 2), -1);  // floor of -0.5
  EXPECT_EQ(Average(INT_MAX, INT_MAX), INT_MAX);
  EXPECT_EQ(Average(INT_MIN, INT_MAX), -1);
  EXPECT_EQ(Sign(-9), -1);
  EXPECT_EQ(Sign(0), 0);
  EXPECT_EQ(Sign(INT_MAX), 1);

  float sine = 0;
  float cosine = 0;
  // The second argument is a radius that scales both results, and the sine is written first. At
  // angle 0 the values are exact and compared as such; the later ones allow for float rounding.
  SinCos(0.0f, 2.5f, sine, cosine);
  EXPECT_EQ(sine, 0.0f);
  EXPECT_EQ(cosine, 2.5f);
  SinCos(1.0f, sine, cosine);
  EXPECT_FLOAT_EQ(sine * sine + cosine * cosine, 1.0f);
  EXPECT_FLOAT_EQ(Hypot(3.0f, 4.0f), 5.0f);
}

}  // namespace
}  // namespace quadrelle

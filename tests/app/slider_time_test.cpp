/*
 * Checks the two conversions behind a position slider: a time in nanoseconds to whole slider
 * units, and a slider position back to a time. Each conversion has a case table run through a
 * parameterised test, and the PrintTo overload beside each case type lets googletest show the
 * inputs of a failing case in readable form. The cases sit on rounding and overflow boundaries,
 * since both functions round down.
 */
#include "app/window/slider_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>

namespace quadrelle {
namespace {

constexpr std::uint64_t kMillisecond = 1'000'000;
constexpr std::uint64_t kSecond = 1000 * kMillisecond;

struct TUnitsCase {
  std::uint64_t Time;
  // Milliseconds per slider unit, whereas Time is in nanoseconds.
  std::uint32_t Interval;
  int Expected;
};

void PrintTo(const TUnitsCase& value, std::ostream* stream) {
  *stream << value.Time << "ns_per_" << value.Interval << "ms";
}

class SliderUnitsTest : public ::testing::TestWithParam<TUnitsCase> {};

TEST_P(SliderUnitsTest, CountsWholeIntervalsDroppingEveryRemainder) {
  EXPECT_EQ(SliderUnits(GetParam().Time, GetParam().Interval), GetParam().Expected);
}

// The last row saturates: the largest 64-bit time is 18446744073709 whole milliseconds, more than
// int can hold, so the count stops at the int maximum.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderUnitsTest,
    ::testing::Values(TUnitsCase{150 * kSecond, 1000, 150},               // 2 min 30 s
                      TUnitsCase{150 * kSecond - 1, 1000, 149},           // a nanosecond short
                      TUnitsCase{999 * kMillisecond + 999'999, 1000, 0},  // under a second
                      TUnitsCase{0, 1000, 0},
                      TUnitsCase{1999 * kMillisecond, 500, 3},  // 1999 ms div 500
                      TUnitsCase{kMillisecond - 1, 1, 0},       // milliseconds drop first
                      TUnitsCase{std::numeric_limits<std::uint64_t>::max(), 1,
                                 std::numeric_limits<int>::max()}));

struct TSeekCase {
  std::uint64_t Stop;
  std::uint32_t Position;
  std::uint32_t Max;
  std::uint64_t Expected;
};

void PrintTo(const TSeekCase& value, std::ostream* stream) {
  *stream << value.Stop << "x" << value.Position << "div" << value.Max;
}

class SliderSeekTimeTest : public ::testing::TestWithParam<TSeekCase> {};

TEST_P(SliderSeekTimeTest, IsStopTimesPositionDivMaxWithoutOverflow) {
  EXPECT_EQ(SliderSeekTime(GetParam().Stop, GetParam().Position, GetParam().Max),
            GetParam().Expected);
}

// Dividing before multiplying would lose the remainder: for the largest stop time with 3 of 4 it
// gives 4611686018427387903 * 3, two less than the expected value.
INSTANTIATE_TEST_SUITE_P(
    Table, SliderSeekTimeTest,
    ::testing::Values(
        TSeekCase{150 * kSecond, 75, 150, 75 * kSecond},
        TSeekCase{150 * kSecond + 400 * kMillisecond, 75, 150, 75 * kSecond + 200 * kMillisecond},
        TSeekCase{10, 1, 3, 3},  // 10 / 3 rounds down
        TSeekCase{10, 2, 3, 6},  // 20 / 3 rounds down
        TSeekCase{150 * kSecond, 0, 150, 0}, TSeekCase{150 * kSecond, 150, 150, 150 * kSecond},
        // stop * position needs more than 64 bits here; the result does not.
        TSeekCase{std::numeric_limits<std::uint64_t>::max(), 3, 4, 13835058055282163711u},
        TSeekCase{std::numeric_limits<std::uint64_t>::max(), 4'000'000'000u, 4'000'000'001u,
                  18446744069097865597u}));

}  // namespace
}  // namespace quadrelle

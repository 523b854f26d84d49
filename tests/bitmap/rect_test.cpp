/*
 * Checks rectangle intersection, movement, growth, fixed-point conversion and the emptiness test,
 * with touching edges as the main boundary case.
 */
#include "quadrelle/rect.h"

#include <gtest/gtest.h>

namespace quadrelle {
namespace {

struct IntersectCase {
  TRect a, b;
  bool meets;
  TRect expected;
};

TEST(RectTest, IntersectRectCountsEdgesThatMeetAndCollapsesDisjointRectangles) {
  const IntersectCase cases[] = {
      {{0, 0, 10, 10}, {5, 5, 20, 20}, true, {5, 5, 10, 10}},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, true, {10, 0, 10, 10}},  // meeting along an edge
      {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {0, 0, 0, 0}},
      {{0, 0, 10, 10}, {0, 12, 10, 20}, false, {0, 0, 0, 0}},
      {{-5, -5, 3, 3}, {-10, -1, 0, 40}, true, {-5, -1, 0, 3}},
  };
  for (const IntersectCase& c : cases) {
    // Starts with non-zero values, so the zeros expected for disjoint rectangles must be written
    // by the call.
    TRect result{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(result, c.a, c.b), c.meets);
    EXPECT_EQ(result, c.expected);
  }
  // A true result doesn't mean a non-empty area: left is max(0, 10) = 10 and right is min(10, 20)
  // = 10, so the width is 0.
  TRect edge;
  IntersectRect(edge, {0, 0, 10, 10}, {10, 0, 20, 10});
  EXPECT_TRUE(IsRectEmpty(edge));
}

TEST(RectTest, HelpersMoveGrowAndConvert) {
  TRect r{1, 2, 3, 4};
  OffsetRect(r, 10, -2);
  EXPECT_EQ(r, (TRect{11, 0, 13, 2}));
  // Both opposite sides move, so the width grows from 2 to 4 and the height from 2 to 6.
  InflateRect(r, 1, 2);
  EXPECT_EQ(r, (TRect{10, -2, 14, 4}));
  EXPECT_TRUE(EqualRect(r, TRect{10, -2, 14, 4}));
  EXPECT_FALSE(EqualRect(r, TRect{10, -2, 14, 5}));
  EXPECT_EQ(FixedRect({1, -1, 2, 0}), (TFixedRect{0x10000, -0x10000, 0x20000, 0}));
  EXPECT_TRUE(IsRectEmpty({0, 0, 0, 5}));
  EXPECT_TRUE(IsRectEmpty({0, 5, 3, 5}));
  EXPECT_FALSE(IsRectEmpty({0, 0, 1, 1}));
}

}  // namespace
}  // namespace quadrelle

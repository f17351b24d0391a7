// A and B per pattern from D and the corner's angle, against the hand-worked values of
// batch/relief_sizes.h (D = 2, r = 1).
#include <gtest/gtest.h>

#include <cmath>

#include "batch/relief_sizes.h"

namespace {

using batch::Pattern;

struct Case {
  Pattern pattern;
  double angle;
  bool ok;
  double A;
  double B;
};

TEST(ReliefSizes, FollowTheToolCircleTouchingTheNeighbourAtTheCorner) {
  const double s3 = std::sqrt(3.0);
  const Case cases[] = {
      {Pattern::Arc, 90, true, 1, 1},            // a half circle of the tool's radius
      {Pattern::Arc, 60, true, 1.5, 1},          // r(1 + cos 60°)
      {Pattern::Arc, 120, true, 0.5, 1},         // r(1 + cos 120°)
      {Pattern::Square, 90, true, 1, 2},         // depth r, width D
      {Pattern::Square, 120, true, 0.5, s3},     // width 2r sin 120°
      {Pattern::Square, 60, false, 0, 0},        // the notch cannot reach behind the corner
      {Pattern::Corner, 90, true, 2.25, 1.25},   // circle about (1.25, -1): T = (0, -1), X = (2, 0)
  };
  for (const Case& c : cases) {
    const batch::ReliefSizes sizes = batch::SizesFor(c.pattern, c.angle, 2.0);
    EXPECT_EQ(sizes.ok, c.ok) << static_cast<int>(c.pattern) << " at " << c.angle;
    if (!c.ok) {
      EXPECT_FALSE(sizes.why.empty());
      continue;
    }
    EXPECT_NEAR(sizes.A, c.A, 1e-9) << static_cast<int>(c.pattern) << " at " << c.angle;
    EXPECT_NEAR(sizes.B, c.B, 1e-9) << static_cast<int>(c.pattern) << " at " << c.angle;
  }
}

TEST(ReliefSizes, TheCornerReliefReachesAlongThePickedSideWhereTheToolCircleCrossesIt) {
  for (double angle : {45.0, 60.0, 75.0, 90.0, 105.0, 120.0}) {
    const batch::ReliefSizes sizes = batch::SizesFor(Pattern::Corner, angle, 2.0);
    ASSERT_TRUE(sizes.ok) << angle;
    EXPECT_NEAR(sizes.along, 2 * std::sin(angle * 3.14159265358979323846 / 180), 1e-12);
    EXPECT_GE(sizes.B, 1.0);
  }
}

}  // namespace

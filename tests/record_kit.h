// The test kit's record builders and point check, one argument order for every test:
// Line(start, end), Arc(center, start, end, radius, direction), ExpectPoint(actual, expected).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/orv_types.h"

namespace kit {

// One tolerance for the tests' geometry, the plug-in's and the host's own.
constexpr double kTolerance = 1e-6;

inline FigureRecord Line(Point2 start, Point2 end, int32_t kind = kKindLine) {
  FigureRecord r{};
  r.kind = kind;
  r.line.start = start;
  r.line.end = end;
  return r;
}

inline FigureRecord Arc(Point2 center, Point2 start, Point2 end, double radius, int32_t direction,
                        int32_t kind = kKindArc) {
  FigureRecord r{};
  r.kind = kind;
  r.arc.center = center;
  r.arc.start = start;
  r.arc.end = end;
  r.arc.radius = radius;
  r.arc.direction = direction;
  return r;
}

inline void ExpectPoint(Point2 actual, Point2 expected, const std::string& what = "") {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// A drawing turned about the origin and, first, mirrored in the y axis: the patterns are rerun
// on their worked outlines placed so.
struct Placement {
  const char* name;
  double degrees;
  bool mirrored;
};

inline Point2 Place(const Placement& p, Point2 q) {
  const double a = p.degrees * std::atan(1.0) / 45.0;
  const double x = p.mirrored ? -q.x : q.x;
  return Point2{x * std::cos(a) - q.y * std::sin(a), x * std::sin(a) + q.y * std::cos(a)};
}

}  // namespace kit

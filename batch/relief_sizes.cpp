#include "batch/relief_sizes.h"

#include <array>
#include <cmath>
#include <vector>

#include "batch/piece_geometry.h"

namespace batch {
namespace {
constexpr double kPi = 3.14159265358979323846;

// The tool disk's boundary as offsets from its center, per unit radius: the same 72 points for
// every relief tried.
const std::array<Vec, 72>& DiskDirections() {
  static const std::array<Vec, 72> directions = [] {
    std::array<Vec, 72> table;
    for (int i = 0; i < 72; ++i) {
      const double a = 2 * kPi * i / 72;
      table[i] = Vec{std::cos(a), std::sin(a)};
    }
    return table;
  }();
  return directions;
}

// The free region after a corner relief in the frame of relief_sizes.h, as a polygon, and
// whether it holds the tool disk (up to a small tolerance) within the reach of 3 r from the
// corner. cosAlpha and sinAlpha are those of alpha.
bool CornerReliefFits(double cosAlpha, double sinAlpha, double r, double B, double s) {
  const Vec d2{cosAlpha, sinAlpha};
  const Vec m{sinAlpha, -cosAlpha};
  const Vec K{(B + s * cosAlpha) / sinAlpha, s};
  if (std::fabs(s) > B) return false;
  const Vec X{K.x + std::sqrt(B * B - s * s), 0.0};
  const Vec T = K - m * B;
  // The two sides 6r long, closed through a point far out in the free region, so that the
  // closing does not cut into the tool disk even when the corner is nearly straight.
  const double L = 6 * r;
  const Vec far = Unit(Vec{1.0, 0.0} + d2) * (1000 * r);
  thread_local std::vector<Vec> polygon;
  polygon.assign({{L, 0.0}, far, d2 * L, T});
  // The arc from T to X through its lowest point.
  const double a0 = std::atan2(T.y - K.y, T.x - K.x);
  double a1 = std::atan2(X.y - K.y, X.x - K.x);
  // Counter-clockwise from T (leftmost side of the circle) down through −π/2 to X.
  while (a1 <= a0) a1 += 2 * kPi;
  // The relief may reach 3 r from the corner. The exact distance is needed only near that limit:
  // below it by far more than rounding, the squared distance answers.
  const double limit = 3 * r;
  const double surelyWithin = 9 * r * r * (1 - 1e-9);
  auto beyondReach = [&](Vec p) { return !(p.x * p.x + p.y * p.y < surelyWithin) && limit < Norm(p); };
  if (beyondReach(T)) return false;
  const int n = 90;
  for (int i = 1; i <= n; ++i) {
    const double a = a0 + (a1 - a0) * i / n;
    const Vec p = K + Vec{std::cos(a), std::sin(a)} * B;
    if (beyondReach(p)) return false;
    polygon.push_back(p);
  }
  const Vec c = m * r;
  const double tolerance = 1e-9 * r;
  // Where a disk does not fit, it sticks out towards the corner (from c along -m, at the angle
  // alpha + 90°): the points nearest that direction are tried first.
  const std::array<Vec, 72>& directions = DiskDirections();
  const int nearest = static_cast<int>(std::lround((std::atan2(cosAlpha, -sinAlpha) / (2 * kPi)) * 72));
  for (int k = 0; k < 72; ++k) {
    const int step = (k + 1) / 2;
    const int i = ((nearest + (k % 2 ? step : -step)) % 72 + 72) % 72;
    if (!Inside(polygon, c + directions[static_cast<size_t>(i)] * (r - tolerance))) return false;
  }
  return true;
}
}  // namespace

ReliefSizes SizesFor(Pattern pattern, double alphaDegrees, double toolDiameter) {
  ReliefSizes sizes;
  const double r = toolDiameter / 2;
  const double alpha = alphaDegrees * kPi / 180;
  switch (pattern) {
    case Pattern::Arc:
      sizes = {true, r * (1 + std::cos(alpha)), r, 2 * r * std::sin(alpha), ""};
      return sizes;
    case Pattern::Square:
      if (alphaDegrees < 90 - 1e-9) {
        sizes.why = "a square notch cannot reach into a corner narrower than 90°";
        return sizes;
      }
      sizes = {true, r * (1 + std::cos(alpha)), 2 * r * std::sin(alpha), 2 * r * std::sin(alpha), ""};
      return sizes;
    case Pattern::Corner:
      break;
  }
  const double cosAlpha = std::cos(alpha), sinAlpha = std::sin(alpha);
  const double target = 2 * r * sinAlpha;
  // From 1.25 r up; then, where none fits (wide angles), down to the tool's own circle, which
  // touches the neighbour exactly at the corner.
  std::vector<double> betas;
  for (int i = 0; i <= 15; ++i) betas.push_back(1.25 + 0.05 * i);
  for (int i = 1; i <= 5; ++i) betas.push_back(1.25 - 0.05 * i);
  for (const double beta : betas) {
    const double B = beta * r;
    // X(s) − target over the circle's height s above the side, scanned for roots from below.
    auto f = [&](double s) { return (B + s * cosAlpha) / sinAlpha + std::sqrt(B * B - s * s) - target; };
    const int steps = 400;
    // Each step's upper end is the next one's lower end: its value is carried over.
    double fHi = f(-B);
    for (int i = 0; i < steps; ++i) {
      double lo = -B + 2 * B * i / steps, hi = -B + 2 * B * (i + 1) / steps;
      double fLo = fHi;
      fHi = f(hi);
      if ((fLo > 0) == (fHi > 0)) continue;
      for (int k = 0; k < 80; ++k) {
        const double mid = (lo + hi) / 2;
        // Down to neighbouring doubles: further halving changes nothing.
        if (mid == lo || mid == hi) break;
        const double fMid = f(mid);
        if ((fMid > 0) == (fLo > 0)) {
          lo = mid;
          fLo = fMid;
        } else {
          hi = mid;
        }
      }
      const double s = (lo + hi) / 2;
      if (CornerReliefFits(cosAlpha, sinAlpha, r, B, s)) {
        sizes = {true, B - s, B, target, ""};
        return sizes;
      }
    }
  }
  sizes.why = "no round corner relief within 1.5 D of the corner gives the tool reach at this angle";
  return sizes;
}

}  // namespace batch

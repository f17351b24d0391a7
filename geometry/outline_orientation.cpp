#include "geometry/outline_orientation.h"

#include <cmath>

#include "geometry/plane.h"

namespace {

// The arc's sweep in radians, in its own direction; a start on its end is the full circle.
double Sweep(const FigureArc& arc) {
  const double a0 = std::atan2(arc.start.y - arc.center.y, arc.start.x - arc.center.x);
  const double a1 = std::atan2(arc.end.y - arc.center.y, arc.end.x - arc.center.x);
  const double ccw = arc.direction == kArcClockwise ? a0 - a1 : a1 - a0;
  double sweep = std::fmod(ccw, 2 * Pi());
  if (sweep < 0) sweep += 2 * Pi();
  return sweep > 0 ? sweep : 2 * Pi();
}

}  // namespace

double SignedOutlineArea(const FigureRecord* records, int count) {
  double twice = 0.0;
  for (int i = 0; i < count; ++i) {
    const FigureRecord& r = records[i];
    const Point2 a = RecordStart(r);
    const Point2 b = RecordEnd(r);
    twice += a.x * b.y - b.x * a.y;
    if (r.kind == kKindArc || r.kind == kKindRoundCorner) {
      const double phi = Sweep(r.arc);
      const double segment = r.arc.radius * r.arc.radius * (phi - std::sin(phi));  // twice r^2/2 (phi - sin phi)
      twice += r.arc.direction == kArcClockwise ? -segment : segment;
    }
  }
  return twice / 2;
}

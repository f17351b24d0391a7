// Exact plane geometry for the simulated host: points, lines, arcs, their intersections,
// fillets and chamfers, and the in/out test. Free functions over plain records.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "host/orv_types.h"

namespace sim::geom {

inline Point2 operator+(Point2 a, Point2 b) { return {a.x + b.x, a.y + b.y}; }
inline Point2 operator-(Point2 a, Point2 b) { return {a.x - b.x, a.y - b.y}; }
inline Point2 operator*(double s, Point2 a) { return {s * a.x, s * a.y}; }
double Dot(Point2 a, Point2 b);
double Cross(Point2 a, Point2 b);
double Length(Point2 a);
double Distance(Point2 a, Point2 b);
Point2 Unit(Point2 a);  // a / |a|; a must not be zero

// Equality within the host tolerance, per coordinate.
bool Near(Point2 a, Point2 b);
bool Near(double a, double b);

// Direction angle from -> to in [0, 2*pi); 0 for coinciding points.
double Angle(Point2 from, Point2 to);

// Running end points of a figure record: a line's start/end; for arcs, corners in arc layout
// and the opaque kinds 2, 4, 5 the points in the arc's start and end places.
Point2 StartOf(const FigureRecord& r);
Point2 EndOf(const FigureRecord& r);
bool IsArcLike(const FigureRecord& r);  // kinds 3 and 7
bool IsClockwise(const FigureRecord& arc);  // direction word 1

// Arc spans. The sweep runs from start to end in the arc's direction, in (0, 2*pi].
double ArcSweep(const FigureRecord& arc);
bool AngleOnArcSpan(const FigureRecord& arc, double angle);  // inclusive, with tolerance
Point2 ArcPoint(const FigureRecord& arc, double angle);     // center + r*(cos, sin)
Point2 ArcMiddle(const FigureRecord& arc);

// Unit tangent in running direction at the start / end of a line or arc.
Point2 TangentAtStart(const FigureRecord& r);
Point2 TangentAtEnd(const FigureRecord& r);

// Distance from p to the element as drawn: segment, arc span, or chord for opaque kinds.
double DistanceToElement(const FigureRecord& r, Point2 p);

// Where p lies along the element: 0 at the start, 1 at the end (arcs: fraction of the sweep);
// empty when p is not on the element within the tolerance.
std::optional<double> ParameterOf(const FigureRecord& r, Point2 p);

// The two pieces of a line or arc cut at a point on it (p strictly inside).
std::pair<FigureRecord, FigureRecord> SplitAt(const FigureRecord& r, Point2 p);
FigureRecord WithStart(const FigureRecord& r, Point2 p);
FigureRecord WithEnd(const FigureRecord& r, Point2 p);

// Intersections of unbounded lines and full circles.
// Lines through a0-a1 and b0-b1: 1 and the point, or 0 when parallel.
int IntersectLines(Point2 a0, Point2 a1, Point2 b0, Point2 b1, Point2* out);
// Line through a0-a1 with a circle: 0, 1 (tangent) or 2 points, in the line's direction.
int IntersectLineCircle(Point2 a0, Point2 a1, Point2 center, double radius, Point2 out[2]);
// Two circles: 0, 1 or 2 points (concentric circles: 0).
int IntersectCircles(Point2 c1, double r1, Point2 c2, double r2, Point2 out[2]);

// Corner between prev (ending at the sharp vertex) and next (starting there), each a line
// or an arc. The fillet is the arc of the given radius tangent to both with the same running
// orientation, its tangent points on the two spans; empty when it does not fit, the elements
// are parallel or already tangent.
struct Fillet {
  Point2 center;
  double radius;
  Point2 onPrev;  // the fillet's start
  Point2 onNext;  // the fillet's end
  int32_t direction;  // kArcClockwise or kArcCounterClockwise
};
std::optional<Fillet> FilletBetween(const FigureRecord& prev, const FigureRecord& next, double radius);

// Chamfer: the points on prev and next at the given straight-line distances from the vertex.
struct Chamfer {
  Point2 onPrev;
  Point2 onNext;
};
std::optional<Chamfer> ChamferBetween(const FigureRecord& prev, const FigureRecord& next, double setbackPrev,
                                      double setbackNext);

// Point against one closed chain of records (lines, arcs by their true span, opaque kinds as
// chords): 1 outside, 0 inside, 2 on the boundary.
int ClassifyPoint(const std::vector<FigureRecord>& chain, Point2 p);

}  // namespace sim::geom

// Lines and arcs of the batch records: lengths, points and tangents along them, trimming,
// polylines for the clearance check, distances.
#pragma once

#include <cmath>
#include <vector>

#include "batch/records.h"
#include "geometry/vector2.h"

namespace batch {

// The plug-in's vector kit, for the engine's own Vec.
using vector2::operator+;
using vector2::operator-;
using vector2::operator*;
using vector2::Cross;
using vector2::Distance;
using vector2::Dot;
using vector2::Norm;
// Lengths that are only compared (distances of the checks, never a point or a length that is
// built on): sqrt of the squared length. hypot's guard against overflow and underflow costs a
// tenth of the checks, and a drawing's coordinates come nowhere near either.
inline double CheckNorm(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y); }
inline double CheckDistance(Vec a, Vec b) { return CheckNorm(a - b); }
Vec Unit(Vec a);
Vec Rotate(Vec a, double radians);

// Signed sweep of an arc in radians: positive counter-clockwise, in (0, 2π] by magnitude.
double Sweep(const Piece& arc);
double Length(const Piece& piece);
Vec PointAt(const Piece& piece, double s);  // s: distance from the start along the piece
Vec StartTangent(const Piece& piece);       // unit, in the running direction
Vec EndTangent(const Piece& piece);
Piece Reversed(const Piece& piece);
// The part of the piece between distances s0 < s1 from its start (a line may be lengthened
// with s0 < 0 or s1 > length).
Piece Trimmed(const Piece& piece, double s0, double s1);
// Distance from the start of the nearest point of the piece to q.
double Locate(const Piece& piece, Vec q);
// The piece as a polyline whose chords leave the curve by at most `sag` (lines: two points).
std::vector<Vec> Polyline(const Piece& piece, double sag);
double PointSegmentDistance(Vec q, Vec a, Vec b);
double SegmentDistance(Vec a, Vec b, Vec c, Vec d);  // 0 when they cross
double PointPieceDistance(Vec q, const Piece& piece);
double PolylineDistance(const std::vector<Vec>& a, const std::vector<Vec>& b);
// Twice the signed area of a closed chain (positive counter-clockwise), arcs included.
double SignedArea2(const std::vector<Piece>& chain);
// Even-odd point-in-polygon test.
bool Inside(const std::vector<Vec>& polygon, Vec q);

}  // namespace batch

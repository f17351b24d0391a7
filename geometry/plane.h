// The plug-in's plane geometry: points as vectors, the one tolerance, the ends of a figure
// record. Free functions over the host's records; the simulated host keeps its own.
#pragma once

#include "geometry/vector2.h"
#include "host/orv_types.h"

// One tolerance for every comparison of the plug-in.
constexpr double kEpsilon = 1e-6;
// How far to the side of a line the in/out test probes the outline.
constexpr double kInOutProbeOffset = 0.001;

double Pi();  // 4*atan(1)

bool NearlyEqual(double a, double b);
// The one comparison of points: each coordinate within kEpsilon.
bool SamePoint(Point2 a, Point2 b);

using vector2::Distance;
using vector2::Dot;
// The point t along the direction from p (a unit direction makes t a distance).
Point2 Along(Point2 p, double t, Point2 direction);
// The point at the distance from p in the direction of the angle (radians).
Point2 AtAngle(Point2 p, double distance, double angle);
Point2 Midpoint(Point2 a, Point2 b);
// The middle of a line record (kinds 1 and 8).
Point2 Middle(const FigureRecord& line);
// The unit direction from one point towards another; (0, 0) when they coincide.
Point2 UnitTowards(Point2 from, Point2 to);
// How far the point lies beyond the origin along the unit direction (negative: behind it).
double ReachAlong(Point2 origin, Point2 unit, Point2 point);

double DirectionAngle(Point2 from, Point2 to);  // [0, 2*pi)
// Angles in [0, 2*pi) that differ only across 0 are the same direction.
bool SameDirection(double a, double b);

// Start and end point of a record: line layout for lines and chamfers, arc layout otherwise.
Point2 RecordStart(const FigureRecord& record);
Point2 RecordEnd(const FigureRecord& record);
void SetRecordStart(FigureRecord* record, Point2 point);
void SetRecordEnd(FigureRecord* record, Point2 point);
// The record with one end moved, the rest as it stands.
FigureRecord WithStart(FigureRecord record, Point2 point);
FigureRecord WithEnd(FigureRecord record, Point2 point);

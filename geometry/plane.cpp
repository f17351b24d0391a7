/*
 * Computes points, distances along directions and angles in plain doubles, and reads or moves the
 * ends of figure records. Point comparison goes through one tolerance, kEpsilon. Access to a
 * record's ends picks the line or arc layout from its kind alone, so the kind must be set before
 * an end is read or written.
 */
#include "geometry/plane.h"

#include <cmath>

namespace {

bool LineLayout(int32_t kind) { return kind == kKindLine || kind == kKindChamfer; }

}  // namespace

double Pi() { return 4.0 * std::atan(1.0); }

bool NearlyEqual(double a, double b) { return std::fabs(a - b) < kEpsilon; }

bool SamePoint(Point2 a, Point2 b) { return NearlyEqual(a.x, b.x) && NearlyEqual(a.y, b.y); }

Point2 Along(Point2 p, double t, Point2 direction) { return Point2{p.x + t * direction.x, p.y + t * direction.y}; }

Point2 AtAngle(Point2 p, double distance, double angle) {
  return {p.x + distance * std::cos(angle), p.y + distance * std::sin(angle)};
}

Point2 Midpoint(Point2 a, Point2 b) { return Point2{(a.x + b.x) / 2, (a.y + b.y) / 2}; }

Point2 Middle(const FigureRecord& line) { return Midpoint(line.line.start, line.line.end); }

Point2 UnitTowards(Point2 from, Point2 to) {
  const double length = Distance(from, to);
  // Only an exact zero length is caught; points closer than kEpsilon still give a full unit
  // vector.
  return length > 0 ? Point2{(to.x - from.x) / length, (to.y - from.y) / length} : Point2{0, 0};
}

// Dot product with the direction: origin (2, 0), unit (1, 0) and point (5, 7) give 3.
double ReachAlong(Point2 origin, Point2 unit, Point2 point) {
  return (point.x - origin.x) * unit.x + (point.y - origin.y) * unit.y;
}

double DirectionAngle(Point2 from, Point2 to) {
  if (from.x != to.x) {
    double a = std::atan((to.y - from.y) / (to.x - from.x));
    if (from.x > to.x) {
      // atan covers only the right half plane, so (0, 0) to (-1, -1) yields pi/4 and becomes
      // 5*pi/4.
      a += Pi();
    } else if (a < 0.0) {
      a += 2.0 * Pi();
      // A direction a hair below the x axis can round up to a full turn, which is 0.
      if (a >= 2.0 * Pi()) a = 0.0;
    }
    return a;
  }
  if (from.y == to.y) return 0.0;
  return from.y > to.y ? 3.0 * Pi() / 2.0 : Pi() / 2.0;
}

bool SameDirection(double a, double b) {
  const double difference = std::fabs(a - b);
  // Angles 1e-7 and 2*pi - 1e-7 differ by almost a full turn, yet match here.
  return difference < kEpsilon || std::fabs(difference - 2 * Pi()) < kEpsilon;
}

Point2 RecordStart(const FigureRecord& record) { return LineLayout(record.kind) ? record.line.start : record.arc.start; }
Point2 RecordEnd(const FigureRecord& record) { return LineLayout(record.kind) ? record.line.end : record.arc.end; }

void SetRecordStart(FigureRecord* record, Point2 point) {
  (LineLayout(record->kind) ? record->line.start : record->arc.start) = point;
}

void SetRecordEnd(FigureRecord* record, Point2 point) {
  (LineLayout(record->kind) ? record->line.end : record->arc.end) = point;
}

// The record is taken by value, so the caller's own stays unchanged.
FigureRecord WithStart(FigureRecord record, Point2 point) {
  SetRecordStart(&record, point);
  return record;
}

FigureRecord WithEnd(FigureRecord record, Point2 point) {
  SetRecordEnd(&record, point);
  return record;
}

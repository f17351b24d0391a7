#include "shapes/angle_candidates.h"

#include <cmath>

#include "geometry/navigation.h"
#include "geometry/shape_removal.h"
#include "host/orv_lib.h"

namespace {

// The element before or after one of the chain, the chain's far end standing in at its ends
// (after a corner element at M is gone the outline is open).
bool NeighbourOf(ElementId element, SegmentId segment, bool previous, ElementId* neighbour) {
  return ChainNeighbour(element, segment, !previous, false, neighbour);
}

FigureRecord LineThrough(Point2 point, double angle) {
  FigureRecord line{};
  line.kind = kKindLine;
  line.line.start = point;
  line.line.end = Point2{point.x + std::cos(angle), point.y + std::sin(angle)};
  return line;
}

// Both lines unbounded; exactly one crossing counts.
bool Crossing(const FigureRecord& a, const FigureRecord& b, Point2* at) {
  IntersectionEntry entries[2] = {};
  if (OrvAriItsLinLin(0, &a, &b, entries) != 1) return false;
  *at = Point2{entries[0].x, entries[0].y};
  return true;
}

// The side the tilted line meets keeps its far end, as the listing shows it (past any corner
// there), and is moved only at the corner's end: the far point must lie beyond that far end
// towards the corner. Short of it the side would shrink to nothing or run backwards and the
// tilted line would cross the outline.
bool MeetsTheSide(const FigureRecord& side, const FigureRecord& listed, bool movingStart, Point2 far) {
  const FigureRecord& visible = listed.kind == kKindLine ? listed : side;
  const Point2 farEnd = movingStart ? visible.line.start : visible.line.end;
  const Point2 nearEnd = movingStart ? side.line.end : side.line.start;
  const double length = std::hypot(nearEnd.x - farEnd.x, nearEnd.y - farEnd.y);
  if (!(length > 0.0)) return false;
  const double reach =
      ((far.x - farEnd.x) * (nearEnd.x - farEnd.x) + (far.y - farEnd.y) * (nearEnd.y - farEnd.y)) / length;
  return reach > kEpsilon;
}

}  // namespace

bool ReadAngleCorner(const PickRecord& pick, const AngleReadMessages& messages, const OrvChar* notALine,
                     AngleCorner* corner) {
  AngleCorner& c = *corner;
  c = AngleCorner{};
  c.instanceId = pick.instanceId;
  c.pick = ElementRef{pick.instanceId, pick.elementId};

  c.segment = OrvElmGetSegment(pick.elementId);
  if (!ReadOwnRecord(c.instanceId, pick.elementId, &c.line) || c.segment == -1 || OrvSgmGetElementCount(c.segment) < 2 ||
      !NeighbourOf(pick.elementId, c.segment, true, &c.beforeId) || !ReadOwnRecord(c.instanceId, c.beforeId, &c.before) ||
      !NeighbourOf(pick.elementId, c.segment, false, &c.afterId) || !ReadOwnRecord(c.instanceId, c.afterId, &c.after)) {
    OrvMsgPutErrorMessage(messages.elements);
    return false;
  }
  if (c.line.kind != kKindLine) {
    OrvMsgPutErrorMessage(notALine);
    return false;
  }
  // One listing for every record looked up below: nothing changes while the corner is read.
  ListingSnapshot listing;
  if (!ReadListingSnapshot(c.pick, &listing) || !ThisRecordIn(listing, c.pick, &c.lineListed) ||
      !PrevRecordIn(listing, c.pick, &c.beforeListed) || !NextRecordIn(listing, c.pick, &c.afterListed)) {
    OrvMsgPutErrorMessage(messages.listed);
    return false;
  }
  if (!NeighbourOf(c.beforeId, c.segment, true, &c.beforeBeforeId) ||
      !ReadOwnRecord(c.instanceId, c.beforeBeforeId, &c.beforeBefore) ||
      !NeighbourOf(c.afterId, c.segment, false, &c.afterAfterId) ||
      !ReadOwnRecord(c.instanceId, c.afterAfterId, &c.afterAfter)) {
    OrvMsgPutErrorMessage(messages.beyond);
    return false;
  }
  if (!PrevRecordIn(listing, ElementRef{c.instanceId, c.beforeId}, &c.beforeBeforeListed) ||
      !NextRecordIn(listing, ElementRef{c.instanceId, c.afterId}, &c.afterAfterListed)) {
    OrvMsgPutErrorMessage(messages.beyondListed);
    return false;
  }

  c.S = c.line.line.start;
  c.E = c.line.line.end;
  const Point2 p0 = pick.point;
  const double dS = OrvAriLen2Pnts(&c.S, &p0);
  const double dE = OrvAriLen2Pnts(&c.E, &p0);
  c.movingStart = dE > dS;
  c.M = c.movingStart ? c.S : c.E;
  c.V = c.movingStart ? c.E : c.S;
  return true;
}

ElementId MovingNeighbourId(const AngleCorner& c) { return c.movingStart ? c.beforeId : c.afterId; }
const FigureRecord& MovingNeighbour(const AngleCorner& c) { return c.movingStart ? c.before : c.after; }
ElementId BeyondMovingId(const AngleCorner& c) { return c.movingStart ? c.beforeBeforeId : c.afterAfterId; }
const FigureRecord& BeyondMoving(const AngleCorner& c) { return c.movingStart ? c.beforeBefore : c.afterAfter; }
ElementId PivotNeighbourId(const AngleCorner& c) { return c.movingStart ? c.afterId : c.beforeId; }
const FigureRecord& PivotNeighbour(const AngleCorner& c) { return c.movingStart ? c.after : c.before; }
ElementId BeyondPivotId(const AngleCorner& c) { return c.movingStart ? c.afterAfterId : c.beforeBeforeId; }

bool HasTangentPivot(const AngleCorner& c) {
  const int32_t kind = PivotNeighbour(c).kind;
  return kind == kKindArc || kind == kKindRoundCorner;
}

CandidateFailure ComputeAngleCandidate(const AngleCorner& c, double tiltDegrees, AngleCandidate* candidate) {
  AngleCandidate& out = *candidate;
  out = AngleCandidate{};
  const double angle = DirectionAngle(c.V, c.M) + tiltDegrees * Pi() / 180.0;

  out.pivot = c.V;
  if (HasTangentPivot(c)) {
    // The arc as the listing shows it. Of the two points where a line of this direction touches
    // its circle, the one nearer the arc's middle.
    const FigureRecord& arc = c.movingStart ? c.afterListed : c.beforeListed;
    const Point2 middle = ArcMidPoint(arc);
    if (OrvAriTanLinAngArc(angle * 180.0 / Pi(), &arc, &middle, &out.pivot) == -1) return CandidateFailure::NoTangent;
    // The arc's end at V moves to the tangent point: it must stay an arc running forward, and a
    // corner element at its far end keep the part it is derived from.
    FigureRecord own = PivotNeighbour(c);
    FigureRecord visible = arc;
    own.kind = kKindArc;  // a rounded corner is turned into its arc for the move
    visible.kind = kKindArc;
    if (!PlanEndMove(own, visible, !c.movingStart, out.pivot)) return CandidateFailure::NoTangent;
  }

  const FigureRecord tilted = LineThrough(out.pivot, angle);
  const FigureRecord& moving = MovingNeighbour(c);
  if (moving.kind == kKindLine) {
    const FigureRecord& listed = c.movingStart ? c.beforeListed : c.afterListed;
    if (!Crossing(tilted, moving, &out.far) || !MeetsTheSide(moving, listed, c.movingStart, out.far)) {
      return CandidateFailure::NeighbourMisses;
    }
  } else {
    // Past a corner element or an arc at M the line meets the side beyond it. On a short
    // outline that element can be the picked line or the pivot neighbour itself: no side there.
    const ElementId beyondId = BeyondMovingId(c);
    const FigureRecord& beyond = BeyondMoving(c);
    if (beyond.kind != kKindLine || beyondId == c.pick.elementId || beyondId == PivotNeighbourId(c)) {
      return CandidateFailure::NoLine;
    }
    const FigureRecord& listed = c.movingStart ? c.beforeBeforeListed : c.afterAfterListed;
    if (!Crossing(tilted, beyond, &out.far) || !MeetsTheSide(beyond, listed, c.movingStart, out.far)) {
      return CandidateFailure::BeyondMisses;
    }
  }

  // A moving side along the tilted line meets it at the pivot itself: no line to build.
  if (SamePoint(out.far, out.pivot)) {
    return moving.kind == kKindLine ? CandidateFailure::NeighbourMisses : CandidateFailure::BeyondMisses;
  }
  out.line.kind = kKindLine;
  out.line.line.start = c.movingStart ? out.far : out.pivot;
  out.line.line.end = c.movingStart ? out.pivot : out.far;
  return CandidateFailure::None;
}

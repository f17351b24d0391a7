#include "shapes/corner_frame.h"

#include <cmath>
#include <utility>

#include "geometry/navigation.h"
#include "geometry/outline_orientation.h"
#include "geometry/point_in_outline.h"
#include "host/orv_lib.h"

namespace {

// The neighbour of the element in its chain, the far end of the chain standing in at an end.
bool ReadNeighbourOwn(const CornerFrame& frame, bool previous, FigureRecord* record) {
  ElementId neighbour = -1;
  return ChainNeighbour(frame.element, frame.segment, !previous, false, &neighbour) &&
         ReadOwnRecord(frame.instanceId, neighbour, record);
}

}  // namespace

bool ReadCorner(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId,
                const CornerReadMessages& messages, CornerFrame* frame) {
  CornerFrame& f = *frame;
  f = CornerFrame{};
  f.pickPoint = pickPoint;
  f.instanceId = instanceId;
  f.element = element;
  f.pick = ElementRef{instanceId, element};

  if (OrvFigGetFigure(&f.pick, &f.own) == -1) {
    OrvMsgPutErrorMessage(messages.elementInfo);
    return false;
  }
  f.segment = OrvElmGetSegment(element);
  if (f.segment == -1 || OrvSgmGetElementCount(f.segment) < 2 || !ReadNeighbourOwn(f, true, &f.prevOwn) ||
      !ReadNeighbourOwn(f, false, &f.nextOwn)) {
    OrvMsgPutErrorMessage(messages.elementInfo);
    return false;
  }
  static_cast<void>(segment);  // the pick's segment; what the host says of the element counts
  f.seg = SegmentRef{instanceId, f.segment};

  ListingSnapshot listing;
  if (!ReadListingSnapshot(f.seg, &listing) || !ThisRecordIn(listing, f.pick, &f.line) ||
      !PrevRecordIn(listing, f.pick, &f.prevLine) || !NextRecordIn(listing, f.pick, &f.nextLine)) {
    OrvMsgPutErrorMessage(messages.segmentRecords);
    return false;
  }
  // Only a line has a corner at each end; an arc or a corner element read as a line would give
  // a relief off the outline.
  if (messages.notALine && f.own.kind != kKindLine) {
    OrvMsgPutErrorMessage(messages.notALine);
    return false;
  }

  LineTypeRecord lineType{};
  if (OrvFigGetLineType(element, &lineType) == -1) {
    OrvMsgPutErrorMessage(messages.lineType);
    return false;
  }
  if (OrvFigGetLineType2(element, &f.lineType2) == -1) {
    OrvMsgPutErrorMessage(messages.lineType2);
    return false;
  }
  f.layer = OrvSgmGetLayer(f.segment);
  if (f.layer == -1) {
    OrvMsgPutErrorMessage(messages.layer);
    return false;
  }

  // Kept for the in/out test and the lookups after it, while the outline is unchanged.
  f.records = std::move(listing.records);
  f.count = static_cast<int32_t>(f.records.size());
  f.elementCount = listing.elementCount;

  f.S = f.line.line.start;
  f.E = f.line.line.end;
  f.theta = DirectionAngle(f.S, f.E);
  f.length = OrvAriLen2Pnts(&f.S, &f.E);
  return true;
}

void PlaceCorner(CornerFrame* frame) {
  CornerFrame& f = *frame;
  const double d1 = OrvAriLen2Pnts(&f.S, &f.pickPoint);
  const double d2 = OrvAriLen2Pnts(&f.E, &f.pickPoint);
  f.atStart = d2 > d1;
  f.V = f.atStart ? f.S : f.E;
  const double sign = f.atStart ? 1.0 : -1.0;
  f.u = Point2{sign * std::cos(f.theta), sign * std::sin(f.theta)};
}

ReliefSide SideFor(bool left, double theta) {
  const double normal = left ? theta + Pi() / 2 : theta - Pi() / 2;
  return ReliefSide{left, Point2{std::cos(normal), std::sin(normal)}, left ? kArcClockwise : kArcCounterClockwise,
                    left ? 10.0 : -10.0};
}

ReliefSide ChooseSide(const CornerFrame& f, bool overcut) {
  // The outline running counter-clockwise has its outside on the right of every element. Only
  // an outline without area (none to tell) falls back on the probe beside the line.
  const double area = SignedOutlineArea(f.records.data(), f.count);
  bool outsideLeft = area < 0;
  if (!(std::fabs(area) > 0) || !std::isfinite(area)) {
    const Point2 probe = AtAngle(Midpoint(f.S, f.E), kInOutProbeOffset, f.theta + Pi() / 2);
    outsideLeft = ClassifyPointInOutline(f.records.data(), f.count, probe) == 1;
  }
  return SideFor(overcut ? outsideLeft : !outsideLeft, f.theta);
}

bool ReleaseCornerAtVertex(const CornerFrame& f) {
  const int32_t kind = f.atStart ? f.prevOwn.kind : f.nextOwn.kind;
  if (kind != kKindRoundCorner && kind != kKindChamfer) return true;
  ElementId neighbour = -1;
  const bool found = f.atStart ? PrevElementWrapped(f.element, f.segment, &neighbour)
                               : NextElementWrapped(f.element, f.segment, &neighbour);
  if (!found || OrvFigChangeCorner(neighbour) != -1) return true;
  if (kind == kKindRoundCorner) {
    OrvMsgPutMessage(f.atStart ? ORV_T("코너를 원호로 변경할 수 없습니다.(11)") : ORV_T("코너를 원호로 변경할 수 없습니다.(12)"));
  } else {
    OrvMsgPutMessage(f.atStart ? ORV_T("모따기요소를 변경할 수 없습니다.(11)") : ORV_T("모따기요소를 변경할 수 없습니다.(12)"));
  }
  return false;
}

bool VertexNeighbourReadable(const CornerFrame& f) {
  ElementId neighbour = -1;
  const bool found = f.atStart ? PrevElementWrapped(f.element, f.segment, &neighbour)
                               : NextElementWrapped(f.element, f.segment, &neighbour);
  if (!found) return false;
  const ElementRef ref{f.instanceId, neighbour};
  FigureRecord record{};
  // ReleaseCornerAtVertex changes the outline only at a corner element.
  const int32_t kind = f.atStart ? f.prevOwn.kind : f.nextOwn.kind;
  if (kind != kKindRoundCorner && kind != kKindChamfer) return ThisRecordIn(f.records, f.elementCount, ref, &record);
  return GetThisFigureRecord(ref, &record);
}

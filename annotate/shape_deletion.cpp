#include "annotate/shape_deletion.h"

#include <cmath>
#include <optional>
#include <vector>

#include "annotate/shape_marking.h"
#include "geometry/navigation.h"
#include "geometry/shape_removal.h"
#include "host/orv_lib.h"

namespace {

bool IsCorner(int32_t kind) { return kind == kKindRoundCorner || kind == kKindChamfer; }

// The point lies on the line's own (unbounded) line.
bool OnLineOf(const FigureRecord& line, Point2 p) {
  const double dx = line.line.end.x - line.line.start.x;
  const double dy = line.line.end.y - line.line.start.y;
  const double length = std::hypot(dx, dy);
  if (length < kEpsilon) return false;
  return std::fabs((p.x - line.line.start.x) * dy - (p.y - line.line.start.y) * dx) / length < kEpsilon;
}

const OrvChar* ModifyMessage(int32_t kind) {
  return kind == kKindLine ? ORV_T("직선요소를 수정할 수 없습니다.") : ORV_T("원호요소를 수정할 수 없습니다.");
}

struct Side {
  ElementId id = -1;  // the element next to the tilted line
  FigureRecord own{};
  FigureRecord listed{};  // as the segment listing shows it
  ElementId beyond = -1;  // the element on its far side
  FigureRecord beyondOwn{};
  FigureRecord beyondListed{};
};

// What has to change on one side of the tilted line so that it can run to `point` again.
// A line or arc neighbour is pulled back to the point. A corner element stays, but it is
// computed from the elements on both its sides, which must meet at its vertex: the element
// beyond it is pulled back to the point too, unless it already ends there, and only along its
// own line or circle (where the undercut moved it), so that it is restored, not reshaped.
// False: the side cannot be restored soundly; `silent` when the neighbour is of a kind the
// restore does not handle at all.
bool PlanSide(int32_t instanceId, const Side& side, bool moveEnd, Point2 point, std::vector<PlannedAmend>* changes,
              bool* silent) {
  const int32_t kind = side.own.kind;
  if (kind == kKindLine || kind == kKindArc) {
    const auto moved = PlanEndMove(side.own, side.listed, moveEnd, point);
    if (!moved) return false;
    changes->push_back({ElementRef{instanceId, side.id}, *moved, side.own, ModifyMessage(kind)});
    return true;
  }
  if (!IsCorner(kind)) {
    *silent = true;
    return false;
  }
  const FigureRecord& beyond = side.beyondOwn;
  const Point2 vertex = moveEnd ? RecordEnd(beyond) : RecordStart(beyond);
  if (SamePoint(vertex, point)) return true;
  if (beyond.kind != kKindLine && beyond.kind != kKindArc) return false;
  if (beyond.kind == kKindLine && !OnLineOf(beyond, point)) return false;
  const auto moved = PlanEndMove(beyond, side.beyondListed, moveEnd, point);
  if (!moved) return false;
  changes->push_back({ElementRef{instanceId, side.beyond}, *moved, side.beyondOwn, ModifyMessage(beyond.kind)});
  return true;
}

}  // namespace

bool RestoreAngleUndercut(const PickRecord& pick, ElementId newLine, Point2 replacedStart, Point2 replacedEnd) {
  const int32_t instanceId = pick.instanceId;

  // The tilted line, which must still be a line of the picked outline, and its neighbours
  // (across the seam of a closed outline).
  FigureRecord line{};
  Side prev;
  Side next;
  const SegmentId segment = OrvElmGetSegment(newLine);
  if (segment == -1 || segment != pick.segmentId || !ReadOwnRecord(instanceId, newLine, &line) || line.kind != kKindLine ||
      !PrevElementWrapped(newLine, segment, &prev.id) || !ReadOwnRecord(instanceId, prev.id, &prev.own) ||
      !NextElementWrapped(newLine, segment, &next.id) || !ReadOwnRecord(instanceId, next.id, &next.own)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(1)"));
    return false;
  }
  const ElementRef lineRef{instanceId, newLine};
  FigureRecord lineListed{};
  // One listing for every record looked up below: nothing changes until the plan is made.
  ListingSnapshot listing;
  if (!ReadListingSnapshot(lineRef, &listing) || !ThisRecordIn(listing, lineRef, &lineListed) ||
      !PrevRecordIn(listing, lineRef, &prev.listed) || !NextRecordIn(listing, lineRef, &next.listed)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(2)"));
    return false;
  }
  if (!PrevElementWrapped(prev.id, segment, &prev.beyond) || !ReadOwnRecord(instanceId, prev.beyond, &prev.beyondOwn) ||
      !NextElementWrapped(next.id, segment, &next.beyond) || !ReadOwnRecord(instanceId, next.beyond, &next.beyondOwn)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(3)"));
    return false;
  }
  if (!PrevRecordIn(listing, {instanceId, prev.id}, &prev.beyondListed) ||
      !NextRecordIn(listing, {instanceId, next.id}, &next.beyondListed)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(4)"));
    return false;
  }
  LineTypeRecord lineType{};
  LineType2Record lineType2{};
  if (OrvFigGetLineType(pick.elementId, &lineType) == -1) {
    OrvMsgPutErrorMessage(ORV_T("선속성을 참조할 수 없습니다.(21)"));
    return false;
  }
  if (OrvFigGetLineType2(pick.elementId, &lineType2) == -1) {
    OrvMsgPutErrorMessage(ORV_T("선속성을 참조할 수 없습니다.(22)"));
    return false;
  }
  if (OrvSgmGetLayer(pick.segmentId) == -1) {
    OrvMsgPutErrorMessage(ORV_T("레이어를 참조할 수 없습니다.(21)"));
    return false;
  }

  // Every change is worked out before the first one is made, so that a restore that cannot
  // leave a sound outline changes nothing.
  if (SamePoint(replacedStart, replacedEnd)) {
    OrvMsgPutErrorMessage(ORV_T("형상을 복원할 수 없습니다.(30)"));
    return false;
  }
  std::vector<PlannedAmend> changes;
  bool silent = false;
  // The previous side's end goes back to the replaced start, the next side's start to its end.
  if (!PlanSide(instanceId, prev, true, replacedStart, &changes, &silent)) {
    if (!silent) OrvMsgPutErrorMessage(ORV_T("형상을 복원할 수 없습니다.(31)"));
    return false;
  }
  bool refused = !PlanSide(instanceId, next, false, replacedEnd, &changes, &silent);
  // One element to be moved at both of its ends, or the tilted line itself: an outline this
  // small has no corner to give back.
  for (size_t i = 0; !refused && i < changes.size(); ++i) {
    refused = changes[i].element.elementId == newLine;
    for (size_t j = i + 1; !refused && j < changes.size(); ++j) {
      refused = changes[i].element.elementId == changes[j].element.elementId;
    }
  }
  if (refused) {
    if (!silent) OrvMsgPutErrorMessage(ORV_T("형상을 복원할 수 없습니다.(32)"));
    return false;
  }

  FigureRecord restored{};
  restored.kind = kKindLine;
  restored.line.start = replacedStart;
  restored.line.end = replacedEnd;
  changes.push_back({ElementRef{instanceId, newLine}, restored, line, ORV_T("직선요소를 수정할 수 없습니다.")});

  // The outline stays closed throughout: when the host refuses an amend, the elements amended
  // before it get their old records back, so that it is never left broken between two of them.
  return AmendInTurn(changes);
}

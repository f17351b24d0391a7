/*
 * Checks a planned relief against the outline as it will stand after the change, without touching
 * the drawing. Each check takes the outline's records, drops those being replaced, moves the
 * neighbours' ends to the new relief and hands both lists to ReliefKeepsClear. The planned records
 * and the rest must follow each other round the outline, so the order in which the rest is put
 * together matters.
 */
#include "shapes/relief_clearance.h"

#include "geometry/outline_simplicity.h"
#include "geometry/plane.h"
#include "geometry/relief_plan.h"
#include "geometry/segment_listing.h"
#include "host/orv_lib.h"

const OrvChar* const kReliefCrossesOutline = ORV_T("릴리프가 윤곽선과 교차합니다.");

namespace {

// Compares ends in running order only, so a reversed record does not match, and kind or arc center
// is not looked at.
bool SameEnds(const FigureRecord& a, const FigureRecord& b) {
  return SamePoint(RecordStart(a), RecordStart(b)) && SamePoint(RecordEnd(a), RecordEnd(b));
}

}  // namespace

bool ReliefKeepsClear(const std::vector<FigureRecord>& planned, const std::vector<FigureRecord>& rest) {
  if (PlannedRecordsKeepClear(planned, rest, {})) return true;
  OrvMsgPutErrorMessage(kReliefCrossesOutline);
  return false;
}

bool CornerReliefKeepsClear(const CornerFrame& frame, Point2 cut, const std::vector<FigureRecord>& planned,
                            const Point2* neighbourEnd) {
  const int index = ListingIndexOf(frame.records, frame.count, frame.line);
  if (index < 0) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다."));
    return false;
  }
  FigureRecord kept{};
  kept.kind = kKindLine;
  kept.line.start = frame.atStart ? cut : frame.S;
  kept.line.end = frame.atStart ? frame.E : cut;
  std::vector<FigureRecord> rest = RestWithout(frame.records, frame.count, index);
  if (neighbourEnd && !rest.empty()) {
    if (frame.atStart) {
      SetRecordEnd(&rest.back(), *neighbourEnd);
    } else {
      SetRecordStart(&rest.front(), *neighbourEnd);
    }
  }
  // The kept piece follows the relief at the start of the line and precedes it at the end. For a
  // line from (0,0) to (10,0) cut 2 from its start, the rest begins with (2,0) to (10,0) and
  // finishes with the neighbour that runs into the corner.
  rest.insert(frame.atStart ? rest.begin() : rest.end(), kept);
  return ReliefKeepsClear(planned, rest);
}

bool ReshapedReliefKeepsClear(SegmentRef outline, const std::vector<FigureRecord>& current,
                              const std::vector<FigureRecord>& reshaped,
                              const std::vector<std::pair<FigureRecord, FigureRecord>>& moved) {
  std::vector<FigureRecord> records;
  const int count = ReadSegmentListing(outline, &records);
  const int length = static_cast<int>(current.size());
  // Only the first current record is looked up; the others are taken to follow it directly. An
  // outline with nothing beyond them is refused, as there would be no rest to check.
  const int first = current.empty() || count <= length ? -1 : ListingIndexOf(records, count, current.front());
  if (first < 0) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다."));
    return false;
  }
  std::vector<FigureRecord> rest = ListingRun(records, count, first + length, count - length);
  for (FigureRecord& r : rest) {
    for (const auto& [before, after] : moved) {
      if (SameEnds(r, before)) r = after;
    }
  }
  return ReliefKeepsClear(reshaped, rest);
}

bool ReshapedArcKeepsClear(const ShapeMemory& memory, const FigureRecord& newArc) {
  const SegmentRef outline{memory.shapeRef.instanceId, OrvElmGetSegment(memory.shapeRef.elementId)};
  std::vector<FigureRecord> records;
  const int count = ReadSegmentListing(outline, &records);
  const FigureArc& old = memory.shapeRecord.arc;
  int index = -1;
  // The arc is found by center and radius because an end corner trims its ends in the listing,
  // while the stored record has them untrimmed.
  for (int i = 0; i < count && index < 0; ++i) {
    const FigureRecord& r = records[static_cast<size_t>(i)];
    if (r.kind == kKindArc && SamePoint(r.arc.center, old.center) && NearlyEqual(r.arc.radius, old.radius)) index = i;
  }
  // Arc and end corner take up to two records, so three are needed for the rest to have a front
  // and a back.
  if (index < 0 || count < 3) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다."));
    return false;
  }
  // The end corner goes with the arc and comes back at the new junction.
  int first = index;
  int length = 1;
  if (memory.cornerId != -1) {
    if (records[static_cast<size_t>((index + 1) % count)].kind == kKindRoundCorner) {
      length = 2;
    } else if (records[static_cast<size_t>((index + count - 1) % count)].kind == kKindRoundCorner) {
      // This can be -1 when the arc is record 0 and its corner the last one. Only first + length
      // is used: with 6 records the rest then starts at 1 and takes 4, leaving out records 5 and
      // 0.
      first = index - 1;
      length = 2;
    }
  }
  std::vector<FigureRecord> rest = ListingRun(records, count, first + length, count - length);
  // Both neighbours are drawn out to the new arc's ends, so the check sees a sharp junction
  // without the end corner.
  SetRecordStart(&rest.front(), RecordEnd(newArc));
  SetRecordEnd(&rest.back(), RecordStart(newArc));
  return ReliefKeepsClear({newArc}, rest);
}

#include "shapes/relief_clearance.h"

#include "geometry/outline_simplicity.h"
#include "geometry/plane.h"
#include "geometry/relief_plan.h"
#include "geometry/segment_listing.h"
#include "host/orv_lib.h"

const OrvChar* const kReliefCrossesOutline = ORV_T("릴리프가 윤곽선과 교차합니다.");

namespace {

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
  rest.insert(frame.atStart ? rest.begin() : rest.end(), kept);
  return ReliefKeepsClear(planned, rest);
}

bool ReshapedReliefKeepsClear(SegmentRef outline, const std::vector<FigureRecord>& current,
                              const std::vector<FigureRecord>& reshaped,
                              const std::vector<std::pair<FigureRecord, FigureRecord>>& moved) {
  std::vector<FigureRecord> records;
  const int count = ReadSegmentListing(outline, &records);
  const int length = static_cast<int>(current.size());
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

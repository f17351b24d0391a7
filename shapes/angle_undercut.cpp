#include "shapes/angle_undercut.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "annotate/shape_marking.h"
#include "geometry/navigation.h"
#include "geometry/relief_plan.h"
#include "geometry/segment_listing.h"
#include "host/orv_lib.h"
#include "shapes/angle_candidates.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_clearance.h"

namespace {

const AngleReadMessages kReadMessages{
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(1)"),
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(2)"),
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(3)"),
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(4)"),
};
const OrvChar* const kNotALine = ORV_T("직선요소를 선택하셔야 합니다.");
const OrvChar* const kElementInfo = ORV_T("형상의 요소정보를 확인할 수 없습니다.");
const OrvChar* const kChamferNotDeleted = ORV_T("모따기요소를 삭제할 수 없습니다.");
const OrvChar* const kCornerNotChanged = ORV_T("코너요소를 원호로 바꿀수 없습니다.");

// The preview's error line for a candidate that cannot be built, by the corner's case.
struct CandidateMessages {
  bool movingStart;
  bool tangent;
  bool plus;
  const OrvChar* neighbourMisses;
  const OrvChar* noLine;
  const OrvChar* beyondMisses;
};

// Rows: M = S, tangent pivot, + tilt; then the three failures in the order of the fields.
const CandidateMessages kCandidateMessages[] = {
    {true, false, true,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(12)"),
     ORV_T("이전 요소는 직선이어야 합니다.(13)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(14)")},
    {true, false, false,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(15)"),
     ORV_T("이전 요소는 직선이어야 합니다.(16)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(17)")},
    {true, true, true,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(6)"),
     ORV_T("이전 요소는 직선이어야 합니다.(7)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(8)")},
    {true, true, false,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(9)"),
     ORV_T("이전 요소는 직선이어야 합니다.(10)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(11)")},
    {false, false, true,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(25)"),
     ORV_T("이전 요소는 직선이어야 합니다.(26)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(27)")},
    {false, false, false,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(27)"),
     ORV_T("이전 요소는 직선이어야 합니다.(28)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(29)")},
    {false, true, true,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(19)"),
     ORV_T("이전 요소는 직선이어야 합니다.(20)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(21)")},
    {false, true, false,
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(22)"),
     ORV_T("이전 요소는 직선이어야 합니다.(23)"),
     ORV_T("직선과 직선의 교점을 찾을 수 없습니다.(24)")},
};

const OrvChar* CandidateMessage(const AngleCorner& corner, bool plus, CandidateFailure failure) {
  if (failure == CandidateFailure::NoTangent) {
    return corner.movingStart ? ORV_T("원호와 직선의 접점을 찾을 수 없습니다.(5)")
                              : ORV_T("원호와 직선의 접점을 찾을 수 없습니다.(18)");
  }
  const bool tangent = HasTangentPivot(corner);
  for (const CandidateMessages& m : kCandidateMessages) {
    if (m.movingStart != corner.movingStart || m.tangent != tangent || m.plus != plus) continue;
    switch (failure) {
      case CandidateFailure::NeighbourMisses:
        return m.neighbourMisses;
      case CandidateFailure::NoLine:
        return m.noLine;
      default:
        return m.beyondMisses;
    }
  }
  return kCandidateMessages[0].neighbourMisses;  // every case has its row
}

bool CandidateOrMessage(const AngleCorner& corner, double angle, bool plus, AngleCandidate* candidate) {
  const CandidateFailure failure = ComputeAngleCandidate(corner, plus ? angle : -angle, candidate);
  if (failure == CandidateFailure::None) return true;
  OrvMsgPutErrorMessage(CandidateMessage(corner, plus, failure));
  return false;
}

// The preview lines' style: the host's values 5 and 254, then zeros.
LineType2Record PreviewLineType() {
  LineType2Record style{};
  const int32_t values[2] = {5, 254};
  std::memcpy(style.bytes, values, sizeof values);
  return style;
}

// The side the tilted line ends on, past a corner element at M: a line, and not one of the
// picked line's own neighbours on a short outline.
bool EndsOnALine(const AngleCorner& c, bool cornerAtM) {
  if (!cornerAtM) return MovingNeighbour(c).kind == kKindLine;
  const ElementId beyond = BeyondMovingId(c);
  return BeyondMoving(c).kind == kKindLine && beyond != c.pick.elementId && beyond != PivotNeighbourId(c);
}

// The tilted line against the rest of the outline as it will stand: the moving side (past a
// corner element at M, which goes) ends at the far point, a tangent pivot arc at the pivot.
bool TiltedLineKeepsClear(const AngleCorner& c, const AngleCandidate& chosen, bool cornerAtM, bool tangent) {
  std::vector<FigureRecord> records;
  const int count = ReadSegmentListing(SegmentRef{c.instanceId, c.segment}, &records);
  const int index = count < 0 ? -1 : ListingIndexOf(records, count, c.lineListed);
  if (index < 0) {
    OrvMsgPutErrorMessage(kElementInfo);
    return false;
  }
  std::vector<FigureRecord> rest = RestWithout(records, count, index);
  if (cornerAtM && rest.size() > 1) {
    if (c.movingStart) {
      rest.pop_back();
    } else {
      rest.erase(rest.begin());
    }
  }
  // The stretched side and a trimmed pivot arc are judged with the line: they change too.
  const size_t changed = tangent ? 2 : 1;
  if (rest.size() <= changed) return ReliefKeepsClear({chosen.line}, rest);
  std::vector<FigureRecord> planned;
  if (c.movingStart) {
    planned = {WithEnd(rest.back(), chosen.far), chosen.line};
    if (tangent) planned.push_back(WithStart(rest.front(), chosen.pivot));
    rest.pop_back();
    if (tangent) rest.erase(rest.begin());
  } else {
    if (tangent) planned.push_back(WithEnd(rest.back(), chosen.pivot));
    planned.push_back(chosen.line);
    planned.push_back(WithStart(rest.front(), chosen.far));
    rest.erase(rest.begin());
    if (tangent) rest.pop_back();
  }
  return ReliefKeepsClear(planned, rest);
}

bool Fail(const OrvChar* message) {
  OrvMsgPutErrorMessage(message);
  return false;
}

}  // namespace

void DeleteAnglePreview(AnglePreviewState& preview) {
  std::vector<SegmentId>& segments = preview.previewSegments;
  for (const SegmentId segment : segments) OrvSgmDeleteSegment(segment);
  segments.clear();
}

bool PreviewAngleUndercut(const PickRecord& pick, double angle, AnglePreviewState& preview) {
  DeleteAnglePreview(preview);
  AngleCorner corner;
  if (!ReadAngleCorner(pick, kReadMessages, kNotALine, &corner)) return false;

  AngleCandidate candidate;
  if (!CandidateOrMessage(corner, angle, true, &candidate)) return false;
  preview.previewLinePlus = candidate.line;
  if (!CandidateOrMessage(corner, angle, false, &candidate)) return false;
  preview.previewLineMinus = candidate.line;

  const LineType2Record style = PreviewLineType();
  for (const FigureRecord* line : {&preview.previewLinePlus, &preview.previewLineMinus}) {
    const SegmentId segment = OrvSgmCreateSegment(kSegmentFigure, 1);
    if (segment == -1) continue;
    OrvFigSetLineType2(OrvFigCreateFigure(segment, line), &style);
    preview.previewSegments.push_back(segment);
  }
  return true;
}

bool FinishAngleUndercut(const PickRecord& pick, double angle, Point2 directionPoint) {
  AngleCorner c;
  if (!ReadAngleCorner(pick, kReadMessages, kNotALine, &c)) return false;
  LineTypeRecord lineType{};
  if (OrvFigGetLineType(pick.elementId, &lineType) == -1) return Fail(ORV_T("선속성을 참조할 수 없습니다.(21)"));
  LineType2Record lineType2{};
  if (OrvFigGetLineType2(pick.elementId, &lineType2) == -1) return Fail(ORV_T("선속성을 참조할 수 없습니다.(22)"));
  const int32_t layer = OrvSgmGetLayer(c.segment);
  if (layer == -1) return Fail(ORV_T("레이어를 참조할 수 없습니다.(21)"));
  const Point2 S = c.S;
  const Point2 E = c.E;
  const int32_t instance = c.instanceId;

  // The tilted line must end on a line that neighbours the picked one once a corner element at
  // M is gone. Stretching the line beyond an arc to it would take the arc away for good: taking
  // the undercut out again only pulls the two neighbours back to S and E.
  const int32_t movingKind = MovingNeighbour(c).kind;
  const bool cornerAtM = movingKind == kKindRoundCorner || movingKind == kKindChamfer;
  if (!EndsOnALine(c, cornerAtM)) return Fail(ORV_T("이전 요소는 직선이어야 합니다."));

  // A chamfer at a point pivot goes and comes back with its setback on the tilted line; one
  // with two different setbacks comes back with 0, which a host may refuse.
  const bool tangent = HasTangentPivot(c);
  const bool roundAtPivot = tangent && PivotNeighbour(c).kind == kKindRoundCorner;
  const bool chamferAtPivot = !tangent && PivotNeighbour(c).kind == kKindChamfer;
  const ElementId beyondChamfer = BeyondPivotId(c);
  double setback = 0.0;
  if (chamferAtPivot && !ChamferSetback(ElementRef{instance, PivotNeighbourId(c)}, PivotNeighbour(c), &setback)) {
    setback = 0.0;
  }

  // The side at M must be the picked line's own neighbour: a neighbour read wrongly (a refused
  // lookup) would be stretched across the outline.
  if (!cornerAtM) {
    const FigureRecord& moving = MovingNeighbour(c);
    if (!SamePoint(c.movingStart ? RecordEnd(moving) : RecordStart(moving), c.M)) return Fail(kElementInfo);
  }
  // Everything that can be judged before the first change is: the candidates, and the tilted
  // line against the rest of the outline.
  {
    AngleCandidate plus;
    AngleCandidate minus;
    if (!CandidateOrMessage(c, angle, true, &plus) || !CandidateOrMessage(c, angle, false, &minus)) return false;
    const bool takePlus = Distance(Middle(minus.line), directionPoint) > Distance(Middle(plus.line), directionPoint);
    if (!(chamferAtPivot || TiltedLineKeepsClear(c, takePlus ? plus : minus, cornerAtM, tangent))) return false;
  }

  // A corner element at M goes for good: the tilted line meets the side beyond it directly.
  if (cornerAtM) {
    if (OrvElmDeleteElement(MovingNeighbourId(c)) == -1) return Fail(kChamferNotDeleted);
    const OrvChar* again = tangent && c.movingStart ? kElementInfo : ORV_T("형상의 요소정보를 확인할 수 없습니다.(3)");
    if (!ReadAngleCorner(pick, AngleReadMessages{again, again, again, again}, kNotALine, &c)) return false;
  }

  // The preview has reported the cases without candidates; once a corner at M has gone, though,
  // the outline is open, and the user hears why it stays so.
  AngleCandidate plus;
  AngleCandidate minus;
  if (cornerAtM) {
    if (!CandidateOrMessage(c, angle, true, &plus) || !CandidateOrMessage(c, angle, false, &minus)) return false;
  } else if (ComputeAngleCandidate(c, angle, &plus) != CandidateFailure::None ||
             ComputeAngleCandidate(c, -angle, &minus) != CandidateFailure::None) {
    return false;
  }
  // A direction point as far from both middles takes the one tilted by minus the angle.
  const bool takePlus = Distance(Middle(minus.line), directionPoint) > Distance(Middle(plus.line), directionPoint);
  const AngleCandidate& chosen = takePlus ? plus : minus;

  ElementId pivotId = PivotNeighbourId(c);
  if (chamferAtPivot && OrvElmDeleteElement(pivotId) == -1) return Fail(kChamferNotDeleted);
  if (roundAtPivot) {
    pivotId = OrvFigChangeCorner(pivotId);
    if (pivotId == -1) return Fail(kCornerNotChanged);
    FigureRecord own{};
    FigureRecord listed{};
    const ElementRef arcRef{instance, pivotId};
    const bool listedRead = c.movingStart ? GetNextFigureRecord(c.pick, &listed) : GetPrevFigureRecord(c.pick, &listed);
    if (OrvFigGetFigure(&arcRef, &own) == -1 || !listedRead) return Fail(kElementInfo);
  }
  if (OrvElmDeleteElement(c.pick.elementId) == -1) return Fail(ORV_T("직선요소를 삭제할 수 없습니다."));

  // Only the end at M moves (where the side before the line ends, or the side after it starts),
  // so that a corner element at the far end of that side keeps what it is derived from.
  if (!AmendElementEnd(ElementRef{instance, MovingNeighbourId(c)}, c.movingStart, chosen.far)) {
    return Fail(ORV_T("직선요소를 수정할 수 없습니다."));
  }
  // The pivot arc now begins (V = E) or ends (V = S) where the tilted line touches it.
  if (tangent && !AmendElementEnd(ElementRef{instance, pivotId}, !c.movingStart, chosen.pivot)) {
    return Fail(ORV_T("원호요소를 수정할 수 없습니다."));
  }

  const SegmentId newSegment = OrvSgmCreateSegment(kSegmentFigure, 0);
  const ElementId newLine =
      CreateReliefElement(newSegment, chosen.line, lineType2, ORV_T("요소를 작성할 수 없습니다."));
  if (newLine == -1) return false;
  if (OrvSgmChangeLayer(newSegment, layer) == -1) return Fail(ORV_T("레이어를 변경할 수 없습니다."));
  const SegmentId joined = OrvFigConcat(c.segment, newSegment);
  if (joined == -1) return Fail(ORV_T("도형을 결합할 수 없습니다."));
  if (OrvFigSetClosed(joined, 1) == -1) return Fail(ORV_T("도형을 폐도형화할 수 없습니다."));

  if (chamferAtPivot) OrvFigAddCorner(newLine, beyondChamfer, 1, setback);
  if (roundAtPivot && OrvFigChangeCorner(pivotId) == -1) return Fail(kCornerNotChanged);

  MarkAngleUndercut(joined, newLine, angle, S, E);
  return true;
}

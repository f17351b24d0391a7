// Pattern C at a corner: the stretch of length B of the picked line next to the corner vertex
// V is replaced by three lines, a leg of length A square to the line, a line parallel to it
// of length B and a second leg back to the line. With G = V + B u the point B along the line,
// F1, F2 = (V, G) at the start of the line and (G, V) at its end, and n the normal towards the
// relief, the notch runs F1 -> F1 + A n -> F2 + A n -> F2.
#include "shapes/square_pattern.h"

#include <cmath>
#include <initializer_list>

#include "annotate/shape_marking.h"
#include "annotate/temporary_dimensions.h"
#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "shapes/corner_frame.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_clearance.h"
#include "shapes/relief_bookkeeping.h"

namespace {

const CornerReadMessages kSquareCornerMessages{
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(1)"), ORV_T("형상의 요소정보를 확인할 수 없습니다.(2)"),
    ORV_T("직선요소를 선택하셔야 합니다."),           ORV_T("선속성을 참조할 수 없습니다."),
    ORV_T("선속성을 참조할 수 없습니다."),            ORV_T("레이어를 참조할 수 없습니다."),
};

const OrvChar* const kLegNotCreated = ORV_T("요소를 작성할 수 없습니다.(31)");

FigureRecord LineRecord(Point2 from, Point2 to) {
  FigureRecord record{};
  record.kind = kKindLine;
  record.line.start = from;
  record.line.end = to;
  return record;
}

// Inserts the record before the element in its segment, with the picked line's second line type.
ElementId InsertReliefElement(ElementId before, const FigureRecord& record, const LineType2Record& lineType2,
                              const OrvChar* failureMessage) {
  const ElementId inserted = OrvFigInsertFigure(before, &record);
  if (inserted == -1) {
    OrvMsgPutErrorMessage(failureMessage);
    return -1;
  }
  OrvFigSetLineType2(inserted, &lineType2);
  return inserted;
}

// A length dimension of the notch in a dimension segment of its own, attached to one of its lines.
bool DimensionAlong(Point2 from, Point2 to, double offset, ElementId* id, ElementRef attachedTo) {
  const SegmentId dimSegment = OrvSgmCreateSegment(kSegmentDimension, 0);
  if (dimSegment == -1) return false;
  return CreateLengthDimension(from, to, offset, id, attachedTo.instanceId, attachedTo.elementId, attachedTo.instanceId,
                               attachedTo.elementId, dimSegment);
}

bool CreateSquareRelief(ReliefRun& run, bool overcut) {
  ForgetCreatedShape(run.shapeMemory);
  const PickRecord pick = run.pick;
  const int32_t instanceId = pick.instanceId;
  CornerFrame frame;
  if (!ReadCorner(pick.point, pick.elementId, pick.segmentId, instanceId, kSquareCornerMessages, &frame)) return false;

  const double A = run.parameters.protrude;
  const double B = run.parameters.width;
  // A width as long as the line (within the tolerance) would leave no rest of it.
  if (B > frame.length - kEpsilon) {
    OrvMsgPutErrorMessage(ORV_T("오버컷폭이 너무 큽니다."));
    return false;
  }
  // A zero depth or width gives zero-length lines that the host refuses only after the outline
  // has been opened; a negative one folds the notch back over the outline. Refused while the
  // drawing is still whole.
  if (!(A > 0.0) || !(B > 0.0)) {
    OrvMsgPutErrorMessage(kLegNotCreated);
    return false;
  }
  PlaceCorner(&frame);
  const ReliefSide side = ChooseSide(frame, overcut);

  const Point2 G = Along(frame.V, B, frame.u);
  const Point2 F1 = frame.atStart ? frame.V : G;
  const Point2 F2 = frame.atStart ? G : frame.V;
  const Point2 H1 = Along(F1, A, side.n);
  const Point2 H2 = Along(F2, A, side.n);
  const FigureRecord leg1 = LineRecord(F1, H1);
  const FigureRecord parallel = LineRecord(H1, H2);
  const FigureRecord leg2 = LineRecord(H2, F2);
  // A depth so large that its points lose the width (1e308, say) gives lines the host refuses
  // only once the outline is open; refused while it is whole.
  for (const FigureRecord* line : {&leg1, &parallel, &leg2}) {
    const Point2 a = line->line.start;
    const Point2 b = line->line.end;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) || SamePoint(a, b)) {
      OrvMsgPutErrorMessage(kLegNotCreated);
      return false;
    }
  }

  // The notch against the rest of the outline: at a convex corner an undercut's first leg
  // would run back along the neighbour, and a deep one cut through the part.
  if (!CornerReliefKeepsClear(frame, G, {leg1, parallel, leg2})) return false;

  if (!ReleaseCornerAtVertex(frame)) return false;
  if (!VertexNeighbourReadable(frame)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(34)"));
    return false;
  }
  if (!DivideOutlineAt(frame.seg, G, frame.atStart)) return false;
  OpenEnds ends{};
  if (!RemovePieceAt(frame.segment, instanceId, F1, &ends)) return false;

  // Built from its end: each line goes in before the one that follows it in the outline.
  const SegmentId newSegment = OrvSgmCreateSegment(kSegmentFigure, 0);
  const ElementId last = CreateReliefElement(newSegment, leg2, frame.lineType2, kLegNotCreated);
  if (last == -1) return false;
  const ElementId middle =
      InsertReliefElement(last, parallel, frame.lineType2, ORV_T("요소를 삽입할 수 없습니다.(31)"));
  if (middle == -1) return false;
  const ElementId first = InsertReliefElement(middle, leg1, frame.lineType2, ORV_T("요소를 삽입할 수 없습니다.(32)"));
  if (first == -1) return false;
  if (!JoinAndClose(frame.segment, newSegment, frame.layer, ORV_T("도형을 결합할 수 없습니다.(19)"))) return false;

  ShapeMemory& memory = run.shapeMemory;
  memory.beforeRef = ElementRef{instanceId, ends.tail};
  memory.shapeRef = ElementRef{instanceId, first};
  memory.shape2Ref = ElementRef{instanceId, middle};
  memory.shape3Ref = ElementRef{instanceId, last};
  memory.afterRef = ElementRef{instanceId, ends.head};
  memory.beforeRecord = ends.tailRecord;
  memory.shapeRecord = leg1;
  memory.shape2Record = parallel;
  memory.shape3Record = leg2;
  memory.afterRecord = ends.headRecord;

  // A on the first leg, B on the parallel line; the notch has no end corner and so no C.
  if (!DimensionAlong(F1, H1, side.offset, &DimensionOf(run.dimensions, kParamProtrude), memory.shapeRef) ||
      !DimensionAlong(H1, H2, side.offset, &DimensionOf(run.dimensions, kParamWidth), memory.shape2Ref)) {
    return false;
  }
  MarkShape(OrvElmGetSegment(first), memory);
  return true;
}

}  // namespace

bool CreateSquareOvercut(ReliefRun& run) { return CreateSquareRelief(run, true); }

bool CreateSquareUndercut(ReliefRun& run) { return CreateSquareRelief(run, false); }

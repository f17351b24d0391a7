// Pattern A rebuilt for a typed A, B or C, from ShapeMemory alone. For A or B the arc keeps
// its end at the corner vertex and gets a new far point X on the remaining piece of the picked
// line; that piece's shared end moves to X. For C only the end corner at X is replaced.
#include <cmath>

#include "annotate/shape_marking.h"
#include "annotate/temporary_dimensions.h"
#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "shapes/arc_pattern.h"
#include "shapes/corner_frame.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_bookkeeping.h"
#include "shapes/relief_clearance.h"

namespace {

const OrvChar* const kNoArc = ORV_T("구성하는 원호를 산출할 수 없습니다.");
const OrvChar* const kNoIntersection = ORV_T("교점을 산출할 수 없습니다.");

// The join's message tells apart the parameter, the side and which end is the corner.
const OrvChar* JoinMessage(bool changedB, bool right, bool cornerFirst) {
  static const OrvChar* const kMessages[] = {
      ORV_T("도형을 결합할 수 없습니다.(2)"), ORV_T("도형을 결합할 수 없습니다.(3)"),
      ORV_T("도형을 결합할 수 없습니다.(4)"), ORV_T("도형을 결합할 수 없습니다.(5)"),
      ORV_T("도형을 결합할 수 없습니다.(6)"), ORV_T("도형을 결합할 수 없습니다.(7)"),
      ORV_T("도형을 결합할 수 없습니다.(8)"), ORV_T("도형을 결합할 수 없습니다.(9)"),
  };
  return kMessages[(changedB ? 4 : 0) + (right ? 0 : 2) + (cornerFirst ? 0 : 1)];
}

}  // namespace

bool ChangeArcValue(ReliefRun& run, double value) {
  ShapeMemory& memory = run.shapeMemory;
  const ReliefParameters& parameters = run.parameters;

  LineType2Record lineType2{};
  if (OrvFigGetLineType2(memory.shapeRef.elementId, &lineType2) == -1) {
    OrvMsgPutErrorMessage(ORV_T("선속성을 참조할 수 없습니다."));
    return false;
  }
  const int32_t layer = OrvSgmGetLayer(OrvElmGetSegment(memory.shapeRef.elementId));
  if (layer == -1) {
    OrvMsgPutErrorMessage(ORV_T("레이어를 참조할 수 없습니다."));
    return false;
  }
  if (run.pickedParam == kParamCornerR) {
    return ChangeEndCorner(run, value, memory.atStart ? ORV_T("요소를 삭제할 수 없습니다.(11)")
                                                        : ORV_T("요소를 삭제할 수 없습니다.(21)"));
  }
  if (run.pickedParam != kParamProtrude && run.pickedParam != kParamWidth) return false;
  const bool changedB = run.pickedParam == kParamWidth;

  const Point2 F1 = memory.shapeRecord.arc.start;
  const Point2 F2 = memory.shapeRecord.arc.end;
  const int32_t direction = memory.shapeRecord.arc.direction;
  const double theta = DirectionAngle(F1, F2);
  const ReliefSide side = SideFor(direction != kArcCounterClockwise, theta);
  const double a = changedB ? parameters.protrude : value;
  const double r = changedB ? value : parameters.width;
  // The after element running on in the arc's direction is the rest of the picked line: the
  // corner vertex is then F1, else F2.
  const FigureRecord& after = memory.afterRecord;
  const bool cornerFirst = SameDirection(DirectionAngle(after.line.start, after.line.end), theta);
  const Point2 corner = cornerFirst ? F1 : F2;
  const Point2 farEnd = cornerFirst ? F2 : F1;

  if (!(a > 0.0)) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  FigureRecord parallel{};
  parallel.kind = kKindLine;
  parallel.line.start = Along(F1, a, side.n);
  parallel.line.end = Along(F2, a, side.n);
  const FigureRecord& remaining = cornerFirst ? memory.afterRecord : memory.beforeRecord;
  ArcCircle circle{};
  if (!FindArcCircle(r, corner, parallel, remaining, direction, cornerFirst, &circle)) return false;
  const Point2 K = circle.K;
  const Point2 X = circle.X;
  // X must stay inside the remaining piece: past its far end the piece would turn back over
  // itself, and at the corner there is no arc left.
  const Point2 inward{farEnd.x - corner.x, farEnd.y - corner.y};
  const double length = std::sqrt(Dot(inward, inward));
  const Point2 u{inward.x / length, inward.y / length};
  const Point2 pieceEnd = cornerFirst ? RecordEnd(remaining) : RecordStart(remaining);
  const double reach = Dot(Point2{X.x - corner.x, X.y - corner.y}, u);
  if (!(reach > kEpsilon) || reach >= Dot(Point2{pieceEnd.x - corner.x, pieceEnd.y - corner.y}, u) - kEpsilon) {
    OrvMsgPutErrorMessage(kNoIntersection);
    return false;
  }

  FigureRecord reshaped = memory.shapeRecord;
  reshaped.arc.center = K;
  reshaped.arc.radius = r;
  (cornerFirst ? reshaped.arc.end : reshaped.arc.start) = X;
  if (!ReshapedArcKeepsClear(memory, reshaped)) return false;

  const OrvChar* const notDeleted =
      cornerFirst ? ORV_T("요소를 삭제할 수 없습니다.(11)") : ORV_T("요소를 삭제할 수 없습니다.(21)");
  if (!DeleteReliefDimensions(run.dimensions)) {
    OrvMsgPutErrorMessage(notDeleted);
    return false;
  }

  memory.shapeRecord.arc.center = K;
  if (changedB) memory.shapeRecord.arc.radius = r;
  if (cornerFirst) {
    memory.shapeRecord.arc.end = X;
    SetRecordStart(&memory.afterRecord, X);
  } else {
    memory.shapeRecord.arc.start = X;
    SetRecordEnd(&memory.beforeRecord, X);
  }
  const Point2 dimFrom = cornerFirst ? F1 : X;

  RemoveEndCorner(memory);
  if (OrvElmDeleteElement(memory.shapeRef.elementId) == -1) {
    OrvMsgPutErrorMessage(notDeleted);
    return false;
  }
  // Only the end shared with the arc moves; the stored records are the listing, trimmed at a
  // corner element at the piece's far end, and written back whole would cut that corner off.
  const bool moved =
      cornerFirst ? AmendElementEnd(memory.afterRef, false, X) : AmendElementEnd(memory.beforeRef, true, X);
  if (!moved) {
    OrvMsgPutErrorMessage(cornerFirst ? ORV_T("직선요소를 수정할 수 없습니다.(12)")
                                      : ORV_T("직선요소를 수정할 수 없습니다.(22)"));
    return false;
  }

  const SegmentId newSegment = OrvSgmCreateSegment(kSegmentFigure, 0);
  const ElementId arc =
      CreateReliefElement(newSegment, memory.shapeRecord, lineType2,
                          cornerFirst ? ORV_T("요소를 작성할 수 없습니다.(13)") : ORV_T("요소를 작성할 수 없습니다.(23)"));
  if (arc == -1) return false;
  if (!JoinAndClose(OrvElmGetSegment(memory.beforeRef.elementId), newSegment, layer,
                    JoinMessage(changedB, direction == kArcCounterClockwise, cornerFirst))) {
    return false;
  }

  memory.shapeRef.elementId = arc;
  if (parameters.cornerR > 0) memory.cornerId = AddEndCorner(memory, parameters.cornerR);
  return AnnotateAndMarkRelief(run, dimFrom, Along(dimFrom, a, side.n), side.offset);
}

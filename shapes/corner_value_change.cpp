// Pattern B rebuilt for a typed A, B or C, from ShapeMemory alone. For A or B the old vertex V
// is found again where the lines of the two neighbours meet, the relief circle is laid anew
// between the neighbour line G and the parallel, and the two neighbours' shared ends move to
// its new T and X. For C only the end corner at X is replaced.
#include <cmath>

#include "annotate/shape_marking.h"
#include "annotate/temporary_dimensions.h"
#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "shapes/corner_frame.h"
#include "shapes/corner_pattern.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_bookkeeping.h"
#include "shapes/relief_clearance.h"

namespace {

const OrvChar* const kNoArc = ORV_T("구성하는 원호를 산출할 수 없습니다.");
const OrvChar* const kNoIntersection = ORV_T("교점을 산출할 수 없습니다.");

const OrvChar* const kArcNotDeleted = ORV_T("요소를 삭제할 수 없습니다.(11)");

// The join's message tells apart the parameter, the side and which end of the picked line.
const OrvChar* JoinMessage(bool changedB, bool right, bool startCase) {
  static const OrvChar* const kMessages[] = {
      ORV_T("도형을 결합할 수 없습니다.(11)"), ORV_T("도형을 결합할 수 없습니다.(12)"),
      ORV_T("도형을 결합할 수 없습니다.(13)"), ORV_T("도형을 결합할 수 없습니다.(14)"),
      ORV_T("도형을 결합할 수 없습니다.(15)"), ORV_T("도형을 결합할 수 없습니다.(16)"),
      ORV_T("도형을 결합할 수 없습니다.(17)"), ORV_T("도형을 결합할 수 없습니다.(18)"),
  };
  return kMessages[(changedB ? 4 : 0) + (right ? 0 : 2) + (startCase ? 0 : 1)];
}

bool RebuildArc(ReliefRun& run, double value, bool changedB, const LineType2Record& lineType2, int32_t layer) {
  ShapeMemory& memory = run.shapeMemory;
  const ReliefParameters& parameters = run.parameters;
  const int32_t direction = memory.shapeRecord.arc.direction;
  const bool right = direction == kArcCounterClockwise;
  const double protrude = changedB ? parameters.protrude : value;
  const double radius = changedB ? value : parameters.width;

  // The arc continues G tangentially: in the start case G comes first and its end T lies one
  // radius from K square to G, on the relief's side of G's running direction.
  const FigureRecord& before = memory.beforeRecord;
  const FigureArc& old = memory.shapeRecord.arc;
  const double towardsT = DirectionAngle(before.line.start, before.line.end) + (right ? -Pi() / 2 : Pi() / 2);
  const Point2 Q{old.center.x + old.radius * std::cos(towardsT), old.center.y + old.radius * std::sin(towardsT)};
  const bool startCase = SamePoint(Q, before.line.end);
  const FigureRecord& G = startCase ? memory.beforeRecord : memory.afterRecord;
  const FigureRecord& rest = startCase ? memory.afterRecord : memory.beforeRecord;

  IntersectionEntry meeting[2] = {};
  if (OrvAriItsLinLin(0, &memory.beforeRecord, &memory.afterRecord, meeting) < 1) {
    OrvMsgPutErrorMessage(ORV_T("직선의 교점을 산출할 수 없습니다."));
    return false;
  }
  const Point2 V{meeting[0].x, meeting[0].y};

  // With no protrusion the relief would be a plain fillet whose end could no longer be told
  // from G's, and a negative one would bulge to the wrong side.
  if (!(protrude > 0.0)) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  const ReliefSide side = SideFor(!right, DirectionAngle(rest.line.start, rest.line.end));
  FigureRecord parallel{};
  parallel.kind = kKindLine;
  parallel.line.start = Along(rest.line.start, protrude, side.n);
  parallel.line.end = Along(rest.line.end, protrude, side.n);

  CornerCircle circle{};
  if (!FindCornerCircle(radius, G, parallel, rest, V, direction, startCase, &circle)) return false;
  // T must stay short of G's far end and X inside the remaining piece of the picked line.
  const Point2 gFar = startCase ? G.line.start : G.line.end;
  if (!(ReachAlong(gFar, UnitTowards(gFar, V), circle.T) > kEpsilon)) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  const Point2 restFar = startCase ? rest.line.end : rest.line.start;
  const Point2 inward = UnitTowards(V, restFar);
  const double reach = ReachAlong(V, inward, circle.X);
  if (!(reach > kEpsilon) || reach >= ReachAlong(V, inward, restFar) - kEpsilon) {
    OrvMsgPutErrorMessage(kNoIntersection);
    return false;
  }
  const Point2 dimFrom = startCase ? V : circle.X;
  FigureRecord reshaped = memory.shapeRecord;
  reshaped.arc.start = startCase ? circle.T : circle.X;
  reshaped.arc.end = startCase ? circle.X : circle.T;
  reshaped.arc.center = circle.K;
  reshaped.arc.radius = radius;
  if (!ReshapedArcKeepsClear(memory, reshaped)) return false;

  if (!DeleteReliefDimensions(run.dimensions)) {
    OrvMsgPutErrorMessage(kArcNotDeleted);
    return false;
  }

  // From here on the record describes the new relief.
  const Point2 F1 = startCase ? circle.T : circle.X;
  const Point2 F2 = startCase ? circle.X : circle.T;
  memory.shapeRecord.arc.start = F1;
  memory.shapeRecord.arc.end = F2;
  memory.shapeRecord.arc.center = circle.K;
  if (changedB) memory.shapeRecord.arc.radius = value;
  memory.beforeRecord.line.end = F1;
  memory.afterRecord.line.start = F2;

  RemoveEndCorner(memory);
  if (OrvElmDeleteElement(memory.shapeRef.elementId) == -1) {
    OrvMsgPutErrorMessage(kArcNotDeleted);
    return false;
  }
  // Only the ends shared with the arc move; the stored records are the listing, trimmed at a
  // corner element at a neighbour's far end, and written back whole would cut that corner off.
  if (!AmendElementEnd(memory.beforeRef, true, F1)) {
    OrvMsgPutErrorMessage(ORV_T("직선요소를 수정할 수 없습니다.(12)"));
    return false;
  }
  if (!AmendElementEnd(memory.afterRef, false, F2)) {
    OrvMsgPutErrorMessage(ORV_T("직선요소를 수정할 수 없습니다.(13)"));
    return false;
  }

  const SegmentId newSegment = OrvSgmCreateSegment(kSegmentFigure, 0);
  const ElementId arc =
      CreateReliefElement(newSegment, memory.shapeRecord, lineType2, ORV_T("요소를 작성할 수 없습니다.(13)"));
  if (arc == -1) return false;
  if (!JoinAndClose(OrvElmGetSegment(memory.beforeRef.elementId), newSegment, layer,
                    JoinMessage(changedB, right, startCase))) {
    return false;
  }
  memory.shapeRef.elementId = arc;
  if (parameters.cornerR > 0) memory.cornerId = AddEndCorner(memory, parameters.cornerR);
  return AnnotateAndMarkRelief(run, dimFrom, Along(dimFrom, protrude, side.n), side.offset);
}

}  // namespace

bool ChangeCornerValue(ReliefRun& run, double value) {
  const ShapeMemory& memory = run.shapeMemory;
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
  switch (run.pickedParam) {
    case kParamProtrude:
      return RebuildArc(run, value, false, lineType2, layer);
    case kParamWidth:
      return RebuildArc(run, value, true, lineType2, layer);
    case kParamCornerR:
      return ChangeEndCorner(run, value, kArcNotDeleted);
    default:
      return false;
  }
}

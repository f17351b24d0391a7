// Pattern A at a corner: a stretch of the picked line next to the corner vertex V is replaced
// by an arc of radius B through V that bulges A away from the line and comes back to the line
// at X. With the center K at distance B - A from the line on the far side of the bulge (or
// A - B on its side), the half chord is sqrt(B^2 - (B - A)^2) = sqrt(A (2B - A)), so
// |VX| = 2 sqrt(A (2B - A)); there is no such arc when A > 2B.
#include "shapes/arc_pattern.h"

#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "shapes/corner_frame.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_clearance.h"
#include "shapes/relief_bookkeeping.h"

namespace {

const CornerReadMessages kArcCornerMessages{
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(21)"), ORV_T("형상의 요소정보를 확인할 수 없습니다.(22)"),
    ORV_T("직선요소를 선택하셔야 합니다."),            ORV_T("선속성을 참조할 수 없습니다.(21)"),
    ORV_T("선속성을 참조할 수 없습니다.(22)"),          ORV_T("레이어를 참조할 수 없습니다.(21)"),
};

const OrvChar* const kNoArc = ORV_T("구성하는 원호를 산출할 수 없습니다.");
const OrvChar* const kNoIntersection = ORV_T("교점을 산출할 수 없습니다.");

bool CreateArcRelief(ReliefRun& run, bool overcut) {
  ForgetCreatedShape(run.shapeMemory);
  const PickRecord pick = run.pick;
  const int32_t instanceId = pick.instanceId;
  CornerFrame frame;
  if (!ReadCorner(pick.point, pick.elementId, pick.segmentId, instanceId, kArcCornerMessages, &frame)) return false;

  const OrvChar* const tooWide = overcut ? ORV_T("오버컷 폭이 너무 큽니다.") : ORV_T("언더컷 폭이 너무 큽니다.");
  const double B = run.parameters.width;
  if (B >= frame.length) {
    OrvMsgPutErrorMessage(tooWide);
    return false;
  }
  PlaceCorner(&frame);
  const ReliefSide side = ChooseSide(frame, overcut);
  const Point2 V = frame.V;
  const Point2 u = frame.u;

  // A protrusion of 0 or less has no arc on the relief's side.
  const double A = run.parameters.protrude;
  if (!(A > 0.0)) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  // The parallel at distance A over the stretch 2B from V; its middle H picks the circle whose
  // contact lies over the picked line, not beyond the corner.
  const Point2 Q1 = Along(V, A, side.n);
  const Point2 Q2 = Along(Q1, 2 * B, u);
  FigureRecord parallel{};
  parallel.kind = kKindLine;
  parallel.line.start = frame.atStart ? Q1 : Q2;
  parallel.line.end = frame.atStart ? Q2 : Q1;
  ArcCircle circle{};
  if (!FindArcCircle(B, V, parallel, frame.line, side.direction, frame.atStart, &circle)) return false;
  const Point2 K = circle.K;
  const Point2 X = circle.X;
  // The circle only touching the line at V (A = 2B) leaves no chord; a chord as long as the line
  // or longer would reach past its other end, off the line.
  const double chord = Dot(Point2{X.x - V.x, X.y - V.y}, u);
  if (!(chord > kEpsilon)) {
    OrvMsgPutErrorMessage(kNoIntersection);
    return false;
  }
  if (chord >= frame.length - kEpsilon) {
    OrvMsgPutErrorMessage(tooWide);
    return false;
  }

  const Point2 F1 = frame.atStart ? V : X;
  const Point2 F2 = frame.atStart ? X : V;
  FigureRecord shapeArc{};
  shapeArc.kind = kKindArc;
  shapeArc.arc.center = K;
  shapeArc.arc.start = F1;
  shapeArc.arc.end = F2;
  shapeArc.arc.radius = B;
  shapeArc.arc.direction = side.direction;

  // At an acute corner the arc can reach over the other side.
  if (!CornerReliefKeepsClear(frame, X, {shapeArc})) return false;
  if (!ReleaseCornerAtVertex(frame)) return false;
  if (!VertexNeighbourReadable(frame)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(34)"));
    return false;
  }
  if (!DivideOutlineAt(frame.seg, X, frame.atStart)) return false;
  OpenEnds ends{};
  if (!RemovePieceAt(frame.segment, instanceId, F1, &ends)) return false;

  const SegmentId newSegment = OrvSgmCreateSegment(kSegmentFigure, 0);
  const ElementId arc =
      CreateReliefElement(newSegment, shapeArc, frame.lineType2, ORV_T("요소를 작성할 수 없습니다.(31)"));
  if (arc == -1) return false;
  if (!JoinAndClose(frame.segment, newSegment, frame.layer, ORV_T("도형을 결합할 수 없습니다.(1)"))) return false;

  ShapeMemory& memory = run.shapeMemory;
  memory.beforeRef = ElementRef{instanceId, ends.tail};
  memory.shapeRef = ElementRef{instanceId, arc};
  memory.afterRef = ElementRef{instanceId, ends.head};
  memory.beforeRecord = ends.tailRecord;
  memory.shapeRecord = shapeArc;
  memory.afterRecord = ends.headRecord;
  memory.atStart = frame.atStart;

  AddCreatedEndCorner(memory, run.parameters.cornerR);

  return AnnotateAndMarkRelief(run, F1, Along(F1, A, side.n), side.offset);
}

}  // namespace

bool FindArcCircle(double radius, Point2 corner, const FigureRecord& parallel, const FigureRecord& line,
                   int32_t direction, bool cornerFirst, ArcCircle* circle) {
  const Point2 hint = Middle(parallel);
  Point2 K{};
  Point2 T{};
  if (OrvAriTanCirPntLin(radius, &corner, &parallel, &hint, &K, &T) == -1) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  FigureRecord tangentArc{};
  tangentArc.kind = kKindArc;
  tangentArc.arc.center = K;
  tangentArc.arc.radius = radius;
  tangentArc.arc.start = cornerFirst ? corner : T;
  tangentArc.arc.end = cornerFirst ? T : corner;
  tangentArc.arc.direction = direction;
  IntersectionEntry crossings[2] = {};
  const int32_t found = OrvAriItsLinArc(0, &line, &tangentArc, crossings);
  if (found < 1) {
    OrvMsgPutErrorMessage(kNoIntersection);
    return false;
  }
  const Point2 I0{crossings[0].x, crossings[0].y};
  const Point2 I1{crossings[1].x, crossings[1].y};
  *circle = ArcCircle{K, T, SamePoint(I0, corner) ? (found >= 2 ? I1 : corner) : I0};
  return true;
}

bool CreateArcOvercut(ReliefRun& run) { return CreateArcRelief(run, true); }

bool CreateArcUndercut(ReliefRun& run) { return CreateArcRelief(run, false); }

// Pattern B at a corner V between the picked line and its neighbour line G. The relief circle
// of radius B touches G at T and the parallel at distance A at U, so its center K lies B - A
// short of the picked line (A - B beyond it when A > B) and half its chord on the picked line
// is sqrt(B^2 - (B - A)^2) = sqrt(A (2B - A)); there is no cut when A > 2B. The arc runs from T
// through U to the far cut X: G is cut back (or lengthened) to T and the piece V..X goes.
#include "shapes/corner_pattern.h"

#include <cmath>

#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "shapes/corner_frame.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_clearance.h"
#include "shapes/relief_bookkeeping.h"

namespace {

const CornerReadMessages kCornerMessages{
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(21)"),
    ORV_T("형상의 요소정보를 확인할 수 없습니다.(22)"),
    ORV_T("직선요소를 선택하셔야 합니다."),
    ORV_T("선속성을 참조할 수 없습니다.(21)"),
    ORV_T("선속성을 참조할 수 없습니다.(22)"),
    ORV_T("레이어를 참조할 수 없습니다.(21)"),
};

// One text for the overcut and the undercut.
const OrvChar* const kTooWide = ORV_T("오버컷 폭이 너무 큽니다.");
const OrvChar* const kNoArc = ORV_T("구성하는 원호를 산출할 수 없습니다.");
const OrvChar* const kNoIntersection = ORV_T("교점을 산출할 수 없습니다.");

// A rounded or chamfered corner element becomes the plain arc or line of its shape. A refusal
// is only noticed on the prompt line; the build goes on.
void ReleaseCorner(ElementId element, int32_t kind, const OrvChar* roundMessage, const OrvChar* chamferMessage) {
  if (kind != kKindRoundCorner && kind != kKindChamfer) return;
  if (OrvFigChangeCorner(element) != -1) return;
  OrvMsgPutMessage(kind == kKindRoundCorner ? roundMessage : chamferMessage);
}

// The neighbour at V and the element beyond it, when they are corner elements, become plain
// elements: the neighbour so that it can be cut back, the one beyond so that it no longer hangs
// on the neighbour's end that is about to move. False when the element beyond cannot be read.
bool ReleaseCornersAroundNeighbour(const CornerFrame& f) {
  const bool back = f.atStart;
  auto step = [back](ElementId from, SegmentId segment, ElementId* to) {
    return back ? PrevElementWrapped(from, segment, to) : NextElementWrapped(from, segment, to);
  };
  ElementId neighbour = -1;
  if (step(f.element, f.segment, &neighbour)) {
    ReleaseCorner(
        neighbour, back ? f.prevOwn.kind : f.nextOwn.kind,
        back ? ORV_T("코너를 원호로 변경할 수 없습니다.(11)") : ORV_T("코너를 원호로 변경할 수 없습니다.(21)"),
        back ? ORV_T("모따기요소를 변경할 수 없습니다.(11)") : ORV_T("모따기요소를 변경할 수 없습니다.(21)"));
  }

  const OrvChar* const unreadable =
      back ? ORV_T("형상의 요소정보를 확인할 수 없습니다.(201)") : ORV_T("형상의 요소정보를 확인할 수 없습니다.(202)");
  // The neighbour is looked up again: a change may have given it a new id.
  if (!step(f.element, f.segment, &neighbour)) {
    OrvMsgPutErrorMessage(unreadable);
    return false;
  }
  const SegmentId segment = OrvElmGetSegment(neighbour);
  if (segment == -1 || OrvSgmGetElementCount(segment) < 2) {
    OrvMsgPutErrorMessage(unreadable);
    return false;
  }
  ElementId beyond = -1;
  FigureRecord beyondOwn{};
  if (!ChainNeighbour(neighbour, segment, !back, false, &beyond) || !ReadOwnRecord(f.instanceId, beyond, &beyondOwn)) {
    OrvMsgPutErrorMessage(unreadable);
    return false;
  }
  ReleaseCorner(beyond, beyondOwn.kind,
                back ? ORV_T("코너를 원호로 변경할 수 없습니다.(12)") : ORV_T("코너를 원호로 변경할 수 없습니다.(22)"),
                back ? ORV_T("모따기요소를 변경할 수 없습니다.(12)") : ORV_T("모따기요소를 변경할 수 없습니다.(22)"));
  return true;
}

bool CreateCornerRelief(ReliefRun& run, bool overcut) {
  ForgetCreatedShape(run.shapeMemory);
  const PickRecord pick = run.pick;
  const int32_t instanceId = pick.instanceId;
  CornerFrame frame;
  if (!ReadCorner(pick.point, pick.elementId, pick.segmentId, instanceId, kCornerMessages, &frame)) return false;

  const double B = run.parameters.width;
  if (B >= frame.length) {
    OrvMsgPutErrorMessage(kTooWide);
    return false;
  }
  PlaceCorner(&frame);
  const ReliefSide side = ChooseSide(frame, overcut);
  const bool atStart = frame.atStart;

  const FigureRecord& G = atStart ? frame.prevLine : frame.nextLine;
  if (G.kind != kKindLine) {
    OrvMsgPutErrorMessage(ORV_T("라인요소사이에서만 작성할 수 있습니다."));
    return false;
  }
  // With no protrusion the parallel is the picked line itself (or lies on the other side of
  // it), and the arc would not bulge to the relief's side.
  const double A = run.parameters.protrude;
  if (!(A > 0.0)) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  FigureRecord parallel{};
  parallel.kind = kKindLine;
  parallel.line.start = Along(frame.S, A, side.n);
  parallel.line.end = Along(frame.E, A, side.n);

  const Point2 gCorner = atStart ? G.line.end : G.line.start;
  const Point2 gFar = atStart ? G.line.start : G.line.end;
  CornerCircle circle{};
  if (!FindCornerCircle(B, G, parallel, frame.line, gCorner, side.direction, atStart, &circle)) return false;
  const Point2 T = circle.T;
  const Point2 X = circle.X;
  // Both ends of the relief must stay on their lines: T short of G's far end (else G would be
  // cut back past itself and turn round), X inside the picked line (a cut beyond its far end
  // would divide some other element of the outline, or none).
  if (!(ReachAlong(gFar, UnitTowards(gFar, gCorner), T) > kEpsilon)) {
    OrvMsgPutErrorMessage(kTooWide);
    return false;
  }
  const double reach = ReachAlong(frame.V, frame.u, X);
  if (!(reach > kEpsilon)) {
    OrvMsgPutErrorMessage(kNoIntersection);
    return false;
  }
  if (reach >= frame.length - kEpsilon) {
    OrvMsgPutErrorMessage(kTooWide);
    return false;
  }

  const Point2 F1 = atStart ? T : X;
  const Point2 F2 = atStart ? X : T;
  FigureRecord reliefArc{};
  reliefArc.kind = kKindArc;
  reliefArc.arc.center = circle.K;
  reliefArc.arc.start = F1;
  reliefArc.arc.end = F2;
  reliefArc.arc.radius = B;
  reliefArc.arc.direction = side.direction;

  if (!CornerReliefKeepsClear(frame, X, {reliefArc}, &T)) return false;
  if (!ReleaseCornersAroundNeighbour(frame)) return false;
  if (!DivideOutlineAt(frame.seg, X, atStart)) return false;
  OpenEnds ends{};
  if (!RemovePieceAt(frame.segment, instanceId, frame.V, &ends)) return false;
  // G now ends the open outline on the corner's side. Only its corner end moves to T: its own
  // record still reaches the vertex of a corner element at its far end, which must keep it.
  const bool moved = atStart ? AmendElementEnd(ElementRef{instanceId, ends.tail}, true, T)
                             : AmendElementEnd(ElementRef{instanceId, ends.head}, false, T);
  if (!moved) {
    OrvMsgPutErrorMessage(ORV_T("직선요소를 수정할 수 없습니다.(35)"));
    return false;
  }
  if (atStart) {
    SetRecordEnd(&ends.tailRecord, T);
  } else {
    SetRecordStart(&ends.headRecord, T);
  }

  const SegmentId newSegment = OrvSgmCreateSegment(kSegmentFigure, 0);
  const ElementId arc =
      CreateReliefElement(newSegment, reliefArc, frame.lineType2, ORV_T("요소를 작성할 수 없습니다.(31)"));
  if (arc == -1) return false;
  if (!JoinAndClose(frame.segment, newSegment, frame.layer, ORV_T("도형을 결합할 수 없습니다.(10)"))) return false;

  ShapeMemory& memory = run.shapeMemory;
  memory.beforeRef = ElementRef{instanceId, ends.tail};
  memory.beforeRecord = ends.tailRecord;
  memory.shapeRef = ElementRef{instanceId, arc};
  memory.shapeRecord = reliefArc;
  memory.afterRef = ElementRef{instanceId, ends.head};
  memory.afterRecord = ends.headRecord;
  memory.atStart = atStart;

  AddCreatedEndCorner(memory, run.parameters.cornerR);

  // Dimension A stands square to the picked line: at the old vertex for a relief at the line's
  // start, at X for one at its end.
  const Point2 dimFrom = atStart ? frame.S : X;
  return AnnotateAndMarkRelief(run, dimFrom, Along(dimFrom, A, side.n), side.offset);
}

}  // namespace

bool FindCornerCircle(double radius, const FigureRecord& neighbour, const FigureRecord& parallel,
                      const FigureRecord& picked, Point2 corner, int32_t direction, bool atStart,
                      CornerCircle* circle) {
  const Point2 neighbourMiddle = Middle(neighbour);
  const Point2 parallelMiddle = Middle(parallel);
  Point2 K{};
  IntersectionEntry contacts[2] = {};
  if (OrvAriTanCir2Lins(radius, &neighbour, &parallel, &neighbourMiddle, &parallelMiddle, &K, contacts) == -1) {
    OrvMsgPutErrorMessage(kNoArc);
    return false;
  }
  const Point2 T{contacts[0].x, contacts[0].y};
  const Point2 U{contacts[1].x, contacts[1].y};

  // Only the probe's circle counts for the cut; the host reads it from the arc fields.
  FigureRecord probe{};
  probe.arc.center = K;
  probe.arc.start = atStart ? T : U;
  probe.arc.end = atStart ? U : T;
  probe.arc.radius = radius;
  probe.arc.direction = direction;
  IntersectionEntry cuts[2] = {};
  const int32_t found = OrvAriItsLinArc(0, &picked, &probe, cuts);
  if (found < 1) {
    OrvMsgPutErrorMessage(kNoIntersection);
    return false;
  }
  Point2 X{cuts[0].x, cuts[0].y};
  if (found >= 2) {
    const Point2 second{cuts[1].x, cuts[1].y};
    if (OrvAriLen2Pnts(&corner, &second) > OrvAriLen2Pnts(&corner, &X)) X = second;
  }
  *circle = CornerCircle{K, T, U, X};
  return true;
}

bool CreateCornerOvercut(ReliefRun& run) { return CreateCornerRelief(run, true); }

bool CreateCornerUndercut(ReliefRun& run) { return CreateCornerRelief(run, false); }

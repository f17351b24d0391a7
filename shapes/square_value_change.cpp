// Pattern C reshaped in place for a typed A or B, from ShapeMemory alone: end points of the
// three lines move, for B also the end that the rest of the picked line shares with the notch,
// and the two dimensions get their new measured points. Nothing is deleted or created, so
// every element id, the marking's list and the dimension ids stay valid. A refused amend puts
// the lines amended before it back, and ShapeMemory keeps the notch as it stands.
//
// Names: leg 1 runs F1 -> H1, the parallel line H1 -> H2, leg 2 H2 -> F2; d is the unit
// direction H1 -> H2, m the unit direction F1 -> H1 and w = |H1 H2| the current width.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "annotate/shape_marking.h"
#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "geometry/shape_removal.h"
#include "shapes/outline_edit.h"
#include "shapes/relief_clearance.h"
#include "shapes/square_pattern.h"

namespace {

// The notch's lines as they stand and as reshaped, with the neighbour that moves with them.
bool ReshapedNotchKeepsClear(const ShapeMemory& memory, const ShapeMemory& changed,
                             const std::vector<std::pair<FigureRecord, FigureRecord>>& moved) {
  const SegmentRef outline{memory.shapeRef.instanceId, OrvElmGetSegment(memory.shapeRef.elementId)};
  return ReshapedReliefKeepsClear(outline, {memory.shapeRecord, memory.shape2Record, memory.shape3Record},
                                  {changed.shapeRecord, changed.shape2Record, changed.shape3Record}, moved);
}

double RecordDirection(const FigureRecord& record) { return DirectionAngle(RecordStart(record), RecordEnd(record)); }

// The own record of an element beside the notch with one end moved, the rest as it stands, so
// that a corner element at its far end keeps the geometry it is derived from.
bool MovedEnd(const ElementRef& element, bool startPoint, Point2 point, const OrvChar* failureMessage,
              PlannedAmend* change) {
  FigureRecord own{};
  if (OrvFigGetFigure(&element, &own) == -1) {
    OrvMsgPutErrorMessage(failureMessage);
    return false;
  }
  *change = PlannedAmend{element, startPoint ? WithStart(own, point) : WithEnd(own, point), own, failureMessage};
  return true;
}

void PutPoint(uint8_t* record, size_t offset, Point2 point) {
  std::memcpy(record + offset, &point.x, sizeof point.x);
  std::memcpy(record + offset + sizeof point.x, &point.y, sizeof point.y);
}

// Moves the two measured points of a length dimension; the rest of its record goes back as read.
bool MoveDimension(ElementId dimension, Point2 from, Point2 to, const OrvChar* failureMessage) {
  alignas(8) uint8_t record[kDimensionBufferBytes] = {};
  if (OrvDimGetDimension(dimension, record) == -1) {
    OrvMsgPutErrorMessage(ORV_T("치수요소를 참조할 수 없습니다."));
    return false;
  }
  PutPoint(record, offsetof(LengthDimRecord, p1), from);
  PutPoint(record, offsetof(LengthDimRecord, p2), to);
  if (OrvDimAmendDimension(dimension, record) == -1) {
    OrvMsgPutErrorMessage(failureMessage);
    return false;
  }
  return true;
}

bool MoveDimensionsAndMark(ReliefRun& run, Point2 F1, Point2 H1, Point2 H2) {
  if (!MoveDimension(DimensionOf(run.dimensions, kParamProtrude), F1, H1, ORV_T("치수요소를 수정할 수 없습니다.(01)")) ||
      !MoveDimension(DimensionOf(run.dimensions, kParamWidth), H1, H2, ORV_T("치수요소를 수정할 수 없습니다.(02)"))) {
    return false;
  }
  MarkShape(OrvElmGetSegment(run.shapeMemory.shapeRef.elementId), run.shapeMemory);
  return true;
}

// The parallel line keeps its length and direction and moves to the new depth.
bool ChangeDepth(ReliefRun& run, double depth) {
  ShapeMemory& memory = run.shapeMemory;
  const Point2 F1 = memory.shapeRecord.line.start;
  const Point2 H1 = memory.shapeRecord.line.end;
  const Point2 H2 = memory.shape2Record.line.end;
  // A depth of 0 leaves zero-length legs, and a negative one folds the notch back over the
  // outline while the dimension would still show a positive depth.
  if (!(depth > 0.0)) {
    OrvMsgPutErrorMessage(ORV_T("직선요소를 수정할 수 없습니다.(11)"));
    return false;
  }
  const Point2 m = UnitTowards(F1, H1);
  const Point2 d = UnitTowards(H1, H2);
  const double w = Distance(H1, H2);
  const Point2 newH1 = Along(F1, depth, m);
  const Point2 newH2 = Along(newH1, w, d);

  ShapeMemory changed = memory;
  changed.shapeRecord.line.end = newH1;
  changed.shape2Record.line.start = newH1;
  changed.shape2Record.line.end = newH2;
  changed.shape3Record.line.start = newH2;
  if (!ReshapedNotchKeepsClear(memory, changed, {})) return false;
  if (!AmendInTurn({{memory.shapeRef, changed.shapeRecord, memory.shapeRecord, ORV_T("직선요소를 수정할 수 없습니다.(11)")},
                    {memory.shape2Ref, changed.shape2Record, memory.shape2Record, ORV_T("직선요소를 수정할 수 없습니다.(12)")},
                    {memory.shape3Ref, changed.shape3Record, memory.shape3Record, ORV_T("직선요소를 수정할 수 없습니다.(13)")}})) {
    return false;
  }
  memory = changed;
  return MoveDimensionsAndMark(run, F1, newH1, newH2);
}

// The leg at the corner vertex stays; the other leg moves along the picked line, and so does
// the shared end of the rest of that line.
bool ChangeWidth(ReliefRun& run, double width) {
  ShapeMemory& memory = run.shapeMemory;
  const Point2 F1 = memory.shapeRecord.line.start;
  const Point2 H1 = memory.shapeRecord.line.end;
  const Point2 H2 = memory.shape2Record.line.end;
  const Point2 F2 = memory.shape3Record.line.end;
  const double along = DirectionAngle(H1, H2);
  // The rest of the picked line runs on in the direction of the parallel line; the after
  // element is asked first.
  const bool cornerFirst = SameDirection(RecordDirection(memory.afterRecord), along);
  if (!cornerFirst && !SameDirection(RecordDirection(memory.beforeRecord), along)) {
    OrvMsgPutErrorMessage(ORV_T("각도방향을 확인할 수 없습니다."));
    return false;
  }
  // The notch cannot grow past the far end of the rest of the picked line; reaching it within
  // the tolerance would leave a zero-length rest.
  const FigureRecord& rest = cornerFirst ? memory.afterRecord : memory.beforeRecord;
  const double w = Distance(H1, H2);
  if (width > Distance(RecordStart(rest), RecordEnd(rest)) + w - kEpsilon) {
    OrvMsgPutErrorMessage(ORV_T("수정거리가 너무 큽니다."));
    return false;
  }
  const Point2 d = UnitTowards(H1, H2);

  if (cornerFirst) {
    // A width of 0 leaves a zero-length parallel line, a negative one turns the notch back
    // past the corner vertex.
    if (!(width > 0.0)) {
      OrvMsgPutErrorMessage(ORV_T("직선요소를 수정할 수 없습니다.(23)"));
      return false;
    }
    const Point2 newH2 = Along(H1, width, d);
    const Point2 newF2 = Along(F1, width, d);
    ShapeMemory changed = memory;
    changed.shape2Record.line.end = newH2;
    changed.shape3Record.line.start = newH2;
    changed.shape3Record.line.end = newF2;
    SetRecordStart(&changed.afterRecord, newF2);
    // afterRecord is the listing, trimmed at a corner element at the rest's far end; only the
    // shared end point moves, so that the corner keeps the geometry it is derived from.
    if (!ReshapedNotchKeepsClear(memory, changed, {{memory.afterRecord, changed.afterRecord}})) return false;
    PlannedAmend restChange{};
    if (!MovedEnd(memory.afterRef, true, newF2, ORV_T("직선요소를 수정할 수 없습니다.(25)"), &restChange) ||
        !AmendInTurn({{memory.shape2Ref, changed.shape2Record, memory.shape2Record, ORV_T("직선요소를 수정할 수 없습니다.(23)")},
                      {memory.shape3Ref, changed.shape3Record, memory.shape3Record, ORV_T("직선요소를 수정할 수 없습니다.(24)")},
                      restChange})) {
      return false;
    }
    memory = changed;
    return MoveDimensionsAndMark(run, F1, H1, newH2);
  }

  if (!(width > 0.0)) {
    OrvMsgPutErrorMessage(ORV_T("직선요소를 수정할 수 없습니다.(33)"));
    return false;
  }
  const Point2 newF1 = Along(F2, -width, d);
  const Point2 newH1 = Along(H2, -width, d);
  ShapeMemory changed = memory;
  SetRecordEnd(&changed.beforeRecord, newF1);
  changed.shapeRecord.line.start = newF1;
  changed.shapeRecord.line.end = newH1;
  changed.shape2Record.line.start = newH1;
  if (!ReshapedNotchKeepsClear(memory, changed, {{memory.beforeRecord, changed.beforeRecord}})) return false;
  PlannedAmend restChange{};
  if (!MovedEnd(memory.beforeRef, false, newF1, ORV_T("직선요소를 수정할 수 없습니다.(35)"), &restChange) ||
      !AmendInTurn({{memory.shapeRef, changed.shapeRecord, memory.shapeRecord, ORV_T("직선요소를 수정할 수 없습니다.(33)")},
                    {memory.shape2Ref, changed.shape2Record, memory.shape2Record, ORV_T("직선요소를 수정할 수 없습니다.(34)")},
                    restChange})) {
    return false;
  }
  memory = changed;
  return MoveDimensionsAndMark(run, newF1, newH1, H2);
}

}  // namespace

bool ChangeSquareValue(ReliefRun& run, double value) {
  switch (run.pickedParam) {
    case kParamProtrude:
      return ChangeDepth(run, value);
    case kParamWidth:
      return ChangeWidth(run, value);
    default:
      return false;  // the notch has no C
  }
}

#include "annotate/temporary_dimensions.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "geometry/navigation.h"
#include "host/orv_lib.h"
#include "relief/relief_state.h"
#include "text/text.h"

namespace {

// Host records start all zero, so that the bytes the plug-in gives no value carry none.
template <typename Record>
Record Zeroed() {
  static_assert(std::is_trivially_copyable_v<Record>);
  Record record;
  std::memset(&record, 0, sizeof record);
  return record;
}

DimPoint FreePoint(Point2 p) {
  DimPoint point = Zeroed<DimPoint>();
  point.x = p.x;
  point.y = p.y;
  return point;
}

DimPoint AttachedPoint(Point2 p, ElementId element, int32_t instance) {
  DimPoint point = FreePoint(p);
  point.elementId = element;
  point.instanceId = instance;
  return point;
}

// The text of a radius stands 45° off the radius through the arc's end:
// counter-clockwise of it for a clockwise arc, clockwise of it otherwise.
double TextAngle(const FigureRecord& arc) {
  const double theta = DirectionAngle(arc.arc.center, arc.arc.end);
  return arc.arc.direction == kArcClockwise ? theta + Pi() / 4.0 : theta - Pi() / 4.0;
}

// Texts stand B + 10 away from where they are measured, so that they clear the shape.
double TextDistance(const ReliefParameters& parameters) { return parameters.width + 10.0; }

RadiusDimRecord RadiusRecord(ElementId element, int32_t instance, Point2 textPosition) {
  RadiusDimRecord record = Zeroed<RadiusDimRecord>();
  record.flag4 = 1;
  record.zero8 = 0;
  record.elementId = element;
  record.instanceId = instance;
  record.detail = 0;
  record.textPosition = FreePoint(textPosition);
  return record;
}

// With no end corner, C is shown as a leader reading "NONE" whose arrow points at the end of
// the shape element where the corner would be, its text set off from the other end.
bool CreateNoCornerLeader(const ShapeMemory& memory, const ReliefParameters& parameters, ElementId* id) {
  const FigureArc& shape = memory.shapeRecord.arc;
  const double theta = TextAngle(memory.shapeRecord) - Pi();
  const Point2 tip = memory.atStart ? shape.end : shape.start;
  const Point2 base = memory.atStart ? shape.start : shape.end;
  const Point2 textPoint = AtAngle(base, TextDistance(parameters), theta);

  const SegmentId segment = OrvSgmCreateSegment(kSegmentComment, 0);
  if (segment == -1) return false;

  const OrvString text = ORV_T("NONE");
  LeaderRecord record = Zeroed<LeaderRecord>();
  record.kind = kKindLeader;
  record.tip = FreePoint(tip);
  record.textPoint = FreePoint(textPoint);
  record.textPoint2 = FreePoint(textPoint);
  record.text = text.c_str();
  record.one112 = 1;
  record.four144 = 4;
  record.value152 = 3.0;
  record.value160 = 2.0;
  record.textAngle = textPoint.x > tip.x ? 0.0 : 180.0;

  *id = OrvCmtCreateLeader(segment, &record);
  if (*id == -1) {
    OrvMsgPutErrorMessage(ORV_T("치수작성에러03"));
    return false;
  }
  return true;
}

bool CreateCornerRadius(const ShapeMemory& memory, const ReliefParameters& parameters, ElementId* id) {
  const ElementRef cornerRef{memory.shapeRef.instanceId, memory.cornerId};
  FigureRecord corner{};
  if (OrvFigGetFigure(&cornerRef, &corner) == -1) {
    OrvMsgPutErrorMessage(ORV_T("코너치수 참조불가"));
    return false;
  }
  // The distance is B's, not C's: the text stays clear of the relief, not of the small corner.
  const Point2 textPosition = AtAngle(corner.arc.center, TextDistance(parameters), TextAngle(corner));

  const SegmentId segment = OrvSgmCreateSegment(kSegmentDimension, 0);
  if (segment == -1) return false;
  const RadiusDimRecord record = RadiusRecord(memory.cornerId, memory.shapeRef.instanceId, textPosition);
  *id = OrvDimCreateRadius(segment, &record);
  if (*id == -1) OrvMsgPutErrorMessage(ORV_T("치수작성에러04"));
  return true;
}

}  // namespace

bool CreateLengthDimension(Point2 p1, Point2 p2, double offset, ElementId* id, int32_t instance1, ElementId element1,
                           int32_t instance2, ElementId element2, SegmentId segment) {
  LengthDimRecord record = Zeroed<LengthDimRecord>();
  record.p1 = AttachedPoint(p1, element1, instance1);
  record.p2 = AttachedPoint(p2, element2, instance2);
  record.offset = offset;
  record.flag80 = 1;
  record.zero88 = 0.0;
  record.flag96 = 0;
  record.zero104 = 0.0;

  *id = OrvDimCreateLineLength(segment, &record);
  if (*id == -1) {
    OrvMsgPutErrorMessage(ORV_T("치수작성에러01."));
    return false;
  }
  return true;
}

bool CreateRadiusDimension(const ShapeMemory& memory, const ReliefParameters& parameters, ElementId* id) {
  const Point2 textPosition = AtAngle(memory.shapeRecord.arc.center, TextDistance(parameters), TextAngle(memory.shapeRecord));

  const SegmentId segment = OrvSgmCreateSegment(kSegmentDimension, 0);
  if (segment == -1) return false;
  const RadiusDimRecord record = RadiusRecord(memory.shapeRef.elementId, memory.shapeRef.instanceId, textPosition);
  *id = OrvDimCreateRadius(segment, &record);
  // A missing B dimension does not stop the C annotation and the marking that follow.
  if (*id == -1) OrvMsgPutErrorMessage(ORV_T("치수작성에러02"));
  return true;
}

bool CreateCornerDimension(const ShapeMemory& memory, const ReliefParameters& parameters, ElementId* id) {
  return memory.cornerId == -1 ? CreateNoCornerLeader(memory, parameters, id) : CreateCornerRadius(memory, parameters, id);
}

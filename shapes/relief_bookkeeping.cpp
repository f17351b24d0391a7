#include "shapes/relief_bookkeeping.h"

#include "annotate/shape_marking.h"
#include "annotate/temporary_dimensions.h"
#include "command/plugin_state.h"
#include "host/orv_lib.h"

void ForgetCreatedShape() {
  ShapeMemory& memory = shapeMemory();
  memory.shapeRef.elementId = -1;
  memory.shape2Ref.elementId = -1;
  memory.shape3Ref.elementId = -1;
  memory.cornerId = -1;
}

bool AnnotateAndMarkRelief(Point2 dimFrom, Point2 dimTo, double offset) {
  CommandState& state = commandState();
  const ElementRef shape = shapeMemory().shapeRef;
  const SegmentId dimSegment = OrvSgmCreateSegment(kSegmentDimension, 0);
  if (dimSegment == -1) return false;
  if (!CreateLengthDimension(dimFrom, dimTo, offset, &state.dimProtrudeId, shape.instanceId, shape.elementId,
                             shape.instanceId, shape.elementId, dimSegment) ||
      !CreateRadiusDimension(&state.dimWidthId) || !CreateCornerDimension(&state.dimCornerRId)) {
    return false;
  }
  MarkShape(OrvElmGetSegment(shape.elementId));
  return true;
}

bool DeleteReliefDimension(ElementId* id) {
  if (*id <= 0) return true;
  if (OrvElmDeleteElement(*id) == -1) return false;
  *id = 0;
  return true;
}

ElementId AddEndCorner(const ShapeMemory& memory, double radius) {
  const ElementId arc = memory.shapeRef.elementId;
  return memory.atStart ? OrvFigAddCorner(arc, memory.afterRef.elementId, 0, radius)
                        : OrvFigAddCorner(memory.beforeRef.elementId, arc, 0, radius);
}

void RemoveEndCorner(ShapeMemory& memory) {
  if (memory.cornerId != -1) OrvFigRemoveCorner(memory.cornerId);
  memory.cornerId = -1;
}

bool ChangeEndCorner(double radius, const OrvChar* notDeleted) {
  CommandState& state = commandState();
  ShapeMemory& memory = shapeMemory();
  if (!DeleteReliefDimension(&state.dimCornerRId)) {
    OrvMsgPutErrorMessage(notDeleted);
    return false;
  }
  RemoveEndCorner(memory);
  if (radius > 0) memory.cornerId = AddEndCorner(memory, radius);
  if (!CreateCornerDimension(&state.dimCornerRId)) return false;
  MarkShape(OrvElmGetSegment(memory.shapeRef.elementId));
  return true;
}

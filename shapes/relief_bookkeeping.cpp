/*
 * Handles what surrounds a change to a relief's outline: clearing the remembered ids, drawing and
 * deleting the dimensions, and adding or replacing the end corner. The functions share ShapeMemory
 * and the run's dimension ids, where -1 marks an absent element and 0 a deleted dimension.
 * ChangeEndCorner combines the others: the dimension goes first, then the corner, and both are
 * made again before the marking.
 */
#include "shapes/relief_bookkeeping.h"

#include "annotate/shape_marking.h"
#include "annotate/temporary_dimensions.h"
#include "host/orv_lib.h"

const OrvChar* const kEndCornerNotAdded = ORV_T("코너를 작성할 수 없습니다.");

void ForgetCreatedShape(ShapeMemory& memory) {
  // Only ids are reset; the records, the neighbours' refs and atStart keep their old values until
  // a build overwrites them.
  memory.shapeRef.elementId = -1;
  memory.shape2Ref.elementId = -1;
  memory.shape3Ref.elementId = -1;
  memory.cornerId = -1;
}

bool AnnotateAndMarkRelief(ReliefRun& run, Point2 dimFrom, Point2 dimTo, double offset) {
  const ShapeMemory& memory = run.shapeMemory;
  const ElementRef shape = memory.shapeRef;
  const SegmentId dimSegment = OrvSgmCreateSegment(kSegmentDimension, 0);
  if (dimSegment == -1) return false;
  if (!CreateLengthDimension(dimFrom, dimTo, offset, &DimensionOf(run.dimensions, kParamProtrude), shape.instanceId,
                             shape.elementId, shape.instanceId, shape.elementId, dimSegment) ||
      !CreateRadiusDimension(memory, run.parameters, &DimensionOf(run.dimensions, kParamWidth)) ||
      !CreateCornerDimension(memory, run.parameters, &DimensionOf(run.dimensions, kParamCornerR))) {
    return false;
  }
  MarkShape(OrvElmGetSegment(shape.elementId), memory);
  return true;
}

bool DeleteReliefDimension(ElementId* id) {
  if (*id <= 0) return true;
  if (OrvElmDeleteElement(*id) == -1) return false;
  *id = 0;
  return true;
}

// A repeated call resumes where the last one stopped: with ids 5, 6, 7 and 6 refused, the list
// becomes 0, 6, 7, and the next call passes the 0 and tries 6 again.
bool DeleteReliefDimensions(ReliefDimensions& dimensions) {
  for (ElementId& id : dimensions) {
    if (!DeleteReliefDimension(&id)) return false;
  }
  return true;
}

ElementId AddEndCorner(const ShapeMemory& memory, double radius) {
  const ElementId arc = memory.shapeRef.elementId;
  // The two elements are given in the outline's running order, so the arc comes first at the
  // line's start and second at its end.
  return memory.atStart ? OrvFigAddCorner(arc, memory.afterRef.elementId, 0, radius)
                        : OrvFigAddCorner(memory.beforeRef.elementId, arc, 0, radius);
}

void AddCreatedEndCorner(ShapeMemory& memory, double radius) {
  memory.cornerId = radius > 0 ? AddEndCorner(memory, radius) : -1;
  if (radius > 0 && memory.cornerId == -1) OrvMsgPutMessage(kEndCornerNotAdded);
}

void RemoveEndCorner(ShapeMemory& memory) {
  if (memory.cornerId != -1) OrvFigRemoveCorner(memory.cornerId);
  memory.cornerId = -1;
}

bool ChangeEndCorner(ReliefRun& run, double radius, const OrvChar* notDeleted) {
  ShapeMemory& memory = run.shapeMemory;
  ElementId& dimension = DimensionOf(run.dimensions, kParamCornerR);
  if (!DeleteReliefDimension(&dimension)) {
    OrvMsgPutErrorMessage(notDeleted);
    return false;
  }
  // Read before RemoveEndCorner, which sets cornerId to -1.
  const bool hadCorner = memory.cornerId != -1;
  RemoveEndCorner(memory);
  bool applied = true;
  if (radius > 0) {
    memory.cornerId = AddEndCorner(memory, radius);
    if (memory.cornerId == -1) {
      // Too large for the junction (or refused): the user hears it, and the relief keeps the
      // corner it had, so that C and the drawing still agree.
      OrvMsgPutMessage(kEndCornerNotAdded);
      applied = false;
      // parameters.cornerR must still hold the old radius here: with 2 in place and 50 refused,
      // the corner of 2 is added again, under whatever id the host returns.
      if (hadCorner && run.parameters.cornerR > 0) memory.cornerId = AddEndCorner(memory, run.parameters.cornerR);
    }
  }
  if (!CreateCornerDimension(memory, run.parameters, &dimension)) return false;
  MarkShape(OrvElmGetSegment(memory.shapeRef.elementId), memory);
  return applied;
}

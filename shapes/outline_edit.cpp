/*
 * Opens a closed outline, swaps the piece under a relief for new elements and closes it again. A
 * build divides, removes the end piece, creates elements in a separate segment and joins that; a
 * rebuild moves the neighbours' shared ends instead of dividing. No step undoes an earlier one on
 * failure, so bad geometry has to be refused before the first edit.
 */
#include "shapes/outline_edit.h"

#include "geometry/navigation.h"
#include "host/orv_lib.h"

namespace {

bool Touches(const FigureRecord& record, Point2 point) {
  return SamePoint(RecordStart(record), point) || SamePoint(RecordEnd(record), point);
}

}  // namespace

bool DivideOutlineAt(SegmentRef seg, Point2 point, bool atStart) {
  SegmentId divided = -1;
  if (OrvFigDivide(&seg, &point, &divided) != -1) return true;
  OrvMsgPutErrorMessage(atStart ? ORV_T("도형을 분할할 수 없습니다.(31)") : ORV_T("도형을 분할할 수 없습니다.(32)"));
  return false;
}

bool RemovePieceAt(SegmentId segment, int32_t instanceId, Point2 point, OpenEnds* ends) {
  OpenEnds& e = *ends;
  e.head = OrvSgmGetHeadElementId(segment);
  e.tail = OrvSgmGetTailElementId(segment);
  // Both ends from one listing of the opened outline.
  ListingSnapshot listing;
  if (!ReadListingSnapshot(ElementRef{instanceId, e.head}, &listing) ||
      !ThisRecordIn(listing, ElementRef{instanceId, e.head}, &e.headRecord) ||
      !ThisRecordIn(listing, ElementRef{instanceId, e.tail}, &e.tailRecord)) {
    OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(32)"));
    return false;
  }
  // The head must be tested first. For a relief at the end of the picked line the point is the cut
  // itself, which both pieces touch: on a line from (0,0) to (10,0) with B = 2 the tail ends and
  // the head starts at (8,0), and only the head piece lies under the relief.
  if (Touches(e.headRecord, point)) {
    if (OrvElmDeleteElement(e.head) == -1) {
      OrvMsgPutErrorMessage(ORV_T("요소를 삭제할 수 없습니다.(33)"));
      return false;
    }
    e.head = OrvSgmGetHeadElementId(segment);
    if (!GetThisFigureRecord(ElementRef{instanceId, e.head}, &e.headRecord)) {
      OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(34)"));
      return false;
    }
    return true;
  }
  if (Touches(e.tailRecord, point)) {
    if (OrvElmDeleteElement(e.tail) == -1) {
      OrvMsgPutErrorMessage(ORV_T("요소를 삭제할 수 없습니다.(32)"));
      return false;
    }
    // The old id is gone with its element; the neighbour before it is the tail now, and its record
    // is read anew.
    e.tail = OrvSgmGetTailElementId(segment);
    if (!GetThisFigureRecord(ElementRef{instanceId, e.tail}, &e.tailRecord)) {
      OrvMsgPutErrorMessage(ORV_T("형상의 요소정보를 확인할 수 없습니다.(34)"));
      return false;
    }
    return true;
  }
  OrvMsgPutErrorMessage(ORV_T("삭제될 요소정보를 확인할 수 없습니다."));
  return false;
}

ElementId CreateReliefElement(SegmentId newSegment, const FigureRecord& record, const LineType2Record& lineType2,
                              const OrvChar* failureMessage) {
  const ElementId created = OrvFigCreateFigure(newSegment, &record);
  if (created == -1) {
    OrvMsgPutErrorMessage(failureMessage);
    return -1;
  }
  OrvFigSetLineType2(created, &lineType2);
  return created;
}

bool JoinAndClose(SegmentId outline, SegmentId newSegment, int32_t layer, const OrvChar* joinMessage) {
  if (OrvSgmChangeLayer(newSegment, layer) == -1) {
    OrvMsgPutErrorMessage(ORV_T("레이어를 변경할 수 없습니다."));
    return false;
  }
  const SegmentId joined = OrvFigConcat(outline, newSegment);
  if (joined == -1) {
    OrvMsgPutErrorMessage(joinMessage);
    return false;
  }
  // Closing goes to the id the join returned, not to either of the ids passed in.
  if (OrvFigSetClosed(joined, 1) == -1) {
    OrvMsgPutErrorMessage(ORV_T("도형을 폐도형화할 수 없습니다."));
    return false;
  }
  return true;
}

// Prints nothing on failure; the caller's message tells which neighbour it was.
bool AmendElementEnd(ElementRef element, bool moveEnd, Point2 point) {
  FigureRecord own{};
  if (OrvFigGetFigure(&element, &own) == -1) return false;
  const FigureRecord moved = moveEnd ? WithEnd(own, point) : WithStart(own, point);
  return OrvFigAmendFigure(&element, &moved) != -1;
}

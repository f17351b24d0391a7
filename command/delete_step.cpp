// The delete step, entered from the first step's dialog: a pick on a marked outline takes its
// relief out again and gives the outline back its plain corner, or turns an angle undercut's
// tilted line back into the line it replaced.
//
//   event              condition                            outcome                      next
//   pick (marked)      element list, removal and rejoin     marking removed              stay (3)
//   pick (marked)      element list, removal refused        error line                   end (0)
//   pick (marked)      no list, angle record restored       marking removed              stay (3)
//   pick (marked)      no list, angle record incomplete     error line                   end (0)
//   pick (marked)      no list, restore refused             error line                   end (0)
//   end button         -                                    -                            end (0)
//   any other event    -                                    -                            stay (3)
#include <vector>

#include "annotate/shape_deletion.h"
#include "annotate/shape_marking.h"
#include "command/command.h"
#include "command/plugin_state.h"
#include "geometry/shape_removal.h"
#include "host/orv_lib.h"

int32_t ORVAPI DeletePickReady(void* /*reserved*/, Point2* /*hostPoint*/) {
  OrvEvtSetEventMask(kMaskComparedPick);
  OrvEvtSetCompareFunction(IsMarkedShapeElement);
  OrvMsgPutMessage(ORV_T("삭제형상(오버컷ㆍ언더컷형상) 지시 :"));
  OrvCtlSetExecuteFunc(DeleteMarkedShape, "");
  return 0;
}

int32_t ORVAPI DeleteMarkedShape(int32_t type, void* event, void* /*reserved*/) {
  Point2 point{};
  if (OrvEvtGetPoint(type, event, &point) != 0) return type == kEventEndButton ? kStepEndRun : kStepStay;

  PickRecord& pick = ThePluginState().relief.pick;
  pick.elementId = OrvEvtGetElementId(type, event);
  pick.segmentId = OrvEvtGetSegmentId(type, event);
  pick.instanceId = OrvEvtGetInstanceId(type, event);
  const SegmentId segment = pick.segmentId;
  const SegmentRef picked{pick.instanceId, segment};

  AttributeValue value{};
  if (OrvSgmGetAttribute(segment, attrShapeElements, &value) != -1) {
    // Sized to the text: a drawing written by something else may list any number of ids.
    std::vector<ElementId> ids;
    ParseElementList(value, &ids);
    ElementId prev = -1;
    ElementId next = -1;
    if (!FindShapeNeighbours(picked, ids, &prev, &next)) return kStepStay;
    if (RemoveShapeAndRejoin(picked, ids, prev, next)) {
      OrvSgmDeleteAllAttribute(segment);
      return kStepStay;
    }
    OrvMsgPutErrorMessage(ORV_T("요소삭제를 진행할 수 없습니다.(1)"));
    return kStepEndRun;
  }

  // The angle undercut's record: the tilted line and the line it replaced.
  AttributeValue newLine{};
  AttributeValue reals[5]{};
  bool complete = OrvSgmGetAttribute(segment, attrUndercutElement, &newLine) != -1;
  const int32_t realIds[5] = {attrUndercutAngle, attrUndercutStartX, attrUndercutStartY, attrUndercutEndX,
                              attrUndercutEndY};
  for (int i = 0; complete && i < 5; ++i) complete = OrvSgmGetAttribute(segment, realIds[i], &reals[i]) != -1;
  if (!complete) {
    OrvMsgPutErrorMessage(ORV_T("AppData정보를 확인할 수 없습니다."));
    return kStepEndRun;
  }
  const Point2 replacedStart{reals[1].real, reals[2].real};
  const Point2 replacedEnd{reals[3].real, reals[4].real};
  if (RestoreAngleUndercut(pick, newLine.integer, replacedStart, replacedEnd)) {
    OrvSgmDeleteAllAttribute(segment);
    return kStepStay;
  }
  OrvMsgPutErrorMessage(ORV_T("요소삭제를 진행할 수 없습니다.(2)"));
  return kStepEndRun;
}

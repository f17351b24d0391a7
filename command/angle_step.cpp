// The angle step, entered from the first step once the preview is on screen.
//
//   event             condition                  outcome                          next
//   point             -                          undercut built                   end (0)
//   point             building failed            segment's attributes removed     end (0)
//   key-in            0, |angle| >= 90, no       error line                       stay (3)
//                     number, not finite
//   key-in            a number                   undercutAngle replaced, preview  stay (3)
//   key-in            a number, preview failed   undercutAngle kept as it was     end (0)
//   end button        -                          -                                end (0)
//   any other event   -                          -                                stay (3)
#include "command/angle_step.h"

#include <cmath>

#include "command/plugin_state.h"
#include "host/orv_lib.h"
#include "text/text.h"
#include "shapes/angle_undercut.h"

int32_t ORVAPI AngleReady(void* /*reserved*/, Point2* hostPoint) {
  OrvEvtSetEventMask(kMaskBarePoint | kMaskKeyin);
  const OrvString prompt = OrvString(ORV_T("작성방향지시/각도량입력 [각도:")) +
                           platform::FormatText("%.2f", ThePluginState().undercutAngle) + ORV_T("] :");
  OrvMsgPutMessage(prompt.c_str());
  const Point2 point = hostPoint ? *hostPoint : Point2{0, 0};
  OrvCtlSetExecuteFunc(AngleExecute, "%f %f", point.x, point.y);
  return 0;
}

int32_t ORVAPI AngleExecute(int32_t type, void* event, void* /*reserved*/) {
  PluginState& state = ThePluginState();
  const PickRecord& pick = state.relief.pick;
  Point2 point{};
  if (OrvEvtGetPoint(type, event, &point) == 0) {
    // A half-built undercut must not keep a marking that names what is no longer there.
    if (!FinishAngleUndercut(pick, state.undercutAngle, point)) OrvSgmDeleteAllAttribute(pick.segmentId);
    return kStepEndRun;
  }
  if (type == kEventKeyin) {
    const double value = platform::TextToDouble(OrvEvtGetKeyinString(kEventKeyin, event));
    // "nan" and "inf" convert too; kept as the angle they would spoil every later preview. A
    // tilt of 90 degrees or more turns the line back over itself or round to where it was.
    if (value == 0.0 || !std::isfinite(value) || std::fabs(value) >= 90.0) {
      OrvMsgPutErrorMessage(ORV_T("잘못된 입력입니다."));
      return kStepStay;
    }
    // An angle no preview can take is not kept: kept, it would fail every later first step
    // before the angle prompt, and the operator could never type another one.
    if (!PreviewAngleUndercut(pick, value, state.anglePreview)) return kStepEndRun;
    state.undercutAngle = value;
    return kStepStay;
  }
  return type == kEventEndButton ? kStepEndRun : kStepStay;
}

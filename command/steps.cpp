// The command's steps, each as its ready function (what the step accepts and asks for) next
// to its execute function (what an event does there).
//
//   step   event                         outcome                                 next
//   first  end button, dialog OK         settings reloaded                       end (0)
//   first  end button, dialog "DEL"      -                                       delete (2)
//   first  end button, dialog cancelled  -                                       end (0)
//   first  other event without a pick    -                                       stay (3)
//   first  pick, figure not closed       error line                              end (0)
//   first  pick, relief built            dimensions A, B, C shown                change (2)
//   first  pick, build failed            the builder's message                   end (0)
//   first  pick, pattern 9, preview shown the two candidate lines                  angle (2)
//   first  pick, pattern 9, preview failed its message                             end (0)
//   first  pick, no relief pattern       message box                             end (0)
//   change end button                    -                                       end (0)
//   change other event without a pick    -                                       stay (3)
//   change pick of a temporary dimension pickedParam, pickedDim                  value (2)
//   change pick of another annotation    message box                             stay (3)
//   change pick of a line                old dimensions deleted, relief rebuilt  change (2)
//   change pick of a line, not closed    error line                              end (0)
//   change pick of a line, build failed  -                                       end (0)
//   value  end button                    -                                       end (0)
//   value  other event, not a key-in     -                                       stay (3)
//   value  key-in that is not a number   error line                              stay (3)
//   value  A or B not above 0, C below 0 error line                              stay (3)
//   value  dimension unreadable / wrong  error line                              end (0)
//   value  value change failed           its message                             stay (3)
//   value  relief rebuilt                parameter replaced (saved on auto-save) change (2)
//   delete (see delete_step.cpp)
//
// The run ends with code 0; the host then calls CommandEnd, which deletes the dimensions.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "command/angle_step.h"
#include "command/command.h"
#include "command/dispatch.h"
#include "command/plugin_state.h"
#include "dialog/pattern_dialog_run.h"
#include "host/orv_lib.h"
#include "settings/settings_store.h"
#include "settings/typed_parameter.h"
#include "shapes/angle_undercut.h"
#include "text/text.h"

namespace {

constexpr int32_t kAngleUndercutPattern = 9;

constexpr ObjectFilter kLineFilter{{2, 1, 0, 0, 0}};
constexpr ObjectFilter kLineOrAnnotationFilter{{14, 1, 17, 8, 0}};

const OrvChar* const kNotClosed = ORV_T("닫힌 연결선 형상을 선택하셔야 합니다.");
const OrvChar* const kInvalidInstruction = ORV_T("잘못된 지시입니다.");

void RecordPick(Point2 point, int32_t type, void* event) {
  PickRecord& pick = ThePluginState().relief.pick;
  pick.point = point;
  pick.elementId = OrvEvtGetElementId(type, event);
  pick.segmentId = OrvEvtGetSegmentId(type, event);
  pick.instanceId = OrvEvtGetInstanceId(type, event);
}

void ForgetDimensionIds() {
  ReliefRun& run = ThePluginState().relief;
  run.dimensions = ReliefDimensions{};
  run.pickedParam = kNoParameter;
}

// The stored settings become the run's parameters and the command's choices.
void ApplySettings(const CommandSettings& settings) {
  PluginState& state = ThePluginState();
  state.relief.parameters = ReliefParameters{settings.protrude, settings.width, settings.cornerR};
  state.autoSave = settings.autoSave;
  state.patternNo = settings.patternNo;
}

// Builds the relief of the current pattern at lastPick. Success moves to the change step.
int32_t BuildAtLastPick() {
  PluginState& state = ThePluginState();
  const ReliefPattern* pattern = FindReliefPattern(state.patternNo);
  if (!pattern) {
    OrvDlgMessageBox(kInvalidInstruction);
    return kStepEndRun;
  }
  if (!pattern->build(state.relief)) return kStepEndRun;
  OrvCtlSetReadyFunc(DimPickReady, "");
  return kStepNext;
}

// The parameter that a picked dimension stands for, and its setting.
struct PickedParameter {
  double* value;
  const OrvChar* settingName;
};

PickedParameter ParameterOf(int32_t pickedParam) {
  ReliefParameters& parameters = ThePluginState().relief.parameters;
  switch (pickedParam) {
    case kParamProtrude:
      return {&parameters.protrude, kSettingProtrude.name};
    case kParamWidth:
      return {&parameters.width, kSettingWidth.name};
    case kParamCornerR:
      return {&parameters.cornerR, kSettingCornerR.name};
    default:
      return {nullptr, nullptr};
  }
}

int32_t KindOf(const uint8_t* record) {
  int32_t kind = 0;
  std::memcpy(&kind, record, sizeof kind);
  return kind;
}

// The key-in must name one of the temporary annotations as the host still has it.
bool PickedAnnotationIsTemporary() {
  alignas(8) uint8_t dimension[kDimensionBufferBytes] = {};
  alignas(8) uint8_t comment[kCommentBufferBytes] = {};
  const ElementId picked = ThePluginState().pickedDim.elementId;
  int32_t kind = 0;
  bool isDimension = false;
  if (OrvDimGetDimension(picked, dimension) != -1) {
    isDimension = true;
    kind = KindOf(dimension);
  } else if (OrvCmtGetComment(picked, comment) != -1) {
    kind = KindOf(comment);
  } else {
    OrvMsgPutErrorMessage(ORV_T("치수정보를 확인할 수 없습니다."));
    return false;
  }
  const bool accepted = isDimension ? (kind == kKindLengthDim || kind == kKindRadiusDim) : kind == kKindLeader;
  if (!accepted) OrvMsgPutErrorMessage(ORV_T("잘못된 치수정보입니다."));
  return accepted;
}

}  // namespace

// The end button of the first step opens the pattern dialog. It has stored every change
// already; OK reloads the settings at once, its delete button leads to the delete step.
static int32_t RunDialogFromFirstStep() {
  const DialogOutcome outcome = RunPatternDialog();
  if (outcome.ok && outcome.closeCommand == ORV_T("DEL")) {
    OrvCtlSetReadyFunc(DeletePickReady, "");
    return kStepNext;
  }
  if (outcome.ok) ApplySettings(LoadSettings());
  return kStepEndRun;
}

// --- first step: pick the line whose corner gets the relief -------------------------------

int32_t ORVAPI LinePickReady(void* /*reserved*/, Point2* /*hostPoint*/) {
  ApplySettings(LoadSettings());
  OrvEvtSetEventMask(kMaskFilteredPick);
  OrvEvtSetObject(&kLineFilter);
  OrvMsgPutMessage(ORV_T("오버컷을 작성할 라인선택(종료버튼-설정창OPEN) :"));
  OrvCtlSetExecuteFunc(LinePickExecute, "");
  return 0;
}

int32_t ORVAPI LinePickExecute(int32_t type, void* event, void* /*reserved*/) {
  Point2 point{};
  if (OrvEvtGetPoint(type, event, &point) != 0) {
    return type == kEventEndButton ? RunDialogFromFirstStep() : kStepStay;
  }
  RecordPick(point, type, event);
  PluginState& state = ThePluginState();
  if (!OrvFigIsClosed(state.relief.pick.segmentId)) {
    OrvMsgPutErrorMessage(kNotClosed);
    return kStepEndRun;
  }
  // The end of the previous run has already deleted the dimensions these ids named.
  ForgetDimensionIds();
  // The angle undercut has no dimensions: its preview leads to the angle step.
  if (state.patternNo == kAngleUndercutPattern) {
    if (!PreviewAngleUndercut(state.relief.pick, state.undercutAngle, state.anglePreview)) return kStepEndRun;
    OrvCtlSetReadyFunc(AngleReady, "");
    return kStepNext;
  }
  return BuildAtLastPick();
}

// --- change step: pick a temporary dimension to retype, or another line -------------------

int32_t ORVAPI DimPickReady(void* /*reserved*/, Point2* /*hostPoint*/) {
  OrvEvtSetEventMask(kMaskFilteredPick);
  OrvEvtSetObject(&kLineOrAnnotationFilter);
  OrvMsgPutMessage(ORV_T("수치변경하실 치수지시 :"));
  OrvCtlSetExecuteFunc(DimPickExecute, "");
  return 0;
}

int32_t ORVAPI DimPickExecute(int32_t type, void* event, void* /*reserved*/) {
  Point2 point{};
  if (OrvEvtGetPoint(type, event, &point) != 0) return type == kEventEndButton ? kStepEndRun : kStepStay;

  PluginState& state = ThePluginState();
  ReliefRun& run = state.relief;
  const SegmentId segment = OrvEvtGetSegmentId(type, event);
  const ElementId element = OrvEvtGetElementId(type, event);
  const int32_t instance = OrvEvtGetInstanceId(type, event);
  const int32_t segmentType = OrvSgmGetType(segment);
  if (segmentType != kSegmentFigure) {
    if (segmentType != kSegmentDimension && segmentType != kSegmentComment) {
      OrvDlgMessageBox(ORV_T("라인요소나 임시작성된 치수를 선택하셔야 합니다."));
      return kStepStay;
    }
    int32_t picked = kNoParameter;
    for (int32_t parameter : {kParamProtrude, kParamWidth, kParamCornerR}) {
      const ElementId id = DimensionOf(run.dimensions, parameter);
      if (picked == kNoParameter && id != 0 && id == element) picked = parameter;
    }
    if (picked == kNoParameter) {
      OrvDlgMessageBox(ORV_T("임시작성된 치수를 선택하셔야 합니다."));
      return kStepStay;
    }
    run.pickedParam = picked;
    state.pickedDim = ElementRef{instance, element};
    OrvCtlSetReadyFunc(ValueEntryReady, "");
    return kStepNext;
  }

  run.pick = PickRecord{point, element, segment, instance};
  if (!OrvFigIsClosed(segment)) {
    OrvMsgPutErrorMessage(kNotClosed);
    return kStepEndRun;
  }
  DiscardTemporaryDimensions();
  ForgetDimensionIds();
  return BuildAtLastPick();
}

// --- value step: type the new value of the picked dimension -------------------------------

int32_t ORVAPI ValueEntryReady(void* /*reserved*/, Point2* /*hostPoint*/) {
  OrvEvtSetEventMask(kMaskKeyin);
  OrvIdSetBlinkElementId(&ThePluginState().pickedDim);
  OrvMsgPutMessage(ORV_T("변경수치 입력 :"));
  OrvCtlSetExecuteFunc(ValueEntryExecute, "");
  return 0;
}

int32_t ORVAPI ValueEntryExecute(int32_t type, void* event, void* /*reserved*/) {
  if (type != kEventKeyin) return type == kEventEndButton ? kStepEndRun : kStepStay;

  OrvIdClearBlink();
  // The host's text is copied at once.
  const OrvChar* keyin = OrvEvtGetKeyinString(kEventKeyin, event);
  const OrvString text = keyin ? OrvString(keyin) : OrvString();
  PluginState& state = ThePluginState();
  // The dialog's edits judge a typed value the same way.
  const TypedParameter typed = JudgeTypedParameter(text, state.relief.pickedParam == kParamCornerR);
  if (typed.refusal) {
    OrvMsgPutErrorMessage(typed.refusal);
    return kStepStay;
  }
  const double value = typed.value;
  if (!PickedAnnotationIsTemporary()) return kStepEndRun;

  const ReliefPattern* pattern = FindReliefPattern(state.patternNo);
  if (!pattern || !pattern->changeValue) {
    OrvDlgMessageBox(kInvalidInstruction);
    return kStepEndRun;
  }
  if (!pattern->changeValue(state.relief, value)) {
    // A refused C has put its annotation back under a new id: the blink and the next key-in
    // follow it.
    if (state.relief.pickedParam == kParamCornerR) {
      state.pickedDim.elementId = DimensionOf(state.relief.dimensions, kParamCornerR);
    }
    return kStepStay;
  }

  const PickedParameter parameter = ParameterOf(state.relief.pickedParam);
  if (parameter.value) {
    *parameter.value = value;
    if (state.autoSave != 0) SaveSetting(settingsSubkey, parameter.settingName, FormatSettingNumber(value));
  }
  OrvCtlSetReadyFunc(DimPickReady, "");
  return kStepNext;
}

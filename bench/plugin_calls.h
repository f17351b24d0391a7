// Every call the benchmarks (and the host-call growth test) make into the plug-in, in one place:
// the run's values, the builders, the value changes, the angle undercut, the end of a run and
// the steps' execute functions. Nothing else under bench/ names the plug-in's state or builders.
#pragma once

#include <cstdint>

#include "annotate/shape_deletion.h"
#include "annotate/shape_marking.h"
#include "command/command.h"
#include "command/plugin_state.h"
#include "host/orv_types.h"
#include "shapes/angle_undercut.h"
#include "shapes/arc_pattern.h"
#include "shapes/corner_pattern.h"
#include "shapes/square_pattern.h"
#include "sim/sim.h"

namespace plugin_calls {

// A fresh plug-in state with the run's values: A, B, C and the undercut angle in degrees.
inline void ResetRun(double a, double b, double c, double angle) {
  ResetPluginState();
  PluginState& state = ThePluginState();
  state.relief.parameters = ReliefParameters{a, b, c};
  state.undercutAngle = angle;
}

struct Pick {
  Point2 point;
  ElementId element;
  SegmentId segment;
};

// The first step's build of pattern 1, 2, 3, 5, 6 or 7 for the pick.
inline bool Create(int32_t pattern, const Pick& pick) {
  PluginState& state = ThePluginState();
  state.patternNo = pattern;
  state.relief.pick = PickRecord{pick.point, pick.element, pick.segment, 1};
  switch (pattern) {
    case 1: return CreateArcOvercut(state.relief);
    case 2: return CreateCornerOvercut(state.relief);
    case 3: return CreateSquareOvercut(state.relief);
    case 5: return CreateArcUndercut(state.relief);
    case 6: return CreateCornerUndercut(state.relief);
    case 7: return CreateSquareUndercut(state.relief);
    default: return false;
  }
}

// The value step's rebuild of the current relief for parameter 1 (A) or 2 (B), the value then
// kept as the step keeps it.
inline bool ChangeValue(int32_t pattern, int parameter, double value) {
  ReliefRun& run = ThePluginState().relief;
  run.pickedParam = parameter;
  bool changed = false;
  switch (pattern) {
    case 1: case 5: changed = ChangeArcValue(run, value); break;
    case 2: case 6: changed = ChangeCornerValue(run, value); break;
    case 3: case 7: changed = ChangeSquareValue(run, value); break;
    default: return false;
  }
  if (!changed) return false;
  ParameterValue(run.parameters, parameter) = value;
  return true;
}

// The angle undercut's preview for the pick, and its finish towards the direction point.
inline bool PreviewAngle(const Pick& pick) {
  PluginState& state = ThePluginState();
  state.patternNo = 9;
  state.relief.pick = PickRecord{pick.point, pick.element, pick.segment, 1};
  return PreviewAngleUndercut(state.relief.pick, state.undercutAngle, state.anglePreview);
}
inline bool FinishAngle(Point2 direction) {
  const PluginState& state = ThePluginState();
  return FinishAngleUndercut(state.relief.pick, state.undercutAngle, direction);
}

// The end of the run: its temporary dimensions and preview lines go.
inline void EndRun() { CommandEnd(); }

// The element a deletion pick on the marked outline hits: the relief's first element, or the
// tilted line of an angle undercut.
inline ElementId MarkedElement(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return -1;
  if (const auto it = s->attributes.find(attrUndercutElement); it != s->attributes.end()) return it->second.integer;
  return ThePluginState().relief.shapeMemory.shapeRef.elementId;
}

// Which step a pick is delivered to.
enum class Step { LinePick, DimensionPick, Delete };

// A pick on the element delivered to the step's execute function as the host delivers it (the
// event is the one being handled while the function runs); the function's result code.
inline int32_t DeliverPick(Step step, ElementId element, Point2 point) {
  const sim::Element* e = sim::FindElement(element);
  if (!e) return -1;
  sim::Event event;
  event.type = kEventPick;
  event.hasPoint = true;
  event.point = point;
  event.element = element;
  event.segment = e->segment;
  event.instance = 1;
  sim::host().driver.current = &event;
  int32_t code = -1;
  switch (step) {
    case Step::LinePick: code = LinePickExecute(kEventPick, &event, nullptr); break;
    case Step::DimensionPick: code = DimPickExecute(kEventPick, &event, nullptr); break;
    case Step::Delete: code = DeleteMarkedShape(kEventPick, &event, nullptr); break;
  }
  sim::host().driver.current = nullptr;
  return code;
}

// The result codes of the steps: on to the next step, or stay in this one (a deletion done).
inline constexpr int32_t kNextStep = 2;
inline constexpr int32_t kStay = 3;

// The pattern the first step builds.
inline void SetPattern(int32_t pattern) { ThePluginState().patternNo = pattern; }

}  // namespace plugin_calls

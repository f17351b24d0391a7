// The drawings and plug-in operations the benchmarks time, shared with the test that counts
// host calls per relief: an outline of any size whose picked corner is always the same, and
// each operation called as the command's steps call it.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "annotate/shape_deletion.h"
#include "annotate/shape_marking.h"
#include "command/command.h"
#include "command/plugin_state.h"
#include "host/orv_lib.h"
#include "shapes/angle_undercut.h"
#include "shapes/arc_pattern.h"
#include "shapes/corner_pattern.h"
#include "shapes/square_pattern.h"
#include "sim/sim.h"

namespace scenario {

// The outlines of n >= 4 lines, counter-clockwise, in two shapes. Their sides are split into
// a zigzag of pieces away from the corner a relief is built at, so that no two neighbours are
// collinear and the corner and its two lines stay the same at every size.
enum class Shape {
  // 10 x 6: the bottom (0, 0) -> (10, 0), the right side up to (10, 6), n - 3 pieces back to
  // (0, 6) along the top (between y = 6 and 6.5; one straight line for n = 4), the left side
  // down. The bottom line is picked near its start: the relief goes at the convex corner (0, 0).
  Convex,
  // A dart: n - 3 pieces along the bottom from (0, 0) to (20, 0) (between y = 0 and -0.5), up to
  // (20, 20), in to (14, 6) and back to (0, 0). The line (14, 6) -> (0, 0) is picked near its
  // start: the relief goes at the concave corner (14, 6), which a round corner undercut needs.
  Concave,
};

inline std::vector<Point2> OutlinePoints(int n, Shape shape) {
  const int pieces = n - 3;
  std::vector<Point2> points;
  if (shape == Shape::Convex) {
    points = {{0, 0}, {10, 0}, {10, 6}};
    for (int k = 1; k < pieces; ++k) points.push_back({10.0 - 10.0 * k / pieces, 6.0 + 0.5 * (k % 2)});
    points.push_back({0, 6});
  } else {
    points = {{0, 0}};
    for (int k = 1; k < pieces; ++k) points.push_back({20.0 * k / pieces, -0.5 * (k % 2)});
    points.push_back({20, 0});
    points.push_back({20, 20});
    points.push_back({14, 6});
  }
  return points;
}

// Below the convex outline's bottom line: the angle undercut's finish takes the candidate
// tilted outwards.
inline constexpr Point2 kDirection{5, -1};

struct Outline {
  SegmentId segment;
  ElementId picked;  // the line the relief is built on
  Point2 pick;       // 1 from the relief's corner along it
};

// A fresh host and plug-in state with the default values A = 1, B = 3, C = 0.1 and the angle
// 15 degrees, and the outline of n lines.
inline Outline FreshOutline(int n, Shape shape = Shape::Convex) {
  sim::Reset();
  ResetPluginState();
  PluginState& state = ThePluginState();
  state.relief.parameters.protrude = 1.0;
  state.relief.parameters.width = 3.0;
  state.relief.parameters.cornerR = 0.1;
  state.undercutAngle = 15.0;
  const SegmentId segment = sim::AddPolygon(OutlinePoints(n, shape));
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return Outline{-1, -1, {}};
  if (shape == Shape::Convex) return Outline{segment, s->chain.front(), {1, 0}};
  const double length = std::hypot(14.0, 6.0);
  return Outline{segment, s->chain.back(), {14 - 14 / length, 6 - 6 / length}};
}

// One read of the outline's whole listing into a buffer of at least n records.
inline int32_t ReadListing(SegmentId segment, std::vector<FigureRecord>& buffer) {
  const SegmentRef ref{1, segment};
  return OrvFigGetFigure2(&ref, buffer.data(), static_cast<int32_t>(buffer.size()));
}

struct Pattern {
  int32_t number;
  const char* name;
  Shape shape;  // the outline it is built on
  bool (*create)(ReliefRun&);
  bool (*change)(ReliefRun&, double);
};

inline const std::vector<Pattern>& Patterns() {
  static const std::vector<Pattern> patterns = {
      {1, "arc overcut", Shape::Convex, CreateArcOvercut, ChangeArcValue},
      {2, "corner overcut", Shape::Convex, CreateCornerOvercut, ChangeCornerValue},
      {3, "square overcut", Shape::Convex, CreateSquareOvercut, ChangeSquareValue},
      {5, "arc undercut", Shape::Convex, CreateArcUndercut, ChangeArcValue},
      {6, "corner undercut", Shape::Concave, CreateCornerUndercut, ChangeCornerValue},
      {7, "square undercut", Shape::Convex, CreateSquareUndercut, ChangeSquareValue},
  };
  return patterns;
}

// The first step's build for the outline's pick.
inline bool Create(const Pattern& pattern, const Outline& outline) {
  PluginState& state = ThePluginState();
  state.patternNo = pattern.number;
  state.relief.pick = PickRecord{outline.pick, outline.picked, outline.segment, 1};
  return pattern.create(state.relief);
}

// The value step's rebuild for parameter 1 (A) or 2 (B), with the value kept as the step keeps it.
inline bool ChangeValue(const Pattern& pattern, int parameter, double value) {
  PluginState& state = ThePluginState();
  state.relief.pickedParam = parameter;
  if (!pattern.change(state.relief, value)) return false;
  (parameter == 1 ? state.relief.parameters.protrude : state.relief.parameters.width) = value;
  return true;
}

// The angle undercut's preview and finish for the pick on the convex outline's bottom line.
inline bool PreviewAngle(const Outline& outline) {
  ThePluginState().patternNo = 9;
  ThePluginState().relief.pick = PickRecord{outline.pick, outline.picked, outline.segment, 1};
  PluginState& state = ThePluginState();
  return PreviewAngleUndercut(state.relief.pick, state.undercutAngle, state.anglePreview);
}
inline bool FinishAngle() {
  const PluginState& state = ThePluginState();
  return FinishAngleUndercut(state.relief.pick, state.undercutAngle, kDirection);
}

// A relief built in a run that has ended, as the delete step finds it in a later run: the end
// of the run has taken the temporary dimensions and preview lines away.
inline bool BuiltInEndedRun(const Pattern& pattern, const Outline& outline) {
  const bool built = Create(pattern, outline);
  CommandEnd();
  return built;
}
inline bool AngleBuiltInEndedRun(const Outline& outline) {
  const bool built = PreviewAngle(outline) && FinishAngle();
  CommandEnd();
  return built;
}

// The element of the marked outline that a deletion pick hits: the relief's first element, or
// the tilted line of an angle undercut.
inline ElementId MarkedElement(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return -1;
  if (const auto it = s->attributes.find(attrUndercutElement); it != s->attributes.end()) return it->second.integer;
  return ThePluginState().relief.shapeMemory.shapeRef.elementId;
}

// The delete step's execute function for a pick on the element, delivered as the host delivers
// it (the event is the one being handled while the function runs). True when the relief went.
inline bool DeleteAt(ElementId element, Point2 point) {
  const sim::Element* e = sim::FindElement(element);
  if (!e) return false;
  sim::Event event;
  event.type = kEventPick;
  event.hasPoint = true;
  event.point = point;
  event.element = element;
  event.segment = e->segment;
  event.instance = 1;
  sim::host().driver.current = &event;
  const int32_t code = DeleteMarkedShape(kEventPick, &event, nullptr);
  sim::host().driver.current = nullptr;
  const sim::Segment* s = sim::FindSegment(event.segment);
  return code == 3 && s && s->attributes.empty();
}

}  // namespace scenario

// The angle undercut driven through the command, and small drawings and reads of the preview
// lines.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "command/angle_step.h"
#include "command/command.h"
#include "command/plugin_state.h"
#include "plugin/relief_run.h"
#include "host/orv_lib.h"
#include "plugin/relief_support.h"
#include "shapes/angle_undercut.h"
#include "sim/sim.h"

namespace angle {

// The plug-in loaded with the angle undercut as its stored pattern and its command started,
// waiting in the first step for the line to tilt.
inline void StartCommand() {
  relief::UseSettings(9, 1.0, 3.0, 0.0);
  relief::StartCommand();
}

inline const double kDegree = std::atan(1.0) / 45.0;
inline const double kTan15 = std::tan(15 * kDegree);
inline const double kSin15 = std::sin(15 * kDegree);
inline const double kCos15 = std::cos(15 * kDegree);

// The square (0,0) (10,0) (10,10) (0,10), counter-clockwise; its bottom line is element 2.
inline SegmentId AddSquare() { return sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

// A corner element (0 rounded, 1 chamfer) between two neighbouring elements.
inline void AddCorner(ElementId first, ElementId second, int32_t type, double size) {
  sim::QuietCalls quiet;
  ASSERT_NE(OrvFigAddCorner(first, second, type, size), -1);
}

// The lines now on screen in temporary segments, in id order.
inline std::vector<FigureRecord> PreviewLines() {
  std::vector<FigureRecord> lines;
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (!s.alive || !s.temporary) continue;
    for (ElementId id : s.chain) {
      if (const sim::Element* e = sim::FindElement(id)) lines.push_back(e->own);
    }
  }
  return lines;
}

// lastPick as the first step records it, for calling the operations directly.
inline void PickLine(ElementId element, Point2 point) {
  Relief().pick = PickRecord{point, element, sim::FindElement(element)->segment, 1};
}

}  // namespace angle

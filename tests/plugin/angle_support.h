// The angle undercut driven as the command drives it: a stand-in first step that records the
// pick, draws the preview and moves to the angle step; plus small drawings and reads of the
// preview lines.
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

inline int32_t ORVAPI StandInLinePickExecute(int32_t type, void* event, void* /*reserved*/) {
  Point2 point{};
  if (OrvEvtGetPoint(type, event, &point) != 0) return type == kEventEndButton ? 0 : 3;
  Relief().pick = PickRecord{point, OrvEvtGetElementId(type, event), OrvEvtGetSegmentId(type, event),
                                       OrvEvtGetInstanceId(type, event)};
  if (!PreviewAngleUndercut(Relief().pick, ThePluginState().undercutAngle, ThePluginState().anglePreview)) return 0;
  OrvCtlSetReadyFunc(AngleReady, "");
  return 2;
}

inline int32_t ORVAPI StandInLinePickReady(void* /*reserved*/, Point2* /*hostPoint*/) {
  static constexpr ObjectFilter kLines{{2, 1, 0, 0, 0}};
  OrvEvtSetEventMask(0x1000);
  OrvEvtSetObject(&kLines);
  OrvCtlSetExecuteFunc(StandInLinePickExecute, "");
  return 0;
}

inline int32_t ORVAPI StandInStartup(void* /*arg1*/, void* /*arg2*/, void* /*arg3*/, void* arg4) {
  return OrvCtlRegisterOrvLib2(StandInLinePickReady, CommandInit, CommandEnd, arg4) > 0 ? 0 : -1;
}

// The plug-in loaded with the stand-in first step and its command started.
inline void StartCommand() {
  ASSERT_EQ(sim::LoadPlugin(StandInStartup), 0);
  ASSERT_TRUE(sim::StartCommand());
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

// What each illustration shows, taken from the plug-in itself: the pattern is built by the
// real command in the simulated host on one corner of a part, and its outline, relief and
// measured sizes are read back from the drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/orv_types.h"

namespace bitmaps {

// A size measured between two points, e.g. A square to the picked line.
struct LengthMark {
  Point2 from;
  Point2 to;
  std::u32string label;
};

// The radius of a relief arc (its record as listed).
struct RadiusMark {
  FigureRecord arc;
  std::u32string label;
};

// The tilt of the angle undercut: at the pivot, from the old line's direction to the new one's.
struct AngleMark {
  Point2 vertex;
  double fromAngle = 0.0;  // radians
  double toAngle = 0.0;
  std::u32string label;
};

struct Scene {
  int32_t pattern = 0;
  Point2 corner{};                    // the corner the relief was built at
  std::vector<FigureRecord> before;   // the part's outline as it was
  std::vector<FigureRecord> outline;  // as the relief left it, in chain order
  std::vector<FigureRecord> relief;   // the relief's own elements (a subset of outline)
  std::vector<LengthMark> lengths;
  std::vector<RadiusMark> radii;
  std::optional<AngleMark> angle;
};

// The patterns that have an illustration, in the dialog's order.
const std::vector<int32_t>& IllustratedPatterns();

// Builds the pattern with A = 1.0, B = 3.0, C = 0.1 (the angle undercut with its own angle)
// and reads the scene back. Uses a private settings file at settingsFile. False with a reason
// (the plug-in's messages) when the plug-in did not build it.
bool BuildScene(int32_t pattern, const std::string& settingsFile, Scene* scene, std::string* reason);

}  // namespace bitmaps

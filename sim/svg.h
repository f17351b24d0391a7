// Pictures of the host's drawing: an SVG that shows at a glance what a session did to an
// outline, and its PNG through rsvg-convert where that tool is installed.
#pragma once

#include <string>
#include <vector>

#include "host/orv_types.h"

namespace sim {

struct SvgOptions {
  std::vector<Point2> picks;  // cursor points of the session, marked and numbered in order
  std::string title;          // shown above the drawing when not empty
};

// The drawing as it stands: figures from their listing (corner elements and the elements of a
// relief in their own colours, temporary segments dashed), dimensions with their values,
// leaders with their texts, the blinking element highlighted and the picks marked.
std::string DrawingSvg(const SvgOptions& options = {});

// Renders an SVG file to PNG with rsvg-convert. False with a reason when the tool is not on
// PATH or fails; the caller decides whether that is only a warning.
bool ConvertSvgToPng(const std::string& svgPath, const std::string& pngPath, std::string* reason);

}  // namespace sim

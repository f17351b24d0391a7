// The batch engine's records as JSON, for the page's Python DXF layer (python/kerfline run in
// the browser), whose engine module hands its paths and options over as text.
#pragma once

#include <functional>
#include <string>

namespace web {

// {"paths": [{"closed", "pieces": [{"kind": 0 line | 1 arc | 2 opaque, "start", "end", "center",
//   "radius", "ccw", "points", "source", "relief"}]}], "options": {"tool_diameter", "pattern":
//   0 arc | 1 corner | 2 square, "min_angle", "max_angle", "end_radius", "along": 0 | 1}}
// relieved by the engine: its whole report as JSON (the records' fields by the Python module's
// names), or {"error": "..."} for a text that is no such request. progress, if set, is told after
// each corner tried (corners done, corners in all).
std::string RelieveJson(const std::string& request, const std::function<void(int done, int total)>& progress = {});

}  // namespace web

// The page's bridge to the batch engine (batch/): a DXF file's paths chained into a drawing,
// and every inside corner of the open drawing relieved. The engine's own calls sit here alone.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace web {

// Paths read from a DXF file on the page, as JSON:
//   [{"closed": false, "pieces": [{"kind": "line", "start": [x, y], "end": [x, y]},
//     {"kind": "arc", "start", "end", "center", "radius", "ccw": true}, ...]}, ...]
// chained and nested into the outlines form of a drawing. False with the message when the
// text is no such list or nothing closes into an outline.
bool ChainedDrawing(const std::string& pathsJson, nlohmann::json* drawing, std::string* error);

// The figures of a drawing dump relieved at every inside corner for a tool of that diameter,
// with pattern 1 (arc), 2 (corner) or 3 (square): the report for the page, and the relieved
// drawing in the outlines form. The engine runs its builders on the simulated host, which it
// resets: the caller sets its host up again afterwards. False with the message on bad input.
// `progress`, when given, is told after each corner tried (corners done, corners in all).
bool RelieveAll(const nlohmann::json& dump, double toolDiameter, int pattern, nlohmann::json* report,
                nlohmann::json* drawing, std::string* error,
                const std::function<void(int done, int total)>& progress = nullptr);

}  // namespace web

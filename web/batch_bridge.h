// The page's bridge to the batch engine: chaining outlines read from a DXF file into a drawing,
// and relieving every inside corner of the open drawing. Kept apart from the C API so that the
// engine's own calls sit in one small file.
#pragma once

#include <string>

namespace web {

// Whether this build carries the batch engine.
bool BatchAvailable();

// Loose pieces (JSON: {"lines": [[x1, y1, x2, y2], ...], "arcs": [[cx, cy, r, a0, a1], ...]})
// chained into closed outlines that replace the drawing. Empty on success, else the message.
std::string LoadPieces(const std::string& piecesJson);

// Every inside corner of the drawing relieved with the pattern for a tool of that diameter;
// the report as JSON, or {"error": "..."}.
std::string RelieveAllInsideCorners(double toolDiameter, int pattern);

}  // namespace web

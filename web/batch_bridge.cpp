// The page's bridge to the batch engine: JSON from the page and from the drawing dump turned
// into the engine's records, and its outlines and report turned back into JSON.
#include "web/batch_bridge.h"

#include <cmath>
#include <vector>

#include "batch/chaining.h"
#include "batch/engine.h"

namespace web {
namespace {

using nlohmann::json;

// The shape is checked before the numbers are taken, so get cannot throw here. A wrong shape
// leaves *point as it was; a number that is not finite is already stored when false comes back.
bool ReadPoint(const json& value, batch::Vec* point) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) return false;
  point->x = value[0].get<double>();
  point->y = value[1].get<double>();
  return std::isfinite(point->x) && std::isfinite(point->y);
}

json Point(const batch::Vec& p) { return json::array({p.x, p.y}); }

// The outlines form of a drawing (sim/README.md) from chained outlines.
json OutlinesDrawing(const std::vector<batch::OutlineReport>& outlines) {
  json list = json::array();
  for (const batch::OutlineReport& outline : outlines) {
    if (outline.pieces.empty()) continue;
    json path = json::array();
    for (const batch::Piece& piece : outline.pieces) {
      if (piece.kind == batch::PieceKind::Arc) {
        path.push_back({{"arc", {{"to", Point(piece.end)}, {"center", Point(piece.center)},
                                 {"direction", piece.ccw ? 2 : 1}}}});
      } else {
        // The first and last points are skipped, as the piece's end gets its own line below. Four
        // points give lines to points[1], points[2] and the end; two give the end alone. The test
        // is written i + 1 < size because size - 1 would wrap around on an empty list.
        for (size_t i = 1; piece.kind == batch::PieceKind::Opaque && i + 1 < piece.points.size(); ++i)
          path.push_back({{"line", Point(piece.points[i])}});
        path.push_back({{"line", Point(piece.end)}});
      }
    }
    // Entries of the path name only where they go, so the start of the first piece has to be
    // given, and each later piece begins where the one before ended.
    list.push_back({{"closed", outline.closed}, {"start", Point(outline.pieces.front().start)}, {"path", path}});
  }
  return {{"instance", 1}, {"outlines", list}};
}

bool ReadPaths(const json& document, std::vector<batch::Path>* paths, std::string* error) {
  if (!document.is_array()) {
    *error = "no list of paths";
    return false;
  }
  for (const json& item : document) {
    batch::Path path;
    path.closed = item.value("closed", false);
    const json pieces = item.value("pieces", json::array());
    for (const json& p : pieces) {
      batch::Piece piece;
      const std::string kind = p.value("kind", "");
      bool ok = ReadPoint(p.value("start", json()), &piece.start) && ReadPoint(p.value("end", json()), &piece.end);
      if (kind == "arc") {
        piece.kind = batch::PieceKind::Arc;
        piece.radius = p.value("radius", 0.0);
        piece.ccw = p.value("ccw", true);
        // An absent radius reads as 0 and fails this test, so an arc must give its centre and
        // radius; ccw may be left out.
        ok = ok && ReadPoint(p.value("center", json()), &piece.center) && piece.radius > 0;
      } else if (kind != "line") {
        ok = false;
      }
      if (!ok) {
        *error = "a piece that is no line or arc: " + p.dump();
        return false;
      }
      // The index this path gets in the list if it is kept. Paths without pieces take no number:
      // when the first item is empty, the pieces of the second get source 0.
      piece.source = static_cast<int>(paths->size());
      path.pieces.push_back(piece);
    }
    if (!path.pieces.empty()) paths->push_back(path);
  }
  return true;
}

// Each figure of the dump as one path, from its listing (what the drawing shows).
std::vector<batch::Path> DumpPaths(const json& dump) {
  std::vector<batch::Path> paths;
  for (const json& segment : dump.value("segments", json::array())) {
    if (segment.value("type", -1) != 0 || segment.value("temporary", false)) continue;
    batch::Path path;
    path.closed = segment.value("closed", false);
    for (const json& entry : segment.value("listing", json::array())) {
      batch::Piece piece;
      ReadPoint(entry.value("start", json()), &piece.start);
      ReadPoint(entry.value("end", json()), &piece.end);
      const int kind = entry.value("kind", 0);
      if (kind == 3 || kind == 7) {
        piece.kind = batch::PieceKind::Arc;
        ReadPoint(entry.value("center", json()), &piece.center);
        piece.radius = entry.value("radius", 0.0);
        // Only 1 means clockwise, matching what OutlinesDrawing writes; an absent direction counts
        // as counter-clockwise.
        piece.ccw = entry.value("direction", 2) != 1;
      } else if (kind != 1 && kind != 8) {
        // Kinds 1 and 8 keep the kind a new piece starts with. An absent or other kind becomes
        // opaque with just its two ends as points, which OutlinesDrawing writes as one straight
        // line.
        piece.kind = batch::PieceKind::Opaque;
        piece.points = {piece.start, piece.end};
      }
      piece.source = static_cast<int>(paths.size());
      path.pieces.push_back(piece);
    }
    if (!path.pieces.empty()) paths.push_back(path);
  }
  return paths;
}

}  // namespace

bool ChainedDrawing(const std::string& pathsJson, json* drawing, std::string* error) {
  const json document = json::parse(pathsJson, nullptr, false);
  std::vector<batch::Path> paths;
  // Text that does not parse never reaches ReadPaths, which otherwise sets the message, so a
  // message still empty is filled in below.
  if (document.is_discarded() || !ReadPaths(document, &paths, error)) {
    if (error->empty()) *error = "no list of paths";
    return false;
  }
  const batch::Chained chained = batch::ChainAndNest(paths);
  int closed = 0;
  for (const batch::OutlineReport& outline : chained.outlines) closed += outline.closed ? 1 : 0;
  // One closed outline is enough; open ones beside it still go into the drawing.
  if (closed == 0) {
    *error = "nothing to relieve: no lines and arcs that close into an outline";
    return false;
  }
  *drawing = OutlinesDrawing(chained.outlines);
  return true;
}

bool RelieveAll(const json& dump, double toolDiameter, int pattern, json* report, json* drawing, std::string* error,
                const std::function<void(int done, int total)>& progress) {
  // The negated test also refuses NaN, for which every comparison is false; infinity is left to
  // isfinite.
  if (!(toolDiameter > 0) || !std::isfinite(toolDiameter)) {
    *error = "the tool diameter must be a positive number";
    return false;
  }
  batch::Options options;
  options.toolDiameter = toolDiameter;
  options.progress = progress;
  // The page counts patterns from 1, while requests to RelieveJson count from 0. Any number but 1
  // and 3 gives the corner pattern.
  options.pattern = pattern == 1 ? batch::Pattern::Arc : pattern == 3 ? batch::Pattern::Square : batch::Pattern::Corner;
  const std::vector<batch::Path> paths = DumpPaths(dump);
  if (paths.empty()) {
    *error = "nothing to relieve: the drawing has no outlines";
    return false;
  }
  const batch::Report result = batch::Relieve(paths, options);
  // Only a drawing without corners fails: if all were skipped there is still a report, with a
  // reason for each.
  if (result.corners.empty()) {
    *error = "nothing to relieve: the drawing has no inside corners";
    return false;
  }
  json corners = json::array();
  for (const batch::CornerReport& c : result.corners) {
    json corner = {{"at", Point(c.point)}, {"angle", c.angle}, {"skipped", !c.relieved}};
    if (c.relieved) {
      char sizes[96];
      std::snprintf(sizes, sizeof sizes, "relieved, A %.4g B %.4g C %.4g", c.A, c.B, c.C);
      corner["result"] = sizes;
    } else {
      corner["reason"] = c.reason.empty() ? c.reasonCode : c.reason;
    }
    corners.push_back(corner);
  }
  *report = {{"pattern", batch::PatternNumber(options.pattern)}, {"toolDiameter", toolDiameter},
             {"parts", result.parts}, {"holes", result.holes}, {"openChains", result.openChains}, {"corners", corners}};
  *drawing = OutlinesDrawing(result.outlines);
  // Both results are written only after the last check, so a false return leaves the caller's
  // report and drawing untouched.
  return true;
}

}  // namespace web

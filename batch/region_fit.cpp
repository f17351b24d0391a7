/*
 * Gathers the hole's and its closed islands' pieces into one boundary and hands FittingCenter the
 * search for a tool center. Flattened polygons serve the inside test, while the clearance is
 * measured against the pieces themselves. The hole counts as too narrow when the search returns no
 * center.
 */
#include "batch/region_fit.h"

#include "batch/piece_geometry.h"
#include "batch/tool_reach.h"

namespace batch {
namespace {

std::vector<Vec> Polygon(const std::vector<Piece>& pieces, double sag) {
  std::vector<Vec> polygon;
  for (const Piece& p : pieces) {
    const std::vector<Vec> line = Polyline(p, sag);
    // Each piece's last point is dropped because the next piece starts there: four lines of a
    // square give four points.
    polygon.insert(polygon.end(), line.begin(), line.end() - 1);
  }
  return polygon;
}

}  // namespace

bool NarrowerThanTool(const std::vector<OutlineReport>& outlines, int hole, const std::vector<int>& within,
                      double toolDiameter, double slack, double sag) {
  const OutlineReport& outline = outlines[hole];
  const double r = toolDiameter / 2;
  std::vector<Piece> boundary = outline.pieces;
  std::vector<std::vector<Vec>> islands;
  for (int i : within) {
    const OutlineReport& o = outlines[i];
    if (!o.closed) continue;
    boundary.insert(boundary.end(), o.pieces.begin(), o.pieces.end());
    islands.push_back(Polygon(o.pieces, sag));
  }
  const std::vector<Vec> polygon = Polygon(outline.pieces, sag);
  // The free side of the hole's own pieces: left when it runs counter-clockwise.
  const double left = SignedArea2(outline.pieces) > 0 ? 1.0 : -1.0;
  std::vector<Vec> hints;
  for (const Piece& p : outline.pieces) {
    const double length = Length(p);
    if (!(length > 0)) continue;
    // The second half starts at the middle, so its start tangent is the direction there.
    const Piece half = Trimmed(p, length / 2, length);
    const Vec t = StartTangent(half);
    // With the hole counter-clockwise and t = (1, 0), the hint lies r above the middle; a
    // clockwise hole flips the sign.
    hints.push_back(half.start + Vec{-t.y, t.x} * (left * r));
  }
  auto inside = [&](Vec c) {
    if (!Inside(polygon, c)) return false;
    for (const std::vector<Vec>& island : islands) {
      if (Inside(island, c)) return false;
    }
    return true;
  };
  return !FittingCenter(boundary, {r, slack}, hints, inside).has_value();
}

}  // namespace batch

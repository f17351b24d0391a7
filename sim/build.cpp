// Drawings built directly by tests and tools: no call log, no fault injection.
#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/sim.h"

namespace sim {

SegmentId AddFigure(const std::vector<FigureRecord>& records, bool closed, int32_t layer) {
  // Everything is checked before an id is handed out, so a refused build leaves no trace.
  if (records.empty() || (closed && records.size() < 2)) return -1;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!ValidFigureRecord(records[i])) return -1;
    if (i > 0 && !geom::Near(geom::EndOf(records[i - 1]), geom::StartOf(records[i]))) return -1;
  }
  if (closed && !geom::Near(geom::EndOf(records.back()), geom::StartOf(records.front()))) return -1;

  const SegmentId id = NewSegment(kSegmentFigure, layer, false).id;
  for (const FigureRecord& r : records) {
    const ElementId e = NewFigureElement(id, r).id;
    Segment& s = host().drawing.segments[static_cast<size_t>(id)];
    host().drawing.elements[static_cast<size_t>(e)].index = static_cast<int32_t>(s.chain.size());
    s.chain.push_back(e);
  }
  host().drawing.segments[static_cast<size_t>(id)].closed = closed;
  return id;
}

SegmentId AddPolygon(const std::vector<Point2>& points, int32_t layer) {
  std::vector<FigureRecord> lines;
  for (size_t i = 0; i < points.size(); ++i) {
    FigureRecord r{};
    r.kind = kKindLine;
    r.line.start = points[i];
    r.line.end = points[(i + 1) % points.size()];
    lines.push_back(r);
  }
  return AddFigure(lines, true, layer);
}

}  // namespace sim

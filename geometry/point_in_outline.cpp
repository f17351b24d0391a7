#include "geometry/point_in_outline.h"

#include <vector>

#include "host/orv_lib.h"

namespace {

struct WorkRecord {
  FigureRecord record;
  bool usable;
  Point2 start;
  Point2 end;
};

// The host's in/out test takes lines, arcs and the opaque kinds; corner elements are not
// among them. Kinds 2 and 4 carry no interpreted geometry, but the host draws them, like
// kind 5, as the chord between the points in the arc's start and end places, so those are
// the points a bridge next to one of them joins up with.
WorkRecord Prepare(const FigureRecord& r) {
  switch (r.kind) {
    case kKindLine:
      return {r, true, r.line.start, r.line.end};
    case 2:
    case kKindArc:
    case 4:
    case kKindOpaque5:
      return {r, true, r.arc.start, r.arc.end};
    default: {
      FigureRecord bridge{};
      bridge.kind = kKindLine;
      return {bridge, false, {}, {}};
    }
  }
}

}  // namespace

int ClassifyPointInOutline(const FigureRecord* records, int count, Point2 point) {
  if (records == nullptr || count <= 0) return -1;
  // The work copy is as long as the listing: a segment may hold up to 1000 records.
  std::vector<WorkRecord> work;
  work.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) work.push_back(Prepare(records[i]));

  // Each unusable record becomes the straight line from the end of the nearest usable record
  // before it to the start of the nearest usable record after it, both searches wrapping
  // round the closed outline.
  for (int i = 0; i < count; ++i) {
    if (work[i].usable) continue;
    const WorkRecord* before = nullptr;
    for (int k = 1; k < count && !before; ++k) {
      const WorkRecord& w = work[(i - k + count) % count];
      if (w.usable) before = &w;
    }
    const WorkRecord* after = nullptr;
    for (int k = 1; k < count && !after; ++k) {
      const WorkRecord& w = work[(i + k) % count];
      if (w.usable) after = &w;
    }
    if (!before || !after) return -1;
    work[i].record.line.start = before->end;
    work[i].record.line.end = after->start;
  }

  std::vector<FigureRecord> chain;
  chain.reserve(work.size());
  for (const WorkRecord& w : work) chain.push_back(w.record);
  return OrvAriIochkPnt(chain.data(), count, &point);
}

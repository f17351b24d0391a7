#include "geometry/point_in_outline.h"

#include <vector>

#include "host/orv_lib.h"

namespace {

// The host's in/out test takes lines, arcs and the opaque kinds; corner elements are not
// among them. Kinds 2 and 4 carry no interpreted geometry, but the host draws them, like
// kind 5, as the chord between the points in the arc's start and end places, so those are
// the points a bridge next to one of them joins up with.
bool Usable(int32_t kind) {
  return kind == kKindLine || kind == 2 || kind == kKindArc || kind == 4 || kind == kKindOpaque5;
}
Point2 StartOf(const FigureRecord& r) { return r.kind == kKindLine ? r.line.start : r.arc.start; }
Point2 EndOf(const FigureRecord& r) { return r.kind == kKindLine ? r.line.end : r.arc.end; }

}  // namespace

int ClassifyPointInOutline(const FigureRecord* records, int count, Point2 point) {
  if (records == nullptr || count <= 0) return -1;
  // The host's copy of the outline, kept from test to test: a listing of a long outline is
  // copied once per test instead of allocated and copied twice.
  thread_local std::vector<FigureRecord> chain;
  chain.assign(records, records + count);

  // Each unusable record becomes the straight line from the end of the nearest usable record
  // before it to the start of the nearest usable record after it, both searches wrapping
  // round the closed outline.
  for (int i = 0; i < count; ++i) {
    if (Usable(records[i].kind)) continue;
    const FigureRecord* before = nullptr;
    for (int k = 1; k < count && !before; ++k) {
      const FigureRecord& r = records[(i - k + count) % count];
      if (Usable(r.kind)) before = &r;
    }
    const FigureRecord* after = nullptr;
    for (int k = 1; k < count && !after; ++k) {
      const FigureRecord& r = records[(i + k) % count];
      if (Usable(r.kind)) after = &r;
    }
    if (!before || !after) return -1;
    FigureRecord bridge{};
    bridge.kind = kKindLine;
    bridge.line.start = EndOf(*before);
    bridge.line.end = StartOf(*after);
    chain[static_cast<size_t>(i)] = bridge;
  }
  return OrvAriIochkPnt(chain.data(), count, &point);
}

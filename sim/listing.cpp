// Own records, the segment listing and the validity of records written by the plug-in.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/sim.h"

namespace sim {

// A stored record is handed back unchanged for an ordinary element. A corner is worked out anew
// from its place in the chain, so it has a record only while its segment can be found and Position
// gives a place that is not negative; otherwise the result is empty.
std::optional<FigureRecord> OwnRecord(const Element& element) {
  if (!IsCornerKind(element.kind)) return element.own;
  const Segment* segment = FindSegment(element.segment);
  const int position = Position(element);
  if (!segment || position < 0) return std::nullopt;
  return CornerRecord(*segment, static_cast<size_t>(position));
}

// Entries follow the chain order, and record i belongs to chain entry i. An empty optional means
// the visible records could not be had, which is different from an empty vector for a segment with
// no elements.
std::optional<std::vector<ListingEntry>> Listing(const Segment& segment) {
  const auto visible = VisibleRecords(segment);
  if (!visible) return std::nullopt;
  std::vector<ListingEntry> entries;
  entries.reserve(visible->size());
  const bool twice = host().drawing.listOpaqueTwice;
  for (size_t i = 0; i < visible->size(); ++i) {
    const ElementId id = segment.chain[i];
    const FigureRecord& r = (*visible)[i];
    if (twice && r.kind == 4) {
      // Two records, each covering half of the chord; the other doubles are carried whole.
      const Point2 middle = geom::operator*(0.5, geom::operator+(r.arc.start, r.arc.end));
      // Both halves keep the id of the one element, so an id can occur twice in a row. A chord
      // from (0,0) to (10,0) is listed as (0,0) to (5,0) and then (5,0) to (10,0).
      FigureRecord first = r;
      FigureRecord second = r;
      first.arc.end = middle;
      second.arc.start = middle;
      entries.push_back({id, first});
      entries.push_back({id, second});
    } else {
      entries.push_back({id, r});
    }
  }
  return entries;
}

// Dead segments and annotation segments are passed over. A segment also agrees when neither way
// yields records, and differs when only one does.
std::vector<std::string> CheckKeptCorners() {
  std::vector<std::string> problems;
  for (const Segment& s : host().drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure) continue;
    const auto kept = VisibleRecords(s);
    const auto fresh = FreshVisibleRecords(s);
    // The presence test comes first, so both optionals are read only when both hold a list. Lists
    // of unequal length differ, and since bytes are compared, 0.0 and -0.0 count as different.
    const bool same = kept.has_value() == fresh.has_value() &&
                      (!kept || std::equal(kept->begin(), kept->end(), fresh->begin(), fresh->end(),
                                            [](const FigureRecord& a, const FigureRecord& b) {
                                              return std::memcmp(&a, &b, sizeof a) == 0;
                                            }));
    if (!same) problems.push_back("segment " + std::to_string(s.id) + ": kept corner geometry differs from a fresh listing");
  }
  return problems;
}

namespace {

bool Finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

// Each kind is judged only by the fields it uses, and an unknown kind is refused. Finiteness is
// tested before length because an infinite end could otherwise pass as long enough.
bool ValidFigureRecord(const FigureRecord& r) {
  switch (r.kind) {
    case kKindLine:
      return Finite(r.line.start) && Finite(r.line.end) && geom::Distance(r.line.start, r.line.end) >= kTolerance;
    case kKindArc: {
      const FigureArc& a = r.arc;
      if (!Finite(a.center) || !Finite(a.start) || !Finite(a.end) || !std::isfinite(a.radius) || a.radius <= 0.0) {
        return false;
      }
      // Both ends must lie on the circle and stand apart. With centre (0,0) and radius 5, an arc
      // from (5,0) to (0,5) passes, while one from (5,0) back to (5,0) has a chord of 0 and is
      // refused, so a full circle cannot be one arc.
      return std::fabs(geom::Distance(a.center, a.start) - a.radius) <= kTolerance &&
             std::fabs(geom::Distance(a.center, a.end) - a.radius) <= kTolerance &&
             geom::Distance(a.start, a.end) >= kTolerance;
    }
    case 2:
    case 4:
    case kKindOpaque5:
      // For these kinds only the chord is judged; centre and radius may hold anything.
      return Finite(r.arc.start) && Finite(r.arc.end) && geom::Distance(r.arc.start, r.arc.end) >= kTolerance;
    default:
      return false;
  }
}

}  // namespace sim

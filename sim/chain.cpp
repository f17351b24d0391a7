// Chain positions, neighbours and edits, and the corner geometry derived from the neighbours.
#include "sim/chain.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/geom.h"

namespace sim {

// The own record of these kinds carries no geometry, only the kind, so the shape has to come from
// CornerRecord, which derives it from the neighbours.
bool IsCornerKind(int32_t kind) { return kind == kKindRoundCorner || kind == kKindChamfer; }
bool IsLineOrArcKind(int32_t kind) { return kind == kKindLine || kind == kKindArc; }
bool RightInstance(int32_t instanceId) { return instanceId == host().drawing.instanceId; }

int Position(const Element& element) {
  const Segment* segment = FindSegment(element.segment);
  // The stored index counts only if that slot of the chain really holds this element's id. An
  // element that was just created or already removed therefore yields -1, not a neighbour's
  // position.
  if (!segment || element.index < 0 || static_cast<size_t>(element.index) >= segment->chain.size() ||
      segment->chain[static_cast<size_t>(element.index)] != element.id) {
    return -1;
  }
  return element.index;
}

Element* PrevOf(const Segment& segment, size_t position) {
  const size_t n = segment.chain.size();
  if (position >= n) return nullptr;
  if (position == 0) {
    // With fewer than two elements a closed chain would make the element its own neighbour.
    // Otherwise the seam joins head and tail: in a closed chain of 4, position 0 is preceded by
    // chain[3].
    if (!segment.closed || n < 2) return nullptr;
    return FindElement(segment.chain[n - 1]);
  }
  return FindElement(segment.chain[position - 1]);
}

Element* NextOf(const Segment& segment, size_t position) {
  const size_t n = segment.chain.size();
  if (position >= n) return nullptr;
  if (position + 1 == n) {
    if (!segment.closed || n < 2) return nullptr;
    return FindElement(segment.chain[0]);
  }
  return FindElement(segment.chain[position + 1]);
}

void Renumber(Segment& segment, size_t from) {
  auto& all = host().drawing.elements;
  // Ids are direct subscripts into the element table. Entries before `from` keep their numbers, so
  // an edit at one position only has to renumber what follows it.
  for (size_t i = from; i < segment.chain.size(); ++i) {
    all[static_cast<size_t>(segment.chain[i])].index = static_cast<int32_t>(i);
  }
}

Element& NewFigureElement(SegmentId segment, const FigureRecord& own) {
  // Taking an id can grow the tables, so the reference is fetched afterwards, and references to
  // elements or segments that a caller held before this call must be looked up again.
  const ElementId id = NewId();
  Element& e = host().drawing.elements[static_cast<size_t>(id)];
  e = Element{};
  e.id = id;
  e.segment = segment;
  e.alive = true;
  e.kind = own.kind;
  e.own = own;
  // The index is still to be set: the caller puts the id into the chain and then stores its
  // position, directly as AddFigure does or through Renumber.
  return e;
}

Segment& NewSegment(int32_t type, int32_t layer, bool temporary) {
  const SegmentId id = NewId();
  Segment& s = host().drawing.segments[static_cast<size_t>(id)];
  s = Segment{};
  s.id = id;
  s.alive = true;
  s.type = type;
  s.layer = layer;
  s.temporary = temporary;
  // The reference holds only until the next id is taken, which is why AddFigure keeps the id and
  // looks the segment up again for each element.
  return s;
}

void RemoveFromChain(Segment& segment, size_t position) {
  // The position must lie inside the chain; nothing here checks it.
  Element& e = host().drawing.elements[static_cast<size_t>(segment.chain[position])];
  e.alive = false;
  // Position refuses a negative index, so a leftover reference to the removed element can no
  // longer be mistaken for whichever element moves into its slot.
  e.index = -1;
  segment.chain.erase(segment.chain.begin() + static_cast<std::ptrdiff_t>(position));
  Renumber(segment, position);
}

void MoveTail(Segment& segment, size_t from, Segment& target) {
  auto& all = host().drawing.elements;
  const size_t start = target.chain.size();
  // The two segments must be different ones: appending to the chain being walked would keep moving
  // its end away. The closed flags of both are left to the caller.
  for (size_t i = from; i < segment.chain.size(); ++i) {
    target.chain.push_back(segment.chain[i]);
    all[static_cast<size_t>(segment.chain[i])].segment = target.id;
  }
  // When `from` lies past the end nothing was moved, and the minimum keeps resize from lengthening
  // the chain with zero ids.
  segment.chain.resize(std::min(from, segment.chain.size()));
  Renumber(target, start);
}

void OpenAt(Segment& segment, size_t position) {
  // Rotation keeps the running order and only moves the seam: a, b, c, d opened at position 2
  // becomes c, d, a, b. Every index may change, hence the renumbering from 0.
  std::rotate(segment.chain.begin(), segment.chain.begin() + static_cast<std::ptrdiff_t>(position),
              segment.chain.end());
  segment.closed = false;
  Renumber(segment, 0);
}

void DropCornersAtEnds(Segment& segment) {
  // This is a loop because each removal exposes a new head, which may be a corner too. The chain
  // may be empty afterwards, so the second loop tests for that again before it reads the tail.
  while (!segment.chain.empty() &&
         IsCornerKind(host().drawing.elements[static_cast<size_t>(segment.chain.front())].kind)) {
    RemoveFromChain(segment, 0);
  }
  while (!segment.chain.empty() &&
         IsCornerKind(host().drawing.elements[static_cast<size_t>(segment.chain.back())].kind)) {
    RemoveFromChain(segment, segment.chain.size() - 1);
  }
}

void RemoveIfEmpty(Segment& segment) {
  if (segment.chain.empty()) {
    // The slot itself stays in the table, since ids are subscripts and erasing it would shift the
    // segments behind it.
    segment.alive = false;
    segment.closed = false;
    segment.attributes.clear();
  }
}

std::optional<FigureRecord> FreshCornerRecord(const Segment& segment, size_t position) {
  if (position >= segment.chain.size()) return std::nullopt;
  const Element* corner = FindElement(segment.chain[position]);
  const Element* prev = PrevOf(segment, position);
  const Element* next = NextOf(segment, position);
  // In a closed chain of one arc and one corner both neighbours are the same element, which prev
  // == next turns away. A corner beside another corner is refused as well, because that neighbour
  // has no geometry of its own.
  if (!corner || !prev || !next || prev == next || !IsCornerKind(corner->kind) || !IsLineOrArcKind(prev->kind) ||
      !IsLineOrArcKind(next->kind)) {
    return std::nullopt;
  }
  // The neighbours' own records run untrimmed to the sharp vertex. Trimmed records would already
  // stop at the corner's ends and fail this test.
  if (!geom::Near(geom::EndOf(prev->own), geom::StartOf(next->own))) return std::nullopt;
  FigureRecord r{};
  r.kind = corner->kind;
  if (corner->kind == kKindRoundCorner) {
    const auto fillet = geom::FilletBetween(prev->own, next->own, corner->cornerRadius);
    if (!fillet) return std::nullopt;
    r.arc.center = fillet->center;
    r.arc.start = fillet->onPrev;
    r.arc.end = fillet->onNext;
    r.arc.radius = fillet->radius;
    r.arc.direction = fillet->direction;
  } else {
    const auto chamfer = geom::ChamferBetween(prev->own, next->own, corner->setbackPrev, corner->setbackNext);
    if (!chamfer) return std::nullopt;
    r.line.start = chamfer->onPrev;
    r.line.end = chamfer->onNext;
  }
  return r;
}

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
  // The test is stricter than ==, so 0.0 and -0.0 count as different. For the cache key that costs
  // at most one needless computation, while equal bytes mean equal input.
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool CacheFits(const CornerCache& c, const Element& corner, const Element& prev, const Element& next) {
  // The neighbours' ids belong to the key because a chain edit can put other elements beside the
  // corner. Their kinds are compared with the stored records' kinds, which is enough because
  // KeptCornerInto stores a key only when a neighbour's kind and its record's kind agree.
  return c.filled && c.prev == prev.id && c.next == next.id && c.kind == corner.kind &&
         SameBits(c.cornerRadius, corner.cornerRadius) && SameBits(c.setbackPrev, corner.setbackPrev) &&
         SameBits(c.setbackNext, corner.setbackNext) && prev.kind == c.prevOwn.kind && next.kind == c.nextOwn.kind &&
         SameBits(c.prevOwn, prev.own) && SameBits(c.nextOwn, next.own);
}

// The kept geometry of the corner at chain[position], whose element and neighbours (nullptr
// when missing) the caller has looked up, written to out; false when it cannot be computed.
bool KeptCornerInto(const Segment& segment, size_t position, const Element* corner, const Element* prev,
                    const Element* next, FigureRecord& out) {
  // Only a corner between two live elements whose kinds are those of their own records has a
  // key to keep its geometry under; anything else is computed (and refused) afresh.
  if (!corner || !prev || !next || !IsCornerKind(corner->kind) || prev->kind != prev->own.kind ||
      next->kind != next->own.kind) {
    const auto fresh = FreshCornerRecord(segment, position);
    if (fresh) out = *fresh;
    return fresh.has_value();
  }
  auto& caches = host().drawing.cornerCaches;
  // A negative number means no slot yet. The corner stores a subscript and not a pointer because
  // emplace_back may relocate the caches; for the same reason the reference below is taken only
  // after it.
  if (corner->cornerCache < 0) {
    corner->cornerCache = static_cast<int32_t>(caches.size());
    caches.emplace_back();
  }
  CornerCache& c = caches[static_cast<size_t>(corner->cornerCache)];
  if (!CacheFits(c, *corner, *prev, *next)) {
    // This looks the neighbours up again by position, so the pointers passed in must be the ones
    // for that position, or the key would describe other geometry than the record.
    const auto fresh = FreshCornerRecord(segment, position);
    c.filled = true;
    c.prev = prev->id;
    c.next = next->id;
    c.kind = corner->kind;
    c.cornerRadius = corner->cornerRadius;
    c.setbackPrev = corner->setbackPrev;
    c.setbackNext = corner->setbackNext;
    c.prevOwn = prev->own;
    c.nextOwn = next->own;
    // A failure is kept too: a corner that does not fit is not tried again until its size, its
    // kind or a neighbour changes.
    c.computable = fresh.has_value();
    c.record = fresh.value_or(FigureRecord{});
  }
#ifndef NDEBUG
  else {
    // The kept geometry is the oracle's: a reuse that differs from a fresh computation is a
    // fault of the sim itself, so the run stops at once.
    const auto fresh = FreshCornerRecord(segment, position);
    if (fresh.has_value() != c.computable || (fresh && !SameBits(*fresh, c.record))) {
      std::fprintf(stderr, "sim: kept geometry of corner element %d differs from a fresh computation\n", corner->id);
      std::abort();
    }
  }
#endif
  if (c.computable) out = c.record;
  return c.computable;
}

// The listing's trimming in place (line layout for kinds 1 and 8, arc layout otherwise).
void SetStart(FigureRecord& r, Point2 p) {
  (r.kind == kKindLine || r.kind == kKindChamfer ? r.line.start : r.arc.start) = p;
}
// Only the end point moves. An arc keeps its centre, radius and direction, so the new point has to
// lie on the same circle.
void SetEnd(FigureRecord& r, Point2 p) { (r.kind == kKindLine || r.kind == kKindChamfer ? r.line.end : r.arc.end) = p; }

}  // namespace

std::optional<FigureRecord> CornerRecord(const Segment& segment, size_t position) {
  if (position >= segment.chain.size()) return std::nullopt;
  FigureRecord r;
  if (!KeptCornerInto(segment, position, FindElement(segment.chain[position]), PrevOf(segment, position),
                      NextOf(segment, position), r)) {
    return std::nullopt;
  }
  return r;
}

namespace {

// The visible records into records[0 .. chain size), which the caller has made room for; corners
// from their kept geometry, or with kept = false every one computed afresh.
bool VisibleRecordsWith(const Segment& segment, FigureRecord* records, bool kept) {
  // The listing is read far more often than anything else: one pass over the element table
  // (no lookup calls), the corners' positions noted for the trimming after it.
  thread_local std::vector<size_t> corners;
  // The vector outlives the call to save allocations, so positions from an earlier listing,
  // including one that gave up halfway, must go first.
  corners.clear();
  const size_t n = segment.chain.size();
  const auto& all = host().drawing.elements;
  auto live = [&all](ElementId id) -> const Element* {
    if (id <= 0 || static_cast<size_t>(id) >= all.size() || !all[static_cast<size_t>(id)].alive) return nullptr;
    return &all[static_cast<size_t>(id)];
  };
  const bool wraps = segment.closed && n > 1;
  for (size_t i = 0; i < n; ++i) {
    const Element* found = live(segment.chain[i]);
    // One dead or unknown id fails the whole listing; skipping it would break the match between
    // records[i] and chain[i] that callers rely on.
    if (!found) return false;
    const Element& e = *found;
    if (IsCornerKind(e.kind)) {
      const Element* prev = i > 0 ? live(segment.chain[i - 1]) : wraps ? live(segment.chain[n - 1]) : nullptr;
      const Element* next = i + 1 < n ? live(segment.chain[i + 1]) : wraps ? live(segment.chain[0]) : nullptr;
      if (kept) {
        if (!KeptCornerInto(segment, i, &e, prev, next, records[i])) return false;
      } else {
        const auto fresh = FreshCornerRecord(segment, i);
        if (!fresh) return false;
        records[i] = *fresh;
      }
      corners.push_back(i);
    } else {
      // The record goes in untrimmed for now. Trimming the following element during this pass
      // would be lost when the loop reached it and copied its own record.
      records[i] = e.own;
    }
  }
  // Trim the neighbours of each corner to its tangent or setback points (a corner's neighbours
  // are no corners: it was computed above).
  for (const size_t c : corners) {
    const bool hasPrev = c > 0 || wraps;
    const bool hasNext = c + 1 < n || wraps;
    // In a closed chain of 8 with a corner at position 7, records[6] gets a new end and records[0]
    // a new start. An element between two corners is trimmed once at each end.
    if (hasPrev) SetEnd(records[c > 0 ? c - 1 : n - 1], geom::StartOf(records[c]));
    if (hasNext) SetStart(records[c + 1 < n ? c + 1 : 0], geom::EndOf(records[c]));
  }
  return true;
}

}  // namespace

bool VisibleRecordsInto(const Segment& segment, std::vector<FigureRecord>& records) {
  // Old contents need no clearing, since on success every slot is overwritten. After a failure the
  // vector has the full size but may hold stale or untrimmed records.
  records.resize(segment.chain.size());
  return VisibleRecordsWith(segment, records.data(), true);
}

bool VisibleRecordsTo(const Segment& segment, FigureRecord* records) {
  return VisibleRecordsWith(segment, records, true);
}

std::optional<std::vector<FigureRecord>> FreshVisibleRecords(const Segment& segment) {
  std::vector<FigureRecord> records(segment.chain.size());
  if (!VisibleRecordsWith(segment, records.data(), false)) return std::nullopt;
  return records;
}

std::optional<std::vector<FigureRecord>> VisibleRecords(const Segment& segment) {
  std::vector<FigureRecord> records;
  if (!VisibleRecordsInto(segment, records)) return std::nullopt;
  return records;
}

bool InOrder(const FigureRecord& record, Point2 from, Point2 to) {
  const auto t0 = geom::ParameterOf(record, from);
  const auto t1 = geom::ParameterOf(record, to);
  // A point without a parameter on the record gives false. Example: on a line of length 10 whose
  // first 2 units are cut by a corner, a setback of 9 at the far end would touch at 1, before the
  // visible start at 2, so OrvFigAddCorner refuses it.
  return t0 && t1 && *t0 < *t1 && !geom::Near(from, to);
}

double RecordLength(const FigureRecord& record) {
  // Radius times sweep in radians: radius 2 over a quarter turn gives about 3.1416. Other kinds
  // are measured straight between their ends.
  if (geom::IsArcLike(record)) return record.arc.radius * geom::ArcSweep(record);
  return geom::Distance(geom::StartOf(record), geom::EndOf(record));
}

std::string Num(double value, int digits) {
  // to_chars with a precision writes exactly what printf's %g does, without the locale and
  // stream machinery: every host call formats its arguments for the log.
  char buffer[48];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  // to_chars writes no terminating zero, so the string is cut at the returned pointer. Ten digits
  // need at most 17 characters, as in -1.234567891e-308; a much larger digit count could outgrow
  // the buffer.
  return std::string(buffer, written.ptr);
}

std::string PointText(const Point2* point) {
  if (!point) return "null";
  return "(" + Num(point->x) + ", " + Num(point->y) + ")";
}

std::string RecordText(const FigureRecord* record) {
  if (!record) return "null";
  std::string text = "kind " + std::to_string(record->kind);
  if (record->kind == kKindLine || record->kind == kKindChamfer) {
    text += " " + PointText(&record->line.start) + "-" + PointText(&record->line.end);
  } else if (record->kind == kKindArc || record->kind == kKindRoundCorner) {
    text += " center " + PointText(&record->arc.center) + " " + PointText(&record->arc.start) + "-" +
            PointText(&record->arc.end) + " r " + Num(record->arc.radius) +
            (record->arc.direction == kArcClockwise ? " cw" : " ccw");
  } else {
    // The remaining kinds keep their two ends in the arc layout, as SetStart and SetEnd also
    // assume, so only those ends are printed.
    text += " " + PointText(&record->arc.start) + "-" + PointText(&record->arc.end);
  }
  return text;
}

}  // namespace sim

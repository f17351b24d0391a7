// The soundness check of the whole drawing: cross references, chains, corners and annotations.
// Each problem is one line naming the ids involved.
#include <cstring>

#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/self_intersection.h"

namespace sim {
namespace {

using Problems = std::vector<std::string>;

std::string Id(const char* what, int32_t id) { return std::string(what) + " " + std::to_string(id); }

std::string At(Point2 p) { return PointText(&p); }

// Corner kinds count as figure kinds here, although they carry no record of their own to validate.
bool IsFigureKind(int32_t kind) {
  return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 5 || IsCornerKind(kind);
}

// Follows the links from element to segment; CheckChainLinks goes the other way. Slot 0 is left
// out, as ids start at 1.
void CheckElementLinks(Problems& out) {
  const Drawing& d = host().drawing;
  for (size_t i = 1; i < d.elements.size(); ++i) {
    const Element& e = d.elements[i];
    if (!e.alive) continue;
    const std::string name = Id("element", static_cast<int32_t>(i));
    if (e.id != static_cast<int32_t>(i)) out.push_back(name + " carries the id " + std::to_string(e.id));
    // Elements and segments draw on one row of ids, so a slot may be live in only one of the two
    // tables. If element 7 is live, segment slot 7 must not be.
    if (i < d.segments.size() && d.segments[i].alive) out.push_back(name + " shares its id with a live segment");
    const Segment* s = FindSegment(e.segment);
    if (!s) {
      out.push_back(name + " belongs to " + Id("segment", e.segment) + ", which is not live");
      // The position and kind checks below need the segment, so nothing more can be said of this
      // element.
      continue;
    }
    // The range is tested before the chain is indexed; a negative position cast to size_t would
    // otherwise become a huge index.
    if (e.index < 0 || static_cast<size_t>(e.index) >= s->chain.size() ||
        s->chain[static_cast<size_t>(e.index)] != e.id) {
      out.push_back(name + " says it stands at position " + std::to_string(e.index) + " of " + Id("segment", s->id) +
                    ", which does not hold it there");
    }
    if (IsAnnotationKind(e.kind)) {
      if (s->type != kSegmentDimension && s->type != kSegmentComment) {
        out.push_back("annotation " + name + " (kind " + std::to_string(e.kind) + ") stands in figure " +
                      Id("segment", s->id));
      }
    } else if (IsFigureKind(e.kind)) {
      if (s->type != kSegmentFigure) {
        out.push_back("figure " + name + " (kind " + std::to_string(e.kind) + ") stands in annotation " +
                      Id("segment", s->id));
      }
    } else {
      out.push_back(name + " has the unknown kind " + std::to_string(e.kind));
    }
  }
}

// True when every chain entry is a live element that names this segment.
bool CheckChainLinks(const Segment& s, Problems& out) {
  // The result matters to CheckSegments: CheckFigureChain indexes the element table with these ids
  // unchecked, so it may run only after every entry has been found live.
  bool ok = true;
  for (size_t i = 0; i < s.chain.size(); ++i) {
    const ElementId id = s.chain[i];
    const Element* e = FindElement(id);
    if (!e) {
      out.push_back(Id("segment", s.id) + " lists " + Id("element", id) + ", which is not live");
      ok = false;
    } else if (e->segment != s.id) {
      out.push_back(Id("segment", s.id) + " lists " + Id("element", id) + ", which belongs to " +
                    Id("segment", e->segment));
      ok = false;
    }
  }
  return ok;
}

// Corners computable, records sound, the chain continuous at listing level and closed when flagged.
void CheckFigureChain(const Segment& s, Problems& out) {
  // The work goes in three stages, each resting on the one before: single elements and corners,
  // then the joints between visible records, then contact between elements. Stopping early keeps
  // one fault from bringing a string of follow-up messages.
  const std::string seg = Id("segment", s.id);
  const size_t n = s.chain.size();
  if (s.closed && n < 2) out.push_back("closed " + seg + " holds " + std::to_string(n) + " element(s)");
  bool cornersOk = true;
  for (size_t i = 0; i < n; ++i) {
    const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[i])];
    const std::string name = Id("element", e.id);
    if (!IsFigureKind(e.kind)) return;  // reported with the element; no chain to speak of
    if (!IsCornerKind(e.kind)) {
      // The kinds are compared first because ValidFigureRecord goes by the record's own kind and
      // could approve a sound line stored under an arc element.
      if (e.own.kind != e.kind) {
        out.push_back(name + " of " + seg + " is of kind " + std::to_string(e.kind) + " but its record of kind " +
                      std::to_string(e.own.kind));
      } else if (!ValidFigureRecord(e.own)) {
        out.push_back(name + " of " + seg + " has an invalid or degenerate record (" + RecordText(&e.own) + ")");
      }
      continue;
    }
    const Element* prev = PrevOf(s, i);
    const Element* next = NextOf(s, i);
    // A corner needs two different neighbours. In a closed chain of one line and one corner, the
    // line stands on both sides of the corner, so prev and next are the same element and there is
    // nothing to join.
    if (!prev || !next || prev == next) {
      out.push_back("corner " + name + " of " + seg + " lacks a neighbour");
      cornersOk = false;
      continue;
    }
    // A corner is computed from the elements beside it, so two corners in a row would each depend
    // on the other.
    if (IsCornerKind(prev->kind) || IsCornerKind(next->kind)) {
      out.push_back("corner " + name + " of " + seg + " stands next to another corner element");
      cornersOk = false;
      continue;
    }
    const auto record = CornerRecord(s, i);
    if (!record) {
      out.push_back("corner " + name + " of " + seg + " cannot be computed from " + Id("element", prev->id) + " and " +
                    Id("element", next->id));
      cornersOk = false;
    } else if (geom::Distance(geom::StartOf(*record), geom::EndOf(*record)) < kTolerance) {
      // Only reported: the corner does have a record, so the checks of the whole chain can still
      // go on.
      out.push_back("corner " + name + " of " + seg + " is degenerate");
    }
  }
  // Without every corner there is no full list of visible records to compare.
  if (!cornersOk) return;
  const auto visible = VisibleRecords(s);
  if (!visible) return;
  // `out` may already hold lines from other segments or from the loop above, so only growth from
  // here on tells that this chain is broken.
  const size_t before = out.size();
  for (size_t i = 0; i < n; ++i) {
    const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[i])];
    const FigureRecord& r = (*visible)[i];
    const Element* prev = PrevOf(s, i);
    const Element* next = NextOf(s, i);
    // Beside a corner the visible record can be shorter than the element's own one, so the two are
    // compared only there.
    const bool trimmed = (prev && IsCornerKind(prev->kind)) || (next && IsCornerKind(next->kind));
    if (!IsCornerKind(e.kind) && trimmed) {
      // What the corners leave of it must run forward and have length.
      if (!InOrder(e.own, geom::StartOf(r), geom::EndOf(r))) {
        out.push_back(Id("element", e.id) + " of " + seg + " is used up by the corners beside it");
      }
    }
    const bool last = i + 1 == n;
    if (last && !s.closed) break;
    // The last element is joined to the first only in a closed chain. With three elements the
    // pairs are 0-1, 1-2 and 2-0 when closed, and just 0-1 and 1-2 when open.
    const size_t j = last ? 0 : i + 1;
    const Point2 end = geom::EndOf(r);
    const Point2 start = geom::StartOf((*visible)[j]);
    if (!geom::Near(end, start)) {
      out.push_back(std::string(last ? "closed " : "") + seg + " is broken between " + Id("element", e.id) + " at " +
                    At(end) + " and " + Id("element", s.chain[j]) + " at " + At(start));
    }
  }
  if (out.size() != before) return;  // a broken chain has no common ends to speak of
  // The visible records stand one for one with the chain, so the positions in the contact can be
  // used directly to look up the element ids.
  if (const auto contact = FindSelfContact(*visible)) {
    out.push_back(seg + " is not simple: " + Id("element", s.chain[contact->first]) + " and " +
                  Id("element", s.chain[contact->second]) + " " + contact->how + " at " + At(contact->at));
  }
}

// An unknown type or a bad chain link ends the checks of that segment only; the loop goes on with
// the next one.
void CheckSegments(Problems& out) {
  const Drawing& d = host().drawing;
  for (size_t i = 1; i < d.segments.size(); ++i) {
    const Segment& s = d.segments[i];
    if (!s.alive) continue;
    const std::string seg = Id("segment", static_cast<int32_t>(i));
    if (s.id != static_cast<int32_t>(i)) out.push_back(seg + " carries the id " + std::to_string(s.id));
    if (s.type != kSegmentFigure && s.type != kSegmentDimension && s.type != kSegmentComment) {
      out.push_back(seg + " has the unknown type " + std::to_string(s.type));
      continue;
    }
    // Both figure and annotation chains are checked for links, but geometry is examined for
    // figures alone.
    if (!CheckChainLinks(s, out)) continue;
    if (s.type == kSegmentFigure) {
      CheckFigureChain(s, out);
    } else if (s.closed) {
      out.push_back("annotation " + seg + " is flagged closed");
    }
  }
}

// The target must be a live figure element. With `radius` set it must also be an arc or a round
// corner, since the other kinds have no radius to measure.
void CheckAttached(const Element& annotation, int32_t elementId, bool radius, Problems& out) {
  const std::string name = (radius ? "radius dimension " : "length dimension ") + std::to_string(annotation.id);
  const Element* target = FindFigureElement(elementId);
  if (!target) {
    out.push_back(name + " refers to " + Id("element", elementId) + ", which is not a live figure element");
  } else if (radius && target->kind != kKindArc && target->kind != kKindRoundCorner) {
    out.push_back(name + " refers to " + Id("element", elementId) + " of kind " + std::to_string(target->kind) +
                  ", which has no radius");
  }
}

void CheckAnnotations(Problems& out) {
  for (const Element& e : host().drawing.elements) {
    if (!e.alive) continue;
    if (e.kind == kKindLengthDim) {
      LengthDimRecord r;
      // The annotation is kept as raw bytes, so it is copied into a proper record before its
      // fields are read.
      std::memcpy(&r, e.annotation.data(), sizeof r);
      // An element id of 0 marks an end that is not attached and is skipped. When both ends name
      // the same element it is checked once, so a bad reference gives one line and not two.
      if (r.p1.elementId != 0) CheckAttached(e, r.p1.elementId, false, out);
      if (r.p2.elementId != 0 && r.p2.elementId != r.p1.elementId) CheckAttached(e, r.p2.elementId, false, out);
    } else if (e.kind == kKindRadiusDim) {
      RadiusDimRecord r;
      std::memcpy(&r, e.annotation.data(), sizeof r);
      // A radius dimension has no such exemption: an element id of 0 is looked up like any other.
      CheckAttached(e, r.elementId, true, out);
    }
  }
}

}  // namespace

// An empty result means that no check found a problem. The three passes run whatever the others
// report, so one call collects problems of links, chains and annotations together.
std::vector<std::string> CheckSoundness() {
  Problems out;
  const Drawing& d = host().drawing;
  // Both tables have a slot for every id given out, plus slot 0. With a next id of 8, each must
  // hold 8 slots, numbered 0 to 7.
  if (d.elements.size() != d.segments.size() || d.elements.size() != static_cast<size_t>(d.nextId)) {
    out.push_back("the id tables are out of step with the next id " + std::to_string(d.nextId));
  }
  CheckElementLinks(out);
  CheckSegments(out);
  CheckAnnotations(out);
  return out;
}

}  // namespace sim

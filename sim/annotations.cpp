// Dimensions and leaders: creation into annotation segments, reading back, amending, and how
// they are drawn (the strokes picks hit and pictures show) with the value they show.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "text/text.h"
#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/state.h"

namespace sim {
namespace {

template <typename Record>
Record StoredRecord(const Element& e) {
  Record r;
  std::memcpy(&r, e.annotation.data(), sizeof r);
  return r;
}

bool Finite(Point2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
Point2 At(const DimPoint& p) { return {p.x, p.y}; }

// A point is free (element 0) or attached to a live figure element of this drawing.
bool ValidDimPoint(const DimPoint& p) {
  if (!Finite(At(p))) return false;
  if (p.elementId == 0) return true;
  return FindFigureElement(p.elementId) && p.instanceId == host().drawing.instanceId;
}

// Two distinct measured points; a zero distance has no direction to draw the dimension in.
bool ValidLengthDim(const LengthDimRecord& r) {
  return ValidDimPoint(r.p1) && ValidDimPoint(r.p2) && std::isfinite(r.offset) &&
         geom::Distance(At(r.p1), At(r.p2)) > kTolerance;
}

const Element* RadiusTarget(const RadiusDimRecord& r) {
  const Element* e = FindFigureElement(r.elementId);
  if (!e || (e->kind != kKindArc && e->kind != kKindRoundCorner)) return nullptr;
  return e;
}

Segment* AnnotationSegment(SegmentId id, int32_t type) {
  Segment* s = FindSegment(id);
  return (s && s->type == type) ? s : nullptr;
}

ElementId AddAnnotation(SegmentId segment, int32_t kind, const void* record, size_t size) {
  const ElementId id = NewId();
  Element& e = host().drawing.elements[static_cast<size_t>(id)];
  e = Element{};
  e.id = id;
  e.segment = segment;
  e.alive = true;
  e.kind = kind;
  std::memcpy(e.annotation.data(), record, size);
  std::memcpy(e.annotation.data(), &kind, sizeof kind);
  Segment& s = *FindSegment(segment);
  e.index = static_cast<int32_t>(s.chain.size());
  s.chain.push_back(id);
  return id;
}

std::string DimPointText(const DimPoint& p) {
  std::string text = "(" + Num(p.x) + ", " + Num(p.y) + ")";
  if (p.elementId != 0) text += " on " + std::to_string(p.elementId);
  return text;
}

}  // namespace

// Length dimension: extension lines from p1 and p2 along the normal n to the left of p1 -> p2,
// n = (-u.y, u.x) with u the unit direction, out to p + offset*n, and the dimension line between
// their ends. A negative offset draws it on the right.
std::vector<Stroke> AnnotationStrokes(const Element& annotation) {
  using namespace geom;
  switch (annotation.kind) {
    case kKindLengthDim: {
      const auto r = StoredRecord<LengthDimRecord>(annotation);
      const Point2 p1 = At(r.p1), p2 = At(r.p2);
      if (Distance(p1, p2) <= kTolerance) return {{p1, p2}};
      const Point2 u = Unit(p2 - p1);
      const Point2 n{-u.y, u.x};
      const Point2 q1 = p1 + r.offset * n, q2 = p2 + r.offset * n;
      return {{q1, q2}, {p1, q1}, {p2, q2}};
    }
    case kKindRadiusDim: {
      const auto r = StoredRecord<RadiusDimRecord>(annotation);
      const Point2 text = At(r.textPosition);
      const Element* target = RadiusTarget(r);
      const auto own = target ? OwnRecord(*target) : std::nullopt;
      if (!own) return {{text, text}};  // its element is gone: only the text is left to hit
      return {{own->arc.center, text}};
    }
    case kKindLeader: {
      const auto r = StoredRecord<LeaderRecord>(annotation);
      return {{At(r.tip), At(r.textPoint)}};
    }
    default:
      return {};
  }
}

double AnnotationValue(const Element& annotation) {
  switch (annotation.kind) {
    case kKindLengthDim: {
      const auto r = StoredRecord<LengthDimRecord>(annotation);
      return geom::Distance(At(r.p1), At(r.p2));
    }
    case kKindRadiusDim: {
      const Element* target = RadiusTarget(StoredRecord<RadiusDimRecord>(annotation));
      const auto own = target ? OwnRecord(*target) : std::nullopt;
      return own ? own->arc.radius : -1.0;
    }
    case kKindLeader:
      return 0.0;
    default:
      return -1.0;
  }
}

}  // namespace sim

using sim::EnterCall;
using sim::host;

extern "C" {

ElementId ORVAPI OrvDimCreateLineLength(SegmentId segment, const LengthDimRecord* record) {
  const auto args = [&] {
    return "segment " + std::to_string(segment) +
           (record ? ", " + sim::DimPointText(record->p1) + " to " + sim::DimPointText(record->p2) + ", offset " +
                         sim::Num(record->offset)
                   : ", null");
  };
  if (EnterCall("OrvDimCreateLineLength", args)) return -1;
  if (!record || !sim::AnnotationSegment(segment, kSegmentDimension) || !sim::ValidLengthDim(*record)) return -1;
  return sim::AddAnnotation(segment, kKindLengthDim, record, sizeof *record);
}

ElementId ORVAPI OrvDimCreateRadius(SegmentId segment, const RadiusDimRecord* record) {
  const auto args = [&] {
    return "segment " + std::to_string(segment) +
           (record ? ", element " + std::to_string(record->elementId) + ", text at " +
                         sim::DimPointText(record->textPosition)
                   : ", null");
  };
  if (EnterCall("OrvDimCreateRadius", args)) return -1;
  if (!record || !sim::AnnotationSegment(segment, kSegmentDimension)) return -1;
  if (!sim::RadiusTarget(*record) || record->instanceId != host().drawing.instanceId) return -1;
  if (!sim::ValidDimPoint(record->textPosition)) return -1;
  return sim::AddAnnotation(segment, kKindRadiusDim, record, sizeof *record);
}

// The host keeps its own copy of the text; the record's text slot is pointed at it on every read.
ElementId ORVAPI OrvCmtCreateLeader(SegmentId segment, const LeaderRecord* record) {
  const auto args = [&] {
    return "segment " + std::to_string(segment) +
           (record ? ", tip " + sim::DimPointText(record->tip) + ", text at " + sim::DimPointText(record->textPoint) +
                         ", \"" + platform::ToUtf8(record->text) + "\""
                   : ", null");
  };
  if (EnterCall("OrvCmtCreateLeader", args)) return -1;
  if (!record || !record->text || !sim::AnnotationSegment(segment, kSegmentComment)) return -1;
  if (!sim::ValidDimPoint(record->tip) || !sim::ValidDimPoint(record->textPoint) ||
      !sim::ValidDimPoint(record->textPoint2) || !std::isfinite(record->textAngle))
    return -1;
  const ElementId id = sim::AddAnnotation(segment, kKindLeader, record, sizeof *record);
  sim::Element& e = host().drawing.elements[static_cast<size_t>(id)];
  const OrvChar* text = record->text;
  e.leaderText.assign(reinterpret_cast<const char16_t*>(text), platform::TextLength(text));
  const OrvChar* copy = reinterpret_cast<const OrvChar*>(e.leaderText.c_str());
  std::memcpy(e.annotation.data() + offsetof(LeaderRecord, text), &copy, sizeof copy);
  return id;
}

int32_t ORVAPI OrvDimGetDimension(ElementId element, void* record) {
  if (EnterCall("OrvDimGetDimension", [&] { return "element " + std::to_string(element); })) return -1;
  const sim::Element* e = sim::FindElement(element);
  if (!record || !e) return -1;
  if (e->kind == kKindLengthDim) {
    std::memcpy(record, e->annotation.data(), sizeof(LengthDimRecord));
  } else if (e->kind == kKindRadiusDim) {
    std::memcpy(record, e->annotation.data(), sizeof(RadiusDimRecord));
  } else {
    return -1;
  }
  return 0;
}

int32_t ORVAPI OrvCmtGetComment(ElementId element, void* record) {
  if (EnterCall("OrvCmtGetComment", [&] { return "element " + std::to_string(element); })) return -1;
  const sim::Element* e = sim::FindElement(element);
  if (!record || !e || e->kind != kKindLeader) return -1;
  auto r = sim::StoredRecord<LeaderRecord>(*e);
  r.text = reinterpret_cast<const OrvChar*>(e->leaderText.c_str());
  std::memcpy(record, &r, sizeof r);
  return 0;
}

// Only a length dimension's two measured points move; what it is attached to, its offset and
// the rest of the record stay as created. The shown value follows the points.
int32_t ORVAPI OrvDimAmendDimension(ElementId element, const void* record) {
  LengthDimRecord given{};
  if (record) std::memcpy(&given, record, sizeof given);
  const auto args = [&] {
    return "element " + std::to_string(element) +
           (record ? ", " + sim::DimPointText(given.p1) + " to " + sim::DimPointText(given.p2) : ", null");
  };
  if (EnterCall("OrvDimAmendDimension", args)) return -1;
  sim::Element* e = sim::FindElement(element);
  if (!record || !e || e->kind != kKindLengthDim) return -1;
  auto moved = sim::StoredRecord<LengthDimRecord>(*e);
  moved.p1.x = given.p1.x;
  moved.p1.y = given.p1.y;
  moved.p2.x = given.p2.x;
  moved.p2.y = given.p2.y;
  if (!sim::ValidLengthDim(moved)) return -1;
  std::memcpy(e->annotation.data(), &moved, sizeof moved);
  return 0;
}

}  // extern "C"

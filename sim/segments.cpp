// Segments: creation, deletion, reads, layer and attributes.
#include <cstring>

#include "host/orv_lib.h"
#include "text/text.h"
#include "sim/chain.h"

namespace sim {
namespace {

std::string SegmentArg(SegmentId id) { return "segment=" + std::to_string(id); }

// This text is built for EnterCall, ahead of the operation's own checks, so it has to cope with a
// null value, a null text and an unknown type.
std::string ValueText(const AttributeValue* value) {
  if (!value) return "null";
  switch (value->valueType) {
    case kAttrText:
      return value->text ? "text \"" + platform::ToUtf8(value->text) + "\"" : "text null";
    case kAttrInteger:
      return "integer " + std::to_string(value->integer);
    case kAttrReal:
      return "real " + Num(value->real);
    default:
      return "type " + std::to_string(value->valueType);
  }
}

}  // namespace
}  // namespace sim

using namespace sim;

extern "C" {

// When EnterCall returns true the operation gives -1 before it touches the drawing, and the other
// operations below keep to the same order. Any nonzero `temporary` counts as true.
SegmentId ORVAPI OrvSgmCreateSegment(int32_t type, int32_t temporary) {
  if (EnterCall("OrvSgmCreateSegment",
                [&] { return "type=" + std::to_string(type) + " temporary=" + std::to_string(temporary); })) {
    return -1;
  }
  if (type != kSegmentFigure && type != kSegmentDimension && type != kSegmentComment) return -1;
  return NewSegment(type, 0, temporary != 0).id;
}

// The elements keep their slots in the table, because an id is also an index there; they are only
// marked dead and taken out of their position. The segment itself is left to RemoveIfEmpty.
int32_t ORVAPI OrvSgmDeleteSegment(SegmentId segment) {
  if (EnterCall("OrvSgmDeleteSegment", [&] { return SegmentArg(segment); })) return -1;
  Segment* s = FindSegment(segment);
  if (!s) return -1;
  for (ElementId id : s->chain) {
    Element& e = host().drawing.elements[static_cast<size_t>(id)];
    e.alive = false;
    e.index = -1;
  }
  // The chain has to be emptied before RemoveIfEmpty looks at the segment, and only after the loop
  // that walks it.
  s->chain.clear();
  RemoveIfEmpty(*s);
  return 0;
}

int32_t ORVAPI OrvSgmGetType(SegmentId segment) {
  if (EnterCall("OrvSgmGetType", [&] { return SegmentArg(segment); })) return -1;
  const Segment* s = FindSegment(segment);
  return s ? s->type : -1;
}

// Counts chain entries, corner elements included. An empty chain gives 0 and an unknown segment
// -1; an element that Listing shows as two records still counts once.
int32_t ORVAPI OrvSgmGetElementCount(SegmentId segment) {
  if (EnterCall("OrvSgmGetElementCount", [&] { return SegmentArg(segment); })) return -1;
  const Segment* s = FindSegment(segment);
  return s ? static_cast<int32_t>(s->chain.size()) : -1;
}

// The result is -1 both for an unknown segment and for one whose chain is empty.
ElementId ORVAPI OrvSgmGetHeadElementId(SegmentId segment) {
  if (EnterCall("OrvSgmGetHeadElementId", [&] { return SegmentArg(segment); })) return -1;
  const Segment* s = FindSegment(segment);
  return (s && !s->chain.empty()) ? s->chain.front() : -1;
}

ElementId ORVAPI OrvSgmGetTailElementId(SegmentId segment) {
  if (EnterCall("OrvSgmGetTailElementId", [&] { return SegmentArg(segment); })) return -1;
  const Segment* s = FindSegment(segment);
  return (s && !s->chain.empty()) ? s->chain.back() : -1;
}

int32_t ORVAPI OrvSgmGetLayer(SegmentId segment) {
  if (EnterCall("OrvSgmGetLayer", [&] { return SegmentArg(segment); })) return -1;
  const Segment* s = FindSegment(segment);
  return s ? s->layer : -1;
}

// The layer number is stored as given, with no range check.
int32_t ORVAPI OrvSgmChangeLayer(SegmentId segment, int32_t layer) {
  if (EnterCall("OrvSgmChangeLayer", [&] { return SegmentArg(segment) + " layer=" + std::to_string(layer); })) {
    return -1;
  }
  Segment* s = FindSegment(segment);
  if (!s) return -1;
  s->layer = layer;
  return 0;
}

// The caller's struct is written only once the attribute is found, so on -1 it keeps what it held.
int32_t ORVAPI OrvSgmGetAttribute(SegmentId segment, int32_t attributeId, AttributeValue* value) {
  if (EnterCall("OrvSgmGetAttribute",
                [&] { return SegmentArg(segment) + " attribute=" + std::to_string(attributeId); }))
    return -1;
  const Segment* s = FindSegment(segment);
  if (!s || !value) return -1;
  const auto it = s->attributes.find(attributeId);
  if (it == s->attributes.end()) return -1;
  const Attribute& a = it->second;
  // Clearing first leaves zero in the fields that do not belong to the attribute's type, so no
  // stale text pointer stays behind in a numeric value.
  std::memset(value, 0, sizeof *value);
  value->valueType = a.valueType;
  switch (a.valueType) {
    case kAttrText:
      // The pointer leads into the segment's own string and is not a copy for the caller to free.
      // It also ends when OrvSgmDeleteAllAttribute clears the attributes.
      value->text = reinterpret_cast<const OrvChar*>(a.text.c_str());
      break;
    case kAttrInteger:
      value->integer = a.integer;
      break;
    // OrvSgmSetAttribute lets through only text, integer and real, so a value stored by it that
    // arrives here is a real.
    default:
      value->real = a.real;
      break;
  }
  return 0;
}

// The new value is put together in a local record and stored as the last step, so a null text or
// an unknown type is refused with the old value still in place.
int32_t ORVAPI OrvSgmSetAttribute(SegmentId segment, int32_t attributeId, const AttributeValue* value) {
  if (EnterCall("OrvSgmSetAttribute", [&] {
        return SegmentArg(segment) + " attribute=" + std::to_string(attributeId) + " " + ValueText(value);
      })) {
    return -1;
  }
  Segment* s = FindSegment(segment);
  if (!s || !value) return -1;
  Attribute a;
  a.valueType = value->valueType;
  switch (value->valueType) {
    case kAttrText: {
      if (!value->text) return -1;
      const size_t length = platform::TextLength(value->text);
      // The characters are copied before the stored attribute is replaced, so a text pointer got
      // from OrvSgmGetAttribute for this same attribute can be passed back in. An empty text is
      // accepted with length 0.
      a.text.assign(reinterpret_cast<const char16_t*>(value->text), length);
      break;
    }
    case kAttrInteger:
      a.integer = value->integer;
      break;
    case kAttrReal:
      a.real = value->real;
      break;
    default:
      return -1;
  }
  // Replacing the record ends the life of a text pointer handed out for the old value.
  s->attributes[attributeId] = std::move(a);
  return 0;
}

// Succeeds also when the segment has no attributes; only an unknown segment gives -1.
int32_t ORVAPI OrvSgmDeleteAllAttribute(SegmentId segment) {
  if (EnterCall("OrvSgmDeleteAllAttribute", [&] { return SegmentArg(segment); })) return -1;
  Segment* s = FindSegment(segment);
  if (!s) return -1;
  s->attributes.clear();
  return 0;
}

}  // extern "C"

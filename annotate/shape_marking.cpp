#include "annotate/shape_marking.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "host/orv_lib.h"
#include "text/text.h"

namespace {

const OrvChar* const kShapeTag = ORV_T("SymbolShoulder");

void SetText(SegmentId segment, int32_t attribute, const OrvChar* text) {
  AttributeValue value{};
  value.valueType = kAttrText;
  value.text = text;
  OrvSgmSetAttribute(segment, attribute, &value);
}

void SetInteger(SegmentId segment, int32_t attribute, int32_t integer) {
  AttributeValue value{};
  value.valueType = kAttrInteger;
  value.slot = 0;
  value.integer = integer;
  OrvSgmSetAttribute(segment, attribute, &value);
}

void SetReal(SegmentId segment, int32_t attribute, double real) {
  AttributeValue value{};
  value.valueType = kAttrReal;
  value.real = real;
  OrvSgmSetAttribute(segment, attribute, &value);
}

// A piece's number as a 32-bit id. Values beyond the 32-bit range saturate at its ends, as
// the conversion does where long is 32 bits wide, so that no overlong piece wraps round to
// some other id (or to -1).
ElementId PieceToId(const OrvString& piece) {
  const long value = platform::TextToLong(piece.c_str());
  const long low = std::numeric_limits<int32_t>::min();
  const long high = std::numeric_limits<int32_t>::max();
  return static_cast<ElementId>(std::clamp(value, low, high));
}

}  // namespace

void MarkShape(SegmentId segment, const ShapeMemory& memory) {
  SetText(segment, attrShapeTag, kShapeTag);

  const ElementId entries[] = {memory.shapeRef.elementId, memory.shape2Ref.elementId, memory.shape3Ref.elementId,
                               memory.cornerId};
  OrvString list;
  for (ElementId id : entries) {
    if (id == -1) continue;
    if (!list.empty()) list += ORV_T(",");
    list += platform::FormatText("%d", id);
  }
  // Nothing to list: an older element list on the segment is left as it stands.
  if (list.empty()) return;

  std::vector<OrvChar> buffer(list.size() + 1, 0);
  std::copy(list.begin(), list.end(), buffer.begin());
  SetText(segment, attrShapeElements, buffer.data());
}

void MarkAngleUndercut(SegmentId segment, ElementId newLine, double angle, Point2 replacedStart, Point2 replacedEnd) {
  SetText(segment, attrShapeTag, kShapeTag);
  SetInteger(segment, attrUndercutElement, newLine);
  SetReal(segment, attrUndercutAngle, angle);
  SetReal(segment, attrUndercutStartX, replacedStart.x);
  SetReal(segment, attrUndercutStartY, replacedStart.y);
  SetReal(segment, attrUndercutEndX, replacedEnd.x);
  SetReal(segment, attrUndercutEndY, replacedEnd.y);
}

int32_t ORVAPI IsMarkedShapeElement(ElementId candidate) {
  const SegmentId segment = OrvElmGetSegment(candidate);
  if (segment == -1) return 0;
  if (OrvSgmGetType(segment) != kSegmentFigure) return 0;
  AttributeValue value{};
  if (OrvSgmGetAttribute(segment, attrShapeTag, &value) == -1) return 0;
  // Another application may have put a number under the same id; only a text is read as one.
  if (value.valueType != kAttrText || value.text == nullptr) return 0;
  const OrvString tag(value.text);
  return platform::EqualsIgnoreCase(tag.c_str(), kShapeTag) ? 1 : 0;
}

bool ParseElementList(const AttributeValue& text, std::vector<ElementId>* list) {
  list->clear();
  if (text.valueType != kAttrText || text.text == nullptr) return true;
  const OrvString all(text.text);
  list->reserve(all.size() / 2 + 1);  // at most one id per two characters
  size_t from = 0;
  while (from <= all.size()) {
    size_t comma = all.find(ORV_T(','), from);
    if (comma == OrvString::npos) comma = all.size();
    if (comma > from) list->push_back(PieceToId(all.substr(from, comma - from)));
    from = comma + 1;
  }
  return true;
}

// Drawings in and out as JSON. The dump writes what the host holds (own records, the listing,
// annotations with their shown values, attributes) and the loader builds the model directly,
// checking every record, chain, corner and annotation before it replaces the drawing.
#include "sim/json_io.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <sstream>
#include <utility>
#include <vector>

#include "text/text.h"
#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/state.h"

namespace sim {
namespace {

using nlohmann::json;

// Ids index the host's tables directly, so a file may not ask for an absurdly large one.
constexpr int32_t kMaxId = 1 << 20;

// Ten significant digits, for messages: 0.1 + 0.2 reads as 0.3. Numbers in a dump do not pass
// through here, so this rounding does not reach stored data.
std::string Num(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

std::string PointText(Point2 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

// The cast relies on OrvChar having the size and encoding of char16_t. The length goes along
// explicitly, so the conversion does not depend on finding a terminator.
std::string Utf8(const std::u16string& text) {
  return platform::ToUtf8(OrvString(reinterpret_cast<const OrvChar*>(text.c_str()), text.size()));
}

std::u16string Utf16(const std::string& utf8) {
  const OrvString wide = platform::FromUtf8(utf8);
  return std::u16string(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size());
}

// The annotation is kept as raw bytes, and copying them out avoids reading through a misaligned or
// wrongly typed pointer. The caller must pick Record by e.kind, and Record must be the type
// ReadAnnotation copied in for that kind; nothing here checks it.
template <typename Record>
Record StoredRecord(const Element& e) {
  Record r;
  std::memcpy(&r, e.annotation.data(), sizeof r);
  return r;
}

// --- Writing ---------------------------------------------------------------------------------

json PointJson(Point2 p) { return json::array({p.x, p.y}); }

// Two lower-case digits for each byte, high half first, so 0x0A gives "0a". HexBytes reads this
// form back.
std::string Hex(const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}

// Lets the dump leave out line types that are zero throughout. A loaded element starts from
// Element{}, so an absent key keeps that default.
bool AllZero(const uint8_t* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

// A chamfer has the layout of a line and a rounded corner that of an arc, hence the shared cases.
// Elements and listing entries both take their field names from here, so a new field shows up in
// both and must also be admitted by ReadFigureElement.
void AddRecordFields(json& j, const FigureRecord& r) {
  switch (r.kind) {
    case kKindLine:
    case kKindChamfer:
      j["start"] = PointJson(r.line.start);
      j["end"] = PointJson(r.line.end);
      break;
    case kKindArc:
    case kKindRoundCorner:
      j["center"] = PointJson(r.arc.center);
      j["start"] = PointJson(r.arc.start);
      j["end"] = PointJson(r.arc.end);
      j["radius"] = r.arc.radius;
      j["direction"] = r.arc.direction;
      break;
    default:
      j["values"] = json::array();
      // Other kinds are written as bare numbers, because their meaning is not interpreted.
      // ReadFigureElement insists on ten of them when the dump is loaded.
      for (double v : r.values) j["values"].push_back(v);
      break;
  }
}

// A corner stores no geometry, just its radius or setbacks; its points are worked out from the
// neighbours by OwnRecord. When that yields nothing, the derived fields are missing but the stored
// sizes are still written, so a dump of a broken drawing shows what was asked for.
json FigureElementJson(const Element& e) {
  json j = {{"id", e.id}, {"kind", e.kind}};
  if (IsCornerKind(e.kind)) {
    if (const auto derived = OwnRecord(e)) AddRecordFields(j, *derived);
    if (e.kind == kKindRoundCorner) {
      // Written after the derived fields so that the stored radius replaces the computed one under
      // the same key.
      j["radius"] = e.cornerRadius;
    } else {
      j["setbacks"] = json::array({e.setbackPrev, e.setbackNext});
    }
  } else {
    AddRecordFields(j, e.own);
  }
  if (!AllZero(e.lineType.bytes, sizeof e.lineType.bytes))
    j["lineType"] = Hex(e.lineType.bytes, sizeof e.lineType.bytes);
  if (!AllZero(e.lineType2.bytes, sizeof e.lineType2.bytes)) {
    j["lineType2"] = Hex(e.lineType2.bytes, sizeof e.lineType2.bytes);
  }
  return j;
}

json AnnotationJson(const Element& e) {
  json j = {{"id", e.id}, {"kind", e.kind}};
  json attached = json::object();
  // Element id 0 marks a free point. An attached point leaves its coordinates under its own name
  // and its id under the same name in "attached": p1 on element 7 gives "attached": {"p1": 7}.
  // ReadDimPoint looks both up by that shared name.
  auto point = [&](const char* name, const DimPoint& p) {
    j[name] = PointJson({p.x, p.y});
    if (p.elementId != 0) attached[name] = p.elementId;
  };
  switch (e.kind) {
    case kKindLengthDim: {
      const auto r = StoredRecord<LengthDimRecord>(e);
      point("p1", r.p1);
      point("p2", r.p2);
      j["offset"] = r.offset;
      j["value"] = AnnotationValue(e);
      break;
    }
    case kKindRadiusDim: {
      const auto r = StoredRecord<RadiusDimRecord>(e);
      j["element"] = r.elementId;
      point("text", r.textPosition);
      j["value"] = AnnotationValue(e);
      break;
    }
    case kKindLeader: {
      const auto r = StoredRecord<LeaderRecord>(e);
      point("tip", r.tip);
      point("textPoint", r.textPoint);
      // A second text point with the coordinates of the first and no element id is left out. The
      // comparison is exact, so even a tiny difference is kept.
      if (r.textPoint2.x != r.textPoint.x || r.textPoint2.y != r.textPoint.y || r.textPoint2.elementId != 0) {
        point("textPoint2", r.textPoint2);
      }
      j["text"] = Utf8(e.leaderText);
      j["angle"] = r.textAngle;
      break;
    }
    default:
      break;
  }
  if (!attached.empty()) j["attached"] = attached;
  return j;
}

// The JSON type carries the attribute's type, and AttributesAt chooses by it. A real with a whole
// value keeps its decimal part in the text (2.0, not 2), so it does not come back as an integer.
json AttributeJson(const Attribute& a) {
  switch (a.valueType) {
    case kAttrText:
      return Utf8(a.text);
    case kAttrInteger:
      return a.integer;
    case kAttrReal:
      return a.real;
    default:
      return nullptr;
  }
}

// Used for dumps and by CheckDerived, which compares a file's listing with the one made here. A
// change to the listing's fields therefore also changes which files load. Chain ids without a live
// element are passed over.
json SegmentJson(const Segment& s) {
  json attributes = json::object();
  for (const auto& [id, value] : s.attributes) attributes[std::to_string(id)] = AttributeJson(value);
  json elements = json::array();
  for (ElementId id : s.chain) {
    const Element* e = FindElement(id);
    if (!e) continue;
    elements.push_back(IsAnnotationKind(e->kind) ? AnnotationJson(*e) : FigureElementJson(*e));
  }
  json j = {{"id", s.id},          {"type", s.type},           {"layer", s.layer},
            {"closed", s.closed},  {"temporary", s.temporary}, {"attributes", attributes},
            {"elements", elements}};
  if (s.type == kSegmentFigure) {
    // A listing that cannot be computed is written as null rather than dropped, which tells it
    // apart from a segment that has no listing because it is no figure.
    if (const auto listing = Listing(s)) {
      json records = json::array();
      for (const ListingEntry& entry : *listing) {
        json r = {{"id", entry.element}, {"kind", entry.record.kind}};
        AddRecordFields(r, entry.record);
        records.push_back(r);
      }
      j["listing"] = records;
    } else {
      j["listing"] = nullptr;
    }
  }
  return j;
}

// An entry becomes an object with one key that names its kind, such as {"prompt": "..."}. For an
// event the value is an object of its own, from which the point, the keyin and ids that are not
// positive are left out when they do not apply.
json TranscriptJson(const TranscriptEntry& t) {
  switch (t.kind) {
    case TranscriptKind::Event: {
      json e = {{"type", t.event.type}};
      if (t.event.hasPoint) e["point"] = PointJson(t.event.point);
      if (t.event.element > 0) e["element"] = t.event.element;
      if (t.event.segment > 0) e["segment"] = t.event.segment;
      if (t.event.type == kEventKeyin) e["keyin"] = Utf8(t.event.keyin);
      e["code"] = t.code;
      return {{"event", e}};
    }
    case TranscriptKind::Prompt:
      return {{"prompt", t.text}};
    case TranscriptKind::Error:
      return {{"error", t.text}};
    case TranscriptKind::Message:
      return {{"message", t.text}};
    case TranscriptKind::Box:
      return {{"box", t.text}};
    case TranscriptKind::Host:
      return {{"host", t.text}};
  }
  // Reached for a kind outside the enumeration; such an entry is shown as host text.
  return {{"host", t.text}};
}

// --- Reading ---------------------------------------------------------------------------------

struct LoadError {
  // Path and reason in one text. Fail throws it from any depth of the reader, and LoadDrawing
  // catches it and puts the former drawing back.
  std::string message;
};

// Since this does not return, callers use the checked value right after the call without an else
// branch.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
  throw LoadError{(path.empty() ? std::string("the document") : path) + ": " + what};
}

// The root has an empty path, so its keys get no leading dot. Together with At this builds paths
// such as segments[0].elements[2].kind.
std::string Key(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

void RequireObject(const json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, "expected an object");
}

// A misspelt optional key would otherwise be ignored and its default used without a word. The
// object check comes first because the loop reads keys, and callers rely on it before they fetch
// members.
void OnlyKeys(const json& object, const std::string& path, std::initializer_list<const char*> allowed) {
  RequireObject(object, path);
  for (const auto& item : object.items()) {
    bool known = false;
    for (const char* key : allowed) known = known || item.key() == key;
    if (!known) Fail(Key(path, item.key()), "unknown key");
  }
}

// The result refers into the document, so it may be kept just as long as the document lives. A
// value that is no object has no members to find and is reported as missing the key.
const json& Member(const json& object, const std::string& path, const char* key) {
  const auto it = object.find(key);
  if (it == object.end()) Fail(Key(path, key), "missing");
  return *it;
}

const json* OptionalMember(const json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Whole numbers are accepted too, so 5 and 5.0 both do for a coordinate. The finite check matters
// for documents built in code, which can hold an infinity or NaN that JSON text cannot spell.
double Number(const json& j, const std::string& path) {
  if (!j.is_number()) Fail(path, "expected a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) Fail(path, "expected a finite number");
  return v;
}

double Positive(const json& j, const std::string& path) {
  const double v = Number(j, path);
  if (!(v > 0.0)) Fail(path, "expected a positive number, got " + Num(v));
  return v;
}

// Refuses 2.0 as well as 2.5, since the stored type decides. Values held as unsigned are checked
// as unsigned: 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass the
// range test.
int32_t Integer(const json& j, const std::string& path) {
  if (!j.is_number_integer()) Fail(path, "expected an integer");
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(path, "integer out of range");
    return static_cast<int32_t>(u);
  }
  const auto v = j.get<int64_t>();
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    Fail(path, "integer out of range");
  }
  return static_cast<int32_t>(v);
}

bool Boolean(const json& j, const std::string& path) {
  if (!j.is_boolean()) Fail(path, "expected true or false");
  return j.get<bool>();
}

std::string Text(const json& j, const std::string& path) {
  if (!j.is_string()) Fail(path, "expected a text");
  return j.get<std::string>();
}

Point2 PointAt(const json& j, const std::string& path) {
  if (!j.is_array() || j.size() != 2) Fail(path, "expected a point [x, y]");
  return {Number(j[0], At(path, 0)), Number(j[1], At(path, 1))};
}

// The ceiling of 1048576 also limits the work of ReserveIds, which sizes both tables by the
// largest id and not by how many ids there are.
ElementId Id(const json& j, const std::string& path) {
  const int32_t id = Integer(j, path);
  if (id < 1 || id > kMaxId)
    Fail(path, "an id runs from 1 to " + std::to_string(kMaxId) + ", got " + std::to_string(id));
  return id;
}

// N comes from the array, so a field of N bytes needs exactly 2 * N digits and is filled
// completely. Bytes are stored as they are read; a failure midway leaves some written, which does
// no harm because the whole drawing under construction is then dropped.
template <size_t N>
void HexBytes(const json& j, const std::string& path, uint8_t (&bytes)[N]) {
  const std::string text = Text(j, path);
  if (text.size() != 2 * N) Fail(path, "expected " + std::to_string(2 * N) + " hex digits");
  for (size_t i = 0; i < N; ++i) {
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 2 * i, text.data() + 2 * i + 2, value, 16);
    // A pair such as "1g" parses as 1 and stops early without an error code, so the end position
    // has to be checked too.
    if (ec != std::errc() || end != text.data() + 2 * i + 2) Fail(path, "expected hex digits");
    bytes[i] = static_cast<uint8_t>(value);
  }
}

// Object keys are texts, so ids are parsed from them: "-7" is accepted, "+7", "12a" and numbers
// beyond 32 bits are refused. Different spellings of one number, such as "07" and "7", share one
// entry, and the one met last stays.
std::map<int32_t, Attribute> AttributesAt(const json& j, const std::string& path) {
  RequireObject(j, path);
  std::map<int32_t, Attribute> attributes;
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    const std::string here = Key(path, key);
    int32_t id = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
    if (key.empty() || ec != std::errc() || end != key.data() + key.size()) {
      Fail(here, "an attribute id is a decimal 32-bit integer");
    }
    Attribute a;
    const json& v = item.value();
    if (v.is_string()) {
      a.valueType = kAttrText;
      a.text = Utf16(v.get<std::string>());
    } else if (v.is_number_integer()) {
      // The stored JSON type separates the two numeric kinds: 5 becomes an integer attribute and
      // 5.0 a real one. An integer must also fit 32 bits; it does not fall back to a real.
      a.valueType = kAttrInteger;
      a.integer = Integer(v, here);
    } else if (v.is_number_float()) {
      a.valueType = kAttrReal;
      a.real = Number(v, here);
    } else {
      Fail(here, "expected a text, an integer or a real number");
    }
    attributes[id] = a;
  }
  return attributes;
}

// A run the host cannot tell from a point: to itself, or shorter than the tolerance.
std::string TooShort(const char* what, Point2 from, Point2 to) {
  // Callers have already found the run too short; exact equality merely chooses the wording, so
  // that the same point is not printed twice.
  if (from.x == to.x && from.y == to.y) return std::string(what) + " from " + PointText(from) + " to itself";
  return std::string(what) + " from " + PointText(from) + " to " + PointText(to) + " is shorter than the tolerance " +
         Num(kTolerance);
}

// Why a record is refused, in words; empty when the host accepts it.
std::string RecordProblem(const FigureRecord& r) {
  using geom::Distance;
  // The tests that can name a reason come first, because ValidFigureRecord at the end answers just
  // yes or no. Kinds other than line and arc are measured through the arc's start and end places,
  // where their end points lie.
  if (r.kind == kKindLine) {
    if (Distance(r.line.start, r.line.end) < kTolerance) return TooShort("a line", r.line.start, r.line.end);
  } else if (r.kind == kKindArc) {
    const FigureArc& a = r.arc;
    if (!(a.radius > 0.0)) return "an arc's radius must be positive";
    // Radius and end points are stored separately and could disagree. With center (0, 0) and
    // radius 5, a start at (3, 4) is accepted, as its distance is exactly 5; the permitted
    // deviation is kTolerance either way.
    if (std::fabs(Distance(a.center, a.start) - a.radius) > kTolerance) {
      return "the arc's start " + PointText(a.start) + " is not on its circle (center " + PointText(a.center) +
             ", radius " + Num(a.radius) + ")";
    }
    if (std::fabs(Distance(a.center, a.end) - a.radius) > kTolerance) {
      return "the arc's end " + PointText(a.end) + " is not on its circle (center " + PointText(a.center) +
             ", radius " + Num(a.radius) + ")";
    }
    if (Distance(a.start, a.end) < kTolerance) return "an arc must end elsewhere than it starts (no full circles)";
  } else if (Distance(r.arc.start, r.arc.end) < kTolerance) {
    return TooShort("an element", r.arc.start, r.arc.end);
  }
  if (!ValidFigureRecord(r)) return "not a valid record of kind " + std::to_string(r.kind);
  return {};
}

// Two documents agree when they have the same shape and their numbers differ by at most the
// host tolerance; used to check the derived values a dump carries against the loaded drawing.
void CheckSame(const json& given, const json& computed, const std::string& path) {
  // Both sides are compared as doubles, so an integer 5 agrees with 5.0. The negated comparison
  // also refuses NaN, for which every ordering test is false.
  if (given.is_number() && computed.is_number()) {
    if (!(std::fabs(given.get<double>() - computed.get<double>()) <= kTolerance)) {
      Fail(path, given.dump() + " does not match the drawing, which gives " + computed.dump());
    }
    return;
  }
  if (given.is_array() && computed.is_array()) {
    if (given.size() != computed.size()) {
      Fail(path,
           "has " + std::to_string(given.size()) + " entries, the drawing gives " + std::to_string(computed.size()));
    }
    for (size_t i = 0; i < given.size(); ++i) CheckSame(given[i], computed[i], At(path, i));
    return;
  }
  if (given.is_object() && computed.is_object()) {
    // The walk follows the given side: a key the drawing lacks is refused, while a key the file
    // leaves out goes unnoticed. A file may thus carry part of the derived values.
    for (const auto& item : given.items()) {
      const auto it = computed.find(item.key());
      if (it == computed.end()) Fail(Key(path, item.key()), "is not part of the drawing");
      CheckSame(item.value(), *it, Key(path, item.key()));
    }
    return;
  }
  // Left for texts, booleans, null and pairs of different types, which must be equal exactly.
  if (given != computed) Fail(path, given.dump() + " does not match the drawing, which gives " + computed.dump());
}

// A figure segment as built, with the JSON paths of its parts for the checks that follow.
struct BuiltFigure {
  // Also the index of the segment in the host's table. The checks look the segment up again by id,
  // because adding elements can move the table and would leave a stored pointer dangling.
  SegmentId id = 0;
  std::string path;
  // Runs parallel to the segment's chain: entry i is the place in the document that produced
  // chain[i]. Both builders add one path for each element they append.
  std::vector<std::string> elementPaths;
  // Empty for an outline. The pointers refer into the document passed to Load, which outlives the
  // checks.
  std::vector<const json*> given;  // dump form: each element's JSON, for its derived values
  const json* listing = nullptr;   // dump form: the listing as written
};

// The id must already lie inside the tables, through ReserveIds or NewId. The slot is cleared
// first, chain included, so this has to run before the segment's first AppendElement. The returned
// reference holds until the tables are next resized.
Segment& StartSegment(SegmentId id, int32_t type, int32_t layer, bool temporary, bool closed) {
  Segment& s = host().drawing.segments[static_cast<size_t>(id)];
  s = Segment{};
  s.id = id;
  s.alive = true;
  s.type = type;
  s.layer = layer;
  s.temporary = temporary;
  s.closed = closed;
  return s;
}

// Links the two sides: the element learns its segment and its position, and the chain gains the
// id. The position is the chain's length before the push, so the first element has index 0. The
// caller fills in the geometry or annotation afterwards through the returned reference, before
// anything resizes the tables.
Element& AppendElement(SegmentId segment, ElementId id, int32_t kind) {
  Element& e = host().drawing.elements[static_cast<size_t>(id)];
  e = Element{};
  e.id = id;
  e.segment = segment;
  e.alive = true;
  e.kind = kind;
  if (!IsAnnotationKind(kind)) e.own.kind = kind;
  Segment& s = host().drawing.segments[static_cast<size_t>(segment)];
  e.index = static_cast<int32_t>(s.chain.size());
  s.chain.push_back(id);
  return e;
}

void CheckRecord(const FigureRecord& r, const std::string& path) {
  const std::string problem = RecordProblem(r);
  if (!problem.empty()) Fail(path, problem);
}

// Chains are continuous through their own records: corner elements stand between records that
// meet at the sharp vertex, so they are skipped; a corner needs a line or an arc on each side.
void CheckChain(const BuiltFigure& built) {
  const Segment& s = host().drawing.segments[static_cast<size_t>(built.id)];
  if (s.chain.empty()) Fail(Key(built.path, "elements"), "a figure needs at least one element");
  const size_t n = s.chain.size();
  const Element* previous = nullptr;
  // The value n means that no plain record has been met yet; corners at the front of the chain do
  // not count.
  size_t firstPlain = n;
  for (size_t i = 0; i < n; ++i) {
    const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[i])];
    if (IsCornerKind(e.kind)) {
      const Element* before = PrevOf(s, i);
      const Element* after = NextOf(s, i);
      // A missing neighbour is a corner at the loose end of a chain. Equal neighbours mean that
      // the corner would have to join an element to itself.
      if (!before || !after || before == after || !IsLineOrArcKind(before->kind) || !IsLineOrArcKind(after->kind)) {
        Fail(built.elementPaths[i], "a corner element needs a line or an arc on each side");
      }
      continue;
    }
    // The comparison reaches back over corners to the last plain record. Lines (0, 0)-(8, 0) and
    // (8, 0)-(8, 6) with a chamfer between them meet at (8, 0), although the drawn lines stop
    // short of it.
    if (previous && !geom::Near(geom::EndOf(previous->own), geom::StartOf(e.own))) {
      Fail(built.elementPaths[i], "its start " + PointText(geom::StartOf(e.own)) + " does not meet the end " +
                                      PointText(geom::EndOf(previous->own)) + " of the element before it");
    }
    if (firstPlain == n) firstPlain = i;
    previous = &e;
  }
  // A non-null previous guarantees that firstPlain is a valid index. The seam is checked between
  // the last and first plain records, so a corner standing on the seam does not disturb it.
  if (s.closed && previous) {
    const Element& first = host().drawing.elements[static_cast<size_t>(s.chain[firstPlain])];
    if (!geom::Near(geom::EndOf(previous->own), geom::StartOf(first.own))) {
      Fail(built.path, "a closed chain must end at its start " + PointText(geom::StartOf(first.own)) + ", it ends at " +
                           PointText(geom::EndOf(previous->own)));
    }
  }
}

// Runs after CheckChain has passed, so the neighbours exist and meet, and an empty CornerRecord
// comes down to the corner's size or the angle between them. The sizes are named in the message
// because they are what the user can change.
void CheckCorners(const BuiltFigure& built) {
  const Segment& s = host().drawing.segments[static_cast<size_t>(built.id)];
  for (size_t i = 0; i < s.chain.size(); ++i) {
    const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[i])];
    if (!IsCornerKind(e.kind) || CornerRecord(s, i)) continue;
    const std::string what = e.kind == kKindRoundCorner
                                 ? "the rounded corner of radius " + Num(e.cornerRadius)
                                 : "the chamfer of setbacks " + Num(e.setbackPrev) + ", " + Num(e.setbackNext);
    Fail(built.elementPaths[i],
         what + " does not fit between its neighbours (or they are parallel or already tangent)");
  }
  // Done for figures without corners too, since the later comparison and the dump both need the
  // listing.
  if (!Listing(s)) Fail(built.path, "the listing of this figure cannot be computed");
}

// Compares what a file says about computed geometry with what the loaded drawing yields. Plain
// records need no such check because their numbers were taken as given. For an outline the given
// list is empty and there is no listing, so nothing is compared.
void CheckDerived(const BuiltFigure& built) {
  const Segment& s = host().drawing.segments[static_cast<size_t>(built.id)];
  for (size_t i = 0; i < built.given.size(); ++i) {
    const json* given = built.given[i];
    const Element& e = host().drawing.elements[static_cast<size_t>(s.chain[i])];
    if (!given || !IsCornerKind(e.kind)) continue;
    const json computed = FigureElementJson(e);
    // Radius and setbacks are missing from this list because they are inputs and would be compared
    // with themselves. A chamfer has no center or direction, so those lookups find nothing and are
    // skipped.
    for (const char* key : {"center", "start", "end", "direction"}) {
      const json* value = OptionalMember(*given, key);
      const auto derived = computed.find(key);
      if (value && derived != computed.end()) CheckSame(*value, *derived, Key(built.elementPaths[i], key));
    }
  }
  // A null listing states nothing to compare with. The object made by SegmentJson lives until the
  // end of this statement, so the reference into it holds throughout the comparison.
  if (built.listing && !built.listing->is_null())
    CheckSame(*built.listing, SegmentJson(s)["listing"], Key(built.path, "listing"));
}

// --- The outline form ------------------------------------------------------------------------

// A path step of an outline: the element it adds (a line, an arc or an opaque chord from the
// current point) or a corner element at the vertex it stands on.
struct PathStep {
  // Tells which of the other fields count: for a corner, the radius or setbacks and the record's
  // kind; otherwise the record alone.
  bool corner = false;
  FigureRecord record{};
  double radius = 0.0;
  // Order is the element before the corner, then the one after.
  double setbacks[2] = {0.0, 0.0};
};

// A step gives where it goes, and its start is handed in as from, so an outline cannot leave a gap
// between steps. Nothing is added to the drawing here; BuildOutline does that with the result.
PathStep ReadStep(const json& step, const std::string& path, Point2 from) {
  OnlyKeys(step, path, {"line", "arc", "opaque", "round", "chamfer"});
  // Exactly one key must be present for begin() below to name the step; {} and {"line": ...,
  // "arc": ...} are both refused.
  if (step.size() != 1) Fail(path, "a path step is one of line, arc, opaque, round or chamfer");
  PathStep s;
  const auto first = step.begin();
  const std::string key = first.key();
  const json& value = first.value();
  const std::string here = Key(path, key);
  if (key == "line") {
    s.record.kind = kKindLine;
    s.record.line.start = from;
    s.record.line.end = PointAt(value, here);
  } else if (key == "arc") {
    OnlyKeys(value, here, {"to", "center", "direction"});
    const Point2 to = PointAt(Member(value, here, "to"), Key(here, "to"));
    const Point2 center = PointAt(Member(value, here, "center"), Key(here, "center"));
    const int32_t direction = Integer(Member(value, here, "direction"), Key(here, "direction"));
    if (direction != kArcClockwise && direction != kArcCounterClockwise) {
      Fail(Key(here, "direction"), "1 (clockwise) or 2 (counter-clockwise)");
    }
    // The radius is not written in an outline but taken from center to end. From (10, 0) to (0,
    // 10) about (0, 0) it is 10, and the start must then lie 10 from the center as well, within
    // the tolerance.
    const double radius = geom::Distance(center, to);
    if (!(radius > 0.0)) Fail(Key(here, "center"), "the center must not be the arc's end");
    if (std::fabs(geom::Distance(center, from) - radius) > kTolerance) {
      Fail(here, "the arc starts at " + PointText(from) + ", which is " + Num(geom::Distance(center, from)) +
                     " from its center " + PointText(center) + ", but its end is " + Num(radius) + " from it");
    }
    s.record.kind = kKindArc;
    s.record.arc.center = center;
    s.record.arc.start = from;
    s.record.arc.end = to;
    s.record.arc.radius = radius;
    s.record.arc.direction = direction;
  } else if (key == "opaque") {
    OnlyKeys(value, here, {"kind", "to"});
    const int32_t kind = Integer(Member(value, here, "kind"), Key(here, "kind"));
    // An opaque step supplies just its end points, placed where an arc keeps its own; the rest of
    // the record stays zero.
    if (kind != 2 && kind != 4 && kind != kKindOpaque5)
      Fail(Key(here, "kind"), "an opaque element is of kind 2, 4 or 5");
    s.record.kind = kind;
    s.record.arc.start = from;
    s.record.arc.end = PointAt(Member(value, here, "to"), Key(here, "to"));
  } else if (key == "round") {
    s.corner = true;
    s.record.kind = kKindRoundCorner;
    s.radius = Positive(value, here);
  } else {
    s.corner = true;
    s.record.kind = kKindChamfer;
    // "chamfer": 2 sets both setbacks to 2, while "chamfer": [2, 3] cuts 2 back along the element
    // before and 3 along the one after.
    if (value.is_array()) {
      if (value.size() != 2) Fail(here, "a chamfer is one setback or two [along the element before, after]");
      s.setbacks[0] = Positive(value[0], At(here, 0));
      s.setbacks[1] = Positive(value[1], At(here, 1));
    } else {
      s.setbacks[0] = s.setbacks[1] = Positive(value, here);
    }
  }
  // A corner cannot be judged yet, because the element after it has not been read; CheckCorners
  // does that once the figure is complete.
  if (!s.corner) CheckRecord(s.record, here);
  return s;
}

// Turns a start point and a list of steps into a figure with fresh ids. Layer, temporary and
// attributes may be left out and default to 0, false and none; closed, start and path must be
// given. Continuity holds by construction, apart from the return to the start, which is checked at
// the end.
BuiltFigure BuildOutline(const json& outline, const std::string& path) {
  OnlyKeys(outline, path, {"layer", "closed", "temporary", "start", "path", "attributes"});
  const json* layer = OptionalMember(outline, "layer");
  const json* temporary = OptionalMember(outline, "temporary");
  const bool closed = Boolean(Member(outline, path, "closed"), Key(path, "closed"));
  const Point2 start = PointAt(Member(outline, path, "start"), Key(path, "start"));
  const json& steps = Member(outline, path, "path");
  const std::string stepsPath = Key(path, "path");
  if (!steps.is_array() || steps.empty()) Fail(stepsPath, "expected a list of path steps");

  BuiltFigure built;
  built.path = path;
  built.id = NewId();
  Segment& segment = StartSegment(built.id, kSegmentFigure, layer ? Integer(*layer, Key(path, "layer")) : 0,
                                  temporary && Boolean(*temporary, Key(path, "temporary")), closed);
  // Attributes are set before the loop because NewId resizes the segment table, after which this
  // reference may no longer be valid.
  if (const json* attributes = OptionalMember(outline, "attributes")) {
    segment.attributes = AttributesAt(*attributes, Key(path, "attributes"));
  }
  Point2 current = start;
  bool lastWasCorner = true;  // nothing before the first step to put a corner on
  const std::string cornerPlace =
      "a corner stands between two path steps (at the seam of a closed outline: as its last step)";
  for (size_t i = 0; i < steps.size(); ++i) {
    const std::string here = At(stepsPath, i);
    const PathStep step = ReadStep(steps[i], here, current);
    if (step.corner && lastWasCorner) Fail(here, cornerPlace);
    // The last step of an open outline has no element after it. On a closed one a final corner is
    // allowed and joins the last element to the first.
    if (step.corner && i + 1 == steps.size() && !closed) Fail(here, cornerPlace);
    // The id is drawn before AppendElement takes its reference, since drawing it can move the
    // table. The reference is used up within this round, before the next id.
    const ElementId id = NewId();
    Element& e = AppendElement(built.id, id, step.record.kind);
    if (step.corner) {
      e.cornerRadius = step.radius;
      e.setbackPrev = step.setbacks[0];
      e.setbackNext = step.setbacks[1];
    } else {
      e.own = step.record;
      // A corner leaves current at the sharp vertex. With start (0, 0), line [10, 0], round 2,
      // line [10, 5], the second line begins at (10, 0) and not where the rounding ends.
      current = geom::EndOf(step.record);
    }
    built.elementPaths.push_back(here);
    lastWasCorner = step.corner;
  }
  // The closing element is not added on its own; the steps must lead back to the start themselves.
  if (closed && !geom::Near(current, start)) {
    Fail(stepsPath,
         "a closed outline must end at its start " + PointText(start) + ", it ends at " + PointText(current));
  }
  return built;
}

// --- The dump form ---------------------------------------------------------------------------

void ReadFigureElement(const json& j, const std::string& path, Element& e) {
  // The kind was already checked by AllowedKind and set by AppendElement. Each case first fixes
  // the keys for its kind, then reads them into the element.
  switch (e.kind) {
    case kKindLine:
      OnlyKeys(j, path, {"id", "kind", "start", "end", "lineType", "lineType2"});
      e.own.line.start = PointAt(Member(j, path, "start"), Key(path, "start"));
      e.own.line.end = PointAt(Member(j, path, "end"), Key(path, "end"));
      break;
    case kKindArc:
      OnlyKeys(j, path, {"id", "kind", "center", "start", "end", "radius", "direction", "lineType", "lineType2"});
      e.own.arc.center = PointAt(Member(j, path, "center"), Key(path, "center"));
      e.own.arc.start = PointAt(Member(j, path, "start"), Key(path, "start"));
      e.own.arc.end = PointAt(Member(j, path, "end"), Key(path, "end"));
      // Any finite number passes here; CheckRecord below refuses a radius that is not positive,
      // and ValidFigureRecord has the last word on the rest of the arc.
      e.own.arc.radius = Number(Member(j, path, "radius"), Key(path, "radius"));
      e.own.arc.direction = Integer(Member(j, path, "direction"), Key(path, "direction"));
      break;
    // Center, end points and direction are admitted because a dump contains them, but they are not
    // stored. CheckDerived later compares them with the values computed from the neighbours, so
    // editing one of them by hand makes the load fail and does not move the corner.
    case kKindRoundCorner:
      OnlyKeys(j, path, {"id", "kind", "center", "start", "end", "radius", "direction", "lineType", "lineType2"});
      e.cornerRadius = Positive(Member(j, path, "radius"), Key(path, "radius"));
      break;
    case kKindChamfer: {
      OnlyKeys(j, path, {"id", "kind", "start", "end", "setbacks", "lineType", "lineType2"});
      const json& setbacks = Member(j, path, "setbacks");
      const std::string here = Key(path, "setbacks");
      if (!setbacks.is_array() || setbacks.size() != 2) Fail(here, "expected [along the element before, after]");
      e.setbackPrev = Positive(setbacks[0], At(here, 0));
      e.setbackNext = Positive(setbacks[1], At(here, 1));
      break;
    }
    default: {
      OnlyKeys(j, path, {"id", "kind", "values", "lineType", "lineType2"});
      const json& values = Member(j, path, "values");
      const std::string here = Key(path, "values");
      if (!values.is_array() || values.size() != 10) Fail(here, "expected the ten numbers of the record");
      for (size_t i = 0; i < 10; ++i) e.own.values[i] = Number(values[i], At(here, i));
      break;
    }
  }
  if (const json* lineType = OptionalMember(j, "lineType"))
    HexBytes(*lineType, Key(path, "lineType"), e.lineType.bytes);
  if (const json* lineType2 = OptionalMember(j, "lineType2")) {
    HexBytes(*lineType2, Key(path, "lineType2"), e.lineType2.bytes);
  }
  // A corner's own record holds no geometry, so testing it would refuse a good corner.
  if (!IsCornerKind(e.kind)) CheckRecord(e.own, path);
}

// A point of an annotation, attached to a live figure element when the dump says so.
DimPoint ReadDimPoint(const json& j, const std::string& path, const char* name) {
  // Coordinates are required even for an attached point; the attachment comes in addition to them.
  const Point2 p = PointAt(Member(j, path, name), Key(path, name));
  DimPoint d{};
  d.x = p.x;
  d.y = p.y;
  if (const json* attached = OptionalMember(j, "attached")) {
    if (const json* id = OptionalMember(*attached, name)) {
      const std::string here = Key(Key(path, "attached"), name);
      d.elementId = Id(*id, here);
      // This lookup sees elements already built, which is why BuildSegments takes figures in its
      // first pass.
      if (!FindFigureElement(d.elementId))
        Fail(here, "element " + std::to_string(d.elementId) + " is no figure element of the drawing");
      // The instance is stamped on attached points; a free one keeps the zeros it was created
      // with.
      d.instanceId = host().drawing.instanceId;
    }
  }
  return d;
}

// ReadDimPoint looks for one name at a time and would not notice a wrong one. This check refuses
// an entry such as "p3", which would otherwise drop the attachment silently.
void CheckAttachedNames(const json& j, const std::string& path, std::initializer_list<const char*> points) {
  if (const json* attached = OptionalMember(j, "attached")) OnlyKeys(*attached, Key(path, "attached"), points);
}

// A zeroed record is filled and then copied as bytes into the element, the reverse of
// StoredRecord. A "value" key is admitted for dimensions but not stored; CheckAnnotationValues
// compares it later.
void ReadAnnotation(const json& j, const std::string& path, Element& e) {
  switch (e.kind) {
    case kKindLengthDim: {
      OnlyKeys(j, path, {"id", "kind", "p1", "p2", "offset", "value", "attached"});
      CheckAttachedNames(j, path, {"p1", "p2"});
      LengthDimRecord r{};
      r.kind = e.kind;
      r.p1 = ReadDimPoint(j, path, "p1");
      r.p2 = ReadDimPoint(j, path, "p2");
      r.offset = Number(Member(j, path, "offset"), Key(path, "offset"));
      r.flag80 = 1;
      if (geom::Distance({r.p1.x, r.p1.y}, {r.p2.x, r.p2.y}) <= kTolerance) {
        Fail(Key(path, "p2"), "a length dimension needs two distinct points");
      }
      std::memcpy(e.annotation.data(), &r, sizeof r);
      break;
    }
    case kKindRadiusDim: {
      OnlyKeys(j, path, {"id", "kind", "element", "text", "value", "attached"});
      CheckAttachedNames(j, path, {"text"});
      RadiusDimRecord r{};
      r.kind = e.kind;
      r.flag4 = 1;
      r.elementId = Id(Member(j, path, "element"), Key(path, "element"));
      r.instanceId = host().drawing.instanceId;
      // Lines and opaque elements are refused as well as unknown ids, because the dimension needs
      // something with a radius.
      const Element* target = FindFigureElement(r.elementId);
      if (!target || (target->kind != kKindArc && target->kind != kKindRoundCorner)) {
        Fail(Key(path, "element"),
             "element " + std::to_string(r.elementId) + " is no arc or rounded corner of the drawing");
      }
      r.textPosition = ReadDimPoint(j, path, "text");
      std::memcpy(e.annotation.data(), &r, sizeof r);
      break;
    }
    // AllowedKind lets nothing but a leader reach this branch.
    default: {
      OnlyKeys(j, path, {"id", "kind", "tip", "textPoint", "textPoint2", "text", "angle", "attached"});
      CheckAttachedNames(j, path, {"tip", "textPoint", "textPoint2"});
      LeaderRecord r{};
      r.kind = e.kind;
      r.tip = ReadDimPoint(j, path, "tip");
      r.textPoint = ReadDimPoint(j, path, "textPoint");
      // Without its own entry the second text point is a copy of the first, attachment included.
      r.textPoint2 = OptionalMember(j, "textPoint2") ? ReadDimPoint(j, path, "textPoint2") : r.textPoint;
      r.one112 = 1;
      r.four144 = 4;
      r.value152 = 3.0;
      r.value160 = 2.0;
      r.textAngle = Number(Member(j, path, "angle"), Key(path, "angle"));
      // The text is stored in the element before its address is taken below, because assigning it
      // afterwards could move the characters.
      e.leaderText = Utf16(Text(Member(j, path, "text"), Key(path, "text")));
      // Reads point the text slot at the host's copy; stored here the same way.
      r.text = reinterpret_cast<const OrvChar*>(e.leaderText.c_str());
      std::memcpy(e.annotation.data(), &r, sizeof r);
      break;
    }
  }
}

// Keeps figures and annotations apart, and the default branches of both element readers depend on
// that. BuildSegments has limited the type to three values, so default means a comment segment.
bool AllowedKind(int32_t segmentType, int32_t kind) {
  switch (segmentType) {
    case kSegmentFigure:
      return kind == kKindLine || kind == 2 || kind == kKindArc || kind == 4 || kind == kKindOpaque5 ||
             kind == kKindRoundCorner || kind == kKindChamfer;
    case kSegmentDimension:
      return kind == kKindLengthDim || kind == kKindRadiusDim;
    default:
      return kind == kKindLeader;
  }
}

// Segment ids and element ids come from one sequence: all must differ.
void ReserveIds(const json& segments) {
  // The place is kept with the id so that a clash can name both spots.
  std::vector<std::pair<int32_t, std::string>> seen;
  int32_t maxId = 0;
  // Used for segments and elements alike, so segment 4 and element 4 in one file clash even though
  // they sit in different tables.
  auto take = [&](const json& holder, const std::string& path) {
    const std::string here = Key(path, "id");
    const int32_t id = Id(Member(holder, path, "id"), here);
    for (const auto& [other, where] : seen) {
      if (other == id) Fail(here, "id " + std::to_string(id) + " is already used at " + where);
    }
    seen.emplace_back(id, here);
    maxId = std::max(maxId, id);
  };
  for (size_t i = 0; i < segments.size(); ++i) {
    const std::string path = At("segments", i);
    RequireObject(segments[i], path);
    take(segments[i], path);
    const json& elements = Member(segments[i], path, "elements");
    // Together with the checks around it, this lets BuildSegments and CheckAnnotationValues read
    // "elements" and "id" without testing them again.
    if (!elements.is_array()) Fail(Key(path, "elements"), "expected a list of elements");
    for (size_t k = 0; k < elements.size(); ++k) {
      RequireObject(elements[k], At(Key(path, "elements"), k));
      take(elements[k], At(Key(path, "elements"), k));
    }
  }
  // Sizing the tables once, ahead of building, keeps references to segments and elements valid
  // throughout BuildSegments. Ids 3, 7 and 12 give tables of 13 slots, 0 to 12, and a next id of
  // 13. Without any segments the next id is 1.
  Drawing& d = host().drawing;
  d.nextId = maxId + 1;
  d.elements.resize(static_cast<size_t>(maxId) + 1);
  d.segments.resize(static_cast<size_t>(maxId) + 1);
}

// Figure segments first, so that annotations find the elements they refer to.
void BuildSegments(const json& segments, std::vector<BuiltFigure>& figures) {
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < segments.size(); ++i) {
      const json& j = segments[i];
      const std::string path = At("segments", i);
      OnlyKeys(j, path, {"id", "type", "layer", "closed", "temporary", "attributes", "elements", "listing"});
      const int32_t type = Integer(Member(j, path, "type"), Key(path, "type"));
      if (type != kSegmentFigure && type != kSegmentDimension && type != kSegmentComment) {
        Fail(Key(path, "type"), "0 (figure), 1 (dimension) or 2 (comment)");
      }
      // Pass 0 goes on with figures and pass 1 with the other types. The checks above this line
      // run in both passes, so a bad type is reported before any of that segment is built.
      if ((type == kSegmentFigure) != (pass == 0)) continue;
      const bool closed = Boolean(Member(j, path, "closed"), Key(path, "closed"));
      if (closed && type != kSegmentFigure) Fail(Key(path, "closed"), "only a figure can be closed");
      if (const json* listing = OptionalMember(j, "listing"); listing && type != kSegmentFigure) {
        Fail(Key(path, "listing"), "only a figure has a listing");
      }
      BuiltFigure built;
      built.id = Id(Member(j, path, "id"), Key(path, "id"));
      built.path = path;
      Segment& segment = StartSegment(built.id, type, Integer(Member(j, path, "layer"), Key(path, "layer")),
                                      Boolean(Member(j, path, "temporary"), Key(path, "temporary")), closed);
      segment.attributes = AttributesAt(Member(j, path, "attributes"), Key(path, "attributes"));
      const json& elements = j["elements"];
      if (elements.empty()) Fail(Key(path, "elements"), "a segment holds at least one element");
      for (size_t k = 0; k < elements.size(); ++k) {
        const std::string here = At(Key(path, "elements"), k);
        const int32_t kind = Integer(Member(elements[k], here, "kind"), Key(here, "kind"));
        if (!AllowedKind(type, kind)) {
          Fail(Key(here, "kind"),
               "kind " + std::to_string(kind) + " does not belong in a segment of type " + std::to_string(type));
        }
        // The id was validated by ReserveIds, which also ensured that no earlier element is
        // overwritten here.
        Element& e = AppendElement(built.id, elements[k]["id"].get<int32_t>(), kind);
        if (type == kSegmentFigure) {
          ReadFigureElement(elements[k], here, e);
        } else {
          ReadAnnotation(elements[k], here, e);
        }
        built.elementPaths.push_back(here);
        built.given.push_back(&elements[k]);
      }
      if (type == kSegmentFigure) {
        built.listing = OptionalMember(j, "listing");
        // Just figures are handed on to the later checks; annotations have no chain geometry to
        // verify.
        figures.push_back(std::move(built));
      }
    }
  }
}

// Shown values of annotations, checked once every figure is in place.
void CheckAnnotationValues(const json& segments) {
  for (size_t i = 0; i < segments.size(); ++i) {
    const json& elements = segments[i]["elements"];
    for (size_t k = 0; k < elements.size(); ++k) {
      // The shown value is not stored in the drawing. It is compared with the one computed from
      // the annotation, so a file edited on one side and not the other is refused.
      const json* value = OptionalMember(elements[k], "value");
      if (!value) continue;
      const Element* e = FindElement(elements[k]["id"].get<int32_t>());
      if (!e || !IsAnnotationKind(e->kind)) continue;
      const std::string here = Key(At(Key(At("segments", i), "elements"), k), "value");
      CheckSame(*value, AnnotationValue(*e), here);
    }
  }
}

void Load(const json& document) {
  // Transcript, blink and problems are accepted because DumpDrawing writes them, but nothing below
  // reads them.
  OnlyKeys(document, "", {"instance", "options", "outlines", "segments", "transcript", "blink", "problems"});
  Drawing& drawing = host().drawing;
  // Read before the segments, since attached points and radius dimensions copy the instance id as
  // they are built.
  if (const json* instance = OptionalMember(document, "instance")) {
    drawing.instanceId = Integer(*instance, "instance");
    if (drawing.instanceId < 1) Fail("instance", "an instance id is positive");
  }
  if (const json* options = OptionalMember(document, "options")) {
    OnlyKeys(*options, "options", {"listOpaqueTwice"});
    if (const json* twice = OptionalMember(*options, "listOpaqueTwice")) {
      drawing.listOpaqueTwice = Boolean(*twice, "options.listOpaqueTwice");
    }
  }
  std::vector<BuiltFigure> figures;
  const json* segments = OptionalMember(document, "segments");
  if (segments) {
    if (!segments->is_array()) Fail("segments", "expected a list of segments");
    ReserveIds(*segments);
    BuildSegments(*segments, figures);
  }
  // Outlines come after the segments so that NewId continues beyond the ids the file has claimed.
  // If the largest is 12, the first outline becomes segment 13 and its first element 14.
  if (const json* outlines = OptionalMember(document, "outlines")) {
    if (!outlines->is_array()) Fail("outlines", "expected a list of outlines");
    for (size_t i = 0; i < outlines->size(); ++i) figures.push_back(BuildOutline((*outlines)[i], At("outlines", i)));
  }
  // The three rounds build on one another: corners can be fitted once the chains are known to be
  // continuous, and derived values compared once the corners fit. Each round covers the whole set
  // of figures before the next begins.
  for (const BuiltFigure& built : figures) CheckChain(built);
  for (const BuiltFigure& built : figures) CheckCorners(built);
  for (const BuiltFigure& built : figures) CheckDerived(built);
  if (segments) CheckAnnotationValues(*segments);
  // A last look at the drawing as a whole. The problems are joined into one message, so that the
  // user sees them together and not one per attempt.
  const std::vector<std::string> problems = CheckSoundness();
  if (!problems.empty()) {
    std::string all;
    for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
    Fail("", "the drawing is not sound: " + all);
  }
}

// --- Text ------------------------------------------------------------------------------------

constexpr size_t kLineWidth = 100;

// The position in the list is the rank, so moving a name here moves it in the written text. Names
// not listed share the rank after the last one.
int KeyRank(const std::string& key) {
  static const char* const order[] = {
      "instance",   "options",    "segments", "id",      "type",    "kind",     "layer",     "closed",
      "temporary",  "point",      "start",    "end",     "center",  "radius",   "direction", "setbacks",
      "values",     "p1",         "p2",       "offset",  "element", "segment",  "tip",       "textPoint",
      "textPoint2", "text",       "angle",    "value",   "keyin",   "code",     "attached",  "lineType",
      "lineType2",  "attributes", "elements", "listing", "blink",   "problems", "transcript"};
  for (size_t i = 0; i < std::size(order); ++i) {
    if (key == order[i]) return static_cast<int>(i);
  }
  return static_cast<int>(std::size(order));
}

// Equal ranks are settled by the text itself, which makes the output the same for the same data.
// Attribute ids are compared as text too, so "10" comes before "9".
std::vector<std::string> OrderedKeys(const json& object) {
  std::vector<std::string> keys;
  for (const auto& item : object.items()) keys.push_back(item.key());
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    const int ra = KeyRank(a), rb = KeyRank(b);
    return ra != rb ? ra < rb : a < b;
  });
  return keys;
}

// Bytes that are not UTF-8 are written as the replacement character; by default the library would
// throw, and a dump would fail because of one bad text.
std::string Scalar(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// The one-line form, used both as output and by Pretty to measure a value. It orders keys as the
// broken form does, so a value keeps its order when it grows past the limit.
std::string Inline(const json& j) {
  if (j.is_object()) {
    std::string text = "{";
    for (const std::string& key : OrderedKeys(j)) {
      // A length above 1 means that something already follows the opening brace, so a comma is
      // due.
      text += (text.size() > 1 ? ", " : "") + Scalar(json(key)) + ": " + Inline(j.at(key));
    }
    return text + "}";
  }
  if (j.is_array()) {
    std::string text = "[";
    for (size_t i = 0; i < j.size(); ++i) text += (i ? ", " : "") + Inline(j[i]);
    return text + "]";
  }
  return Scalar(j);
}

void Pretty(const json& j, size_t indent, std::string& out) {
  const std::string flat = Inline(j);
  // At indent 4 a value of 96 characters stays on one line and one of 97 is broken up. The count
  // leaves out the key in front and the comma behind. Scalars and empty containers are not broken,
  // however long they are.
  if (!j.is_structured() || j.empty() || indent + flat.size() <= kLineWidth) {
    out += flat;
    return;
  }
  const std::string inner(indent + 2, ' ');
  if (j.is_object()) {
    out += "{\n";
    const std::vector<std::string> keys = OrderedKeys(j);
    for (size_t i = 0; i < keys.size(); ++i) {
      out += inner + Scalar(json(keys[i])) + ": ";
      // Each member decides for itself, so short points stay on one line inside a record that is
      // spread over several.
      Pretty(j.at(keys[i]), indent + 2, out);
      out += i + 1 < keys.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "}";
  } else {
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += inner;
      Pretty(j[i], indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + "]";
  }
}

}  // namespace

std::string JsonText(const json& document) {
  std::string out;
  Pretty(document, 0, out);
  return out + "\n";
}

bool LoadDrawing(const json& document, std::string* error) {
  QuietCalls quiet;
  // The former drawing is set aside before reading starts, because the reader works directly on
  // the host's drawing. What was moved from has no defined content, hence the fresh Drawing below.
  Drawing saved = std::move(host().drawing);
  host().drawing = Drawing{};
  try {
    Load(document);
    return true;
  } catch (const LoadError& e) {
    // A refused document leaves the former drawing in place, whatever had been built so far.
    // Driver, transcript and call log are not replaced by a load, whether it succeeds or not.
    host().drawing = std::move(saved);
    if (error) *error = e.message;
    return false;
  }
}

namespace {

// A drawing file is a few hundred kilobytes at most; anything far larger is no drawing and is
// not read into memory.
constexpr std::uintmax_t kMaxDrawingBytes = 64u << 20;

// Bytes of a message that a terminal cannot show as they are (control characters, bytes that
// are no UTF-8) written as \xHH, so that a binary file gives a readable message.
std::string Printable(const std::string& text) {
  // The text counts as UTF-8 when converting it there and back gives the same bytes. The test
  // covers the whole text: with one broken byte, a correct é elsewhere is also written as
  // \xC3\xA9.
  const OrvString wide = platform::FromUtf8(text);
  const bool utf8 = platform::ToUtf8(wide) == text;
  std::string out;
  for (const char c : text) {
    // A plain char may be signed, and bytes from 0x80 up would then be negative and taken for
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// nlohmann's texts start with an internal tag in brackets.
std::string Untagged(const char* what) {
  std::string text = what;
  // The rfind from position 0 tests whether the text begins with the tag. A text without one is
  // returned unchanged.
  if (const size_t close = text.find("] "); text.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
    text = text.substr(close + 2);
  }
  return text;
}

// The whole text is parsed before LoadDrawing is called, so malformed JSON does not touch the
// drawing. Messages begin with name, which LoadDrawingFile sets to the path.
bool LoadDrawingText(const std::string& text, const std::string& name, std::string* error) {
  json document;
  try {
    document = json::parse(text);
  } catch (const json::parse_error& e) {
    // The text names line and column.
    if (error) *error = name + ": malformed JSON: " + Printable(Untagged(e.what()));
    return false;
  } catch (const json::out_of_range& e) {
    // A number beyond the doubles ("1e999"): the parser quotes it but does not say where it
    // stands, which is where it first appears in the text.
    const std::string what = Untagged(e.what());
    size_t line = 1;
    const size_t open = what.find('\'');
    const size_t close = what.rfind('\'');
    // The number stands between the first and last quote of the message, and the condition
    // requires at least one character there. If it is not found in the text, the line stays 1.
    if (open != std::string::npos && close > open + 1) {
      const size_t at = text.find(what.substr(open + 1, close - open - 1));
      if (at != std::string::npos) line += static_cast<size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    }
    if (error) *error = name + ": malformed JSON: at line " + std::to_string(line) + ": " + Printable(what);
    return false;
  }
  std::string problem;
  if (!LoadDrawing(document, &problem)) {
    // The message can quote keys and texts from the file, so it is made printable as well.
    if (error) *error = name + ": " + Printable(problem);
    return false;
  }
  return true;
}

bool LoadDrawingFile(const std::string& path, std::string* error) {
  std::error_code ec;
  std::ifstream file;
  // Directories, devices and pipes are refused before opening, since some of them would open and
  // then yield nothing or block. The error code keeps a missing path from throwing. Binary mode
  // leaves the bytes unconverted, so text and file agree.
  if (std::filesystem::is_regular_file(path, ec)) file.open(path, std::ios::binary);
  if (!file.is_open()) {
    if (error) *error = path + ": cannot open the file";
    return false;
  }
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // The size is tested before reading; the limit comes to 67108864 bytes.
  if (ec || size > kMaxDrawingBytes) {
    if (error) *error = path + ": larger than " + std::to_string(kMaxDrawingBytes >> 20) + " MiB, not a drawing";
    return false;
  }
  std::stringstream text;
  // An empty file sets the stream's fail flag here, which does not matter because just the string
  // is taken; the parser then reports the empty text.
  text << file.rdbuf();
  return LoadDrawingText(text.str(), path, error);
}

// Produces a document that LoadDrawing understands, with derived values included so that a later
// load can verify them. The result still needs JsonText to become text.
json DumpDrawing(bool withTranscript) {
  QuietCalls quiet;
  const Host& h = host();
  json segments = json::array();
  // The table is indexed by id, so segments come out in rising id order whatever order they were
  // loaded in.
  for (const Segment& s : h.drawing.segments) {
    if (s.alive) segments.push_back(SegmentJson(s));
  }
  json document = {{"instance", h.drawing.instanceId},
                   {"options", {{"listOpaqueTwice", h.drawing.listOpaqueTwice}}},
                   {"segments", segments},
                   {"blink", h.driver.blinking ? json(h.driver.blink.elementId) : json(nullptr)}};
  // An unsound drawing is still dumped, with its problems listed, so that it can be examined. The
  // key is left out when there are none. Loading such a dump does not trust the list but runs the
  // checks anew.
  const std::vector<std::string> problems = CheckSoundness();
  if (!problems.empty()) document["problems"] = problems;
  if (withTranscript) {
    json transcript = json::array();
    for (const TranscriptEntry& t : h.transcript) transcript.push_back(TranscriptJson(t));
    document["transcript"] = transcript;
  }
  return document;
}

}  // namespace sim

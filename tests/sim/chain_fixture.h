// Small drawings and record builders for the chain tests, a snapshot of the whole drawing to
// prove that a refused call changed nothing, and the soundness expectation.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace chain_test {

using kit::Line;
using kit::Arc;
using kit::ExpectPoint;

// Kinds 2, 4 and 5 keep their end points in the arc's places.
inline FigureRecord Opaque(int32_t kind, Point2 start, Point2 end) {
  // Value-initialised, so every field that is not set here stays zero, among them the arc's
  // center, radius and direction.
  FigureRecord r{};
  r.kind = kind;
  r.arc.start = start;
  r.arc.end = end;
  return r;
}

// The leading 1 is the same for every reference the tests build; PokeAnnotation stores the same
// number as the instanceId of what it attaches to.
inline ElementRef Ref(ElementId id) { return {1, id}; }
inline SegmentRef SegRef(SegmentId id) { return {1, id}; }

// Returns a copy of the ids, so a chain read before an edit can still be compared after it. A
// segment that is not found gives an empty vector, not a failure.
inline std::vector<ElementId> ChainOf(SegmentId segment) {
  std::vector<ElementId> ids;
  const sim::Segment* s = sim::FindSegment(segment);
  if (s) ids = s->chain;
  return ids;
}

// Reads the record the element itself holds, which a corner beside it does not shorten; ListingOf
// gives the shortened shape. A failed read is reported but the test goes on with a zeroed record,
// because ASSERT macros need a function returning void.
inline FigureRecord Own(ElementId id) {
  FigureRecord r{};
  const ElementRef ref = Ref(id);
  EXPECT_EQ(OrvFigGetFigure(&ref, &r), 0) << "own record of element " << id;
  return r;
}

// Gives one record per element in chain order, with lines and arcs cut back where corners touch
// them. The buffer takes at most 1000 records; a negative count is reported and becomes an empty
// list.
inline std::vector<FigureRecord> ListingOf(SegmentId segment) {
  std::vector<FigureRecord> records(1000);
  const SegmentRef ref = SegRef(segment);
  const int32_t n = OrvFigGetFigure2(&ref, records.data(), 1000);
  EXPECT_GE(n, 0) << "listing of segment " << segment;
  records.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return records;
}

// Compares the fields the kind uses: line layout for 1 and 8, arc layout for 3 and 7, the arc's
// start and end places for the opaque kinds.
inline void ExpectRecord(const FigureRecord& actual, const FigureRecord& expected, const std::string& what) {
  // The kind must agree first, since it selects which fields are compared below. The ASSERT leaves
  // only this helper; the calling test carries on.
  ASSERT_EQ(actual.kind, expected.kind) << what;
  if (expected.kind == kKindLine || expected.kind == kKindChamfer) {
    ExpectPoint(actual.line.start, expected.line.start, what + " start");
    ExpectPoint(actual.line.end, expected.line.end, what + " end");
    return;
  }
  ExpectPoint(actual.arc.start, expected.arc.start, what + " start");
  ExpectPoint(actual.arc.end, expected.arc.end, what + " end");
  if (expected.kind == kKindArc || expected.kind == kKindRoundCorner) {
    ExpectPoint(actual.arc.center, expected.arc.center, what + " center");
    EXPECT_NEAR(actual.arc.radius, expected.arc.radius, 1e-9) << what << " radius";
    // Only clockwise or not is compared, so two different values that both are not kArcClockwise
    // count as the same direction.
    EXPECT_EQ(actual.arc.direction == kArcClockwise, expected.arc.direction == kArcClockwise) << what << " direction";
  }
}

inline void ExpectRecords(const std::vector<FigureRecord>& actual, const std::vector<FigureRecord>& expected,
                          const std::string& what) {
  // A different length ends the comparison here, which keeps the loop from indexing past the end
  // of the shorter list.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) ExpectRecord(actual[i], expected[i], what + " #" + std::to_string(i));
}

// Everything the model holds, as text: equal snapshots mean an unchanged drawing.
inline std::string Snapshot() {
  const sim::Drawing& d = sim::host().drawing;
  // Includes the id counter, so a refused call that used up an id shows as a change even when no
  // segment or element differs.
  std::string out = "next " + std::to_string(d.nextId) + "\n";
  // Writes raw bytes as hex, so real numbers are compared bit for bit without a tolerance: a
  // coordinate moved by 1e-12 already gives another snapshot.
  auto bytes = [&out](const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    char hex[3];
    for (size_t i = 0; i < size; ++i) {
      std::snprintf(hex, sizeof hex, "%02x", p[i]);
      out += hex;
    }
    out += " ";
  };
  for (const sim::Segment& s : d.segments) {
    // Slots of deleted segments are skipped, as are those of deleted elements below, so what a
    // dead slot still holds has no influence on the text.
    if (!s.alive) continue;
    out += "segment " + std::to_string(s.id) + " type " + std::to_string(s.type) + " layer " + std::to_string(s.layer) +
           (s.closed ? " closed" : " open") + (s.temporary ? " temporary" : "") + " [";
    for (ElementId id : s.chain) out += std::to_string(id) + " ";
    out += "]";
    for (const auto& [id, a] : s.attributes) {
      out += " attr " + std::to_string(id) + ":" + std::to_string(a.valueType) + ":" + std::to_string(a.integer) + ":";
      bytes(&a.real, sizeof a.real);
      bytes(a.text.data(), a.text.size() * sizeof(char16_t));
    }
    out += "\n";
  }
  for (const sim::Element& e : d.elements) {
    if (!e.alive) continue;
    out += "element " + std::to_string(e.id) + " in " + std::to_string(e.segment) + " at " + std::to_string(e.index) +
           " kind " + std::to_string(e.kind) + " ";
    bytes(&e.own, sizeof e.own);
    bytes(&e.cornerRadius, sizeof(double));
    bytes(&e.setbackPrev, sizeof(double));
    bytes(&e.setbackNext, sizeof(double));
    bytes(&e.lineType, sizeof e.lineType);
    bytes(&e.lineType2, sizeof e.lineType2);
    bytes(e.annotation.data(), e.annotation.size());
    out += "\n";
  }
  return out;
}

// An annotation element put straight into the model (kind 12 attached at both points, or 16).
inline ElementId PokeAnnotation(SegmentId segment, int32_t kind, ElementId attached) {
  // The id doubles as the index into the elements, so it has to be drawn before the slot can be
  // addressed.
  const ElementId id = sim::NewId();
  sim::Element& e = sim::host().drawing.elements[static_cast<size_t>(id)];
  e.id = id;
  e.alive = true;
  e.kind = kind;
  e.segment = segment;
  if (kind == kKindLengthDim) {
    LengthDimRecord r;
    // Clears the whole record, padding included, so the bytes copied into the annotation are
    // defined and snapshots of them are repeatable.
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    r.p1.elementId = r.p2.elementId = attached;
    r.p1.instanceId = r.p2.instanceId = 1;
    std::memcpy(e.annotation.data(), &r, sizeof r);
  } else {
    RadiusDimRecord r;
    std::memset(&r, 0, sizeof r);
    r.kind = kind;
    r.elementId = attached;
    r.instanceId = 1;
    std::memcpy(e.annotation.data(), &r, sizeof r);
  }
  sim::Segment& s = sim::host().drawing.segments[static_cast<size_t>(segment)];
  // Taken before the push, so the index is the zero-based position the element is about to get;
  // after the push it would be one too high.
  e.index = static_cast<int32_t>(s.chain.size());
  s.chain.push_back(id);
  return id;
}

// Sound, and every corner's kept geometry equal to a fresh computation.
inline void ExpectSound() {
  // Gathers both checks into one message, so a single failure lists every problem found. It does
  // not stop the test.
  auto problems = sim::CheckSoundness();
  for (auto& p : sim::CheckKeptCorners()) problems.push_back(std::move(p));
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << all;
}

class ChainTest : public ::testing::Test {
 protected:
  // The drawing is one global model shared by all tests, so each starts from a reset. Tests that
  // loop over cases must call Reset again themselves.
  void SetUp() override { sim::Reset(); }
};

// The 10 x 10 square, counter-clockwise from the origin: bottom, right, top, left.
struct Square {
  SegmentId segment = -1;
  ElementId bottom = -1, right = -1, top = -1, left = -1;
};

// Side i runs from corner point i to the next one, so the chain order gives the names directly. If
// the chain does not have four elements, the names stay -1.
inline Square AddSquare(int32_t layer = 0) {
  Square sq;
  sq.segment = sim::AddPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, layer);
  const auto ids = ChainOf(sq.segment);
  if (ids.size() == 4) {
    sq.bottom = ids[0];
    sq.right = ids[1];
    sq.top = ids[2];
    sq.left = ids[3];
  }
  return sq;
}

}  // namespace chain_test

// Whether an outline stays simple (no two of its elements share more than their common end:
// no crossing, touching, collinear or same-circle overlap, zero-width spike) and whether a
// relief's planned records keep clear of the rest of their outline and of other outlines.
// Records as the listing gives them: lines and chamfers (kind 8) by their line layout, arcs and
// rounded corners (kind 7) by center, radius, ends and direction word, the opaque kinds 2, 4 and
// 5 as the chord between the points in the arc's start and end places.
//
// How a builder calls it, before its first host call that changes the drawing:
//   1. read the outline's listing (ReadSegmentListing) and the closed flag;
//   2. work out the relief's new records in running order (planned) and the records of the
//      outline that stay (rest), in running order from the element after the relief round to
//      the element before it, each as it will be after the change (a neighbour that gets
//      shortened or lengthened with its new end);
//   3. PlannedRecordsKeepClear(planned, rest, others), others being the listings of the other
//      figure outlines the host lets it read (may be empty);
//   4. on false change nothing and say so with the builder's own refusal message.
// A value change does the same with the relief's reshaped records; an angle preview and finish
// with the tilted line and its trimmed neighbours. OutlineStaysSimple judges a whole outline.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/orv_types.h"

struct OutlineContact {
  size_t first = 0;   // positions in the records judged, first < second
  size_t second = 0;
  Point2 at{};        // a point the two share besides their common end
};

// The first pair (lowest positions) of the outline's records that share more than their common
// end. Neighbours in the list share their end; so do the last and the first record when the
// outline is closed (or when its ends meet).
std::optional<OutlineContact> FindOutlineContact(const std::vector<FigureRecord>& records);

bool OutlineStaysSimple(const std::vector<FigureRecord>& records);

// The planned records (a run, in running order) against the rest of their outline (the run
// from the planned records' end round to their start) and against every other outline: true
// when no planned record shares more than its common ends with anything. Contacts within the
// rest alone are not judged: they were there before.
bool PlannedRecordsKeepClear(const std::vector<FigureRecord>& planned, const std::vector<FigureRecord>& rest,
                             const std::vector<std::vector<FigureRecord>>& others);

// What real exports draw twice: loose lines and arcs over one another (a side drawn twice, or
// as two overlapping lines) and closed outlines drawn again over themselves (a part exported
// twice, a pocket drawn twice, an engraved border on another layer). Each is handled as one.
#pragma once

#include <vector>

#include "batch/records.h"

namespace batch {

// Loose lines along one carrier that overlap by more than `tolerance`: one lying within another
// is dropped (its pieces cleared), one reaching past another is trimmed to the part the other
// leaves, so that the two meet end to end. A loose arc drawn again over another is dropped.
std::vector<OverlapReport> MergeOverlaps(std::vector<Path>& paths, double tolerance);

// Closed outlines that run within `tolerance` of each other all the way round, corners softened
// by features no longer than `softened` taken sharp: each later one gets `copyOf` = the first,
// which alone counts for nesting and reliefs. So does an open chain no longer than `softened`
// running within it of a closed outline: a chamfer of a copy whose sides were made one with the
// first's.
void MarkCopies(std::vector<OutlineReport>& outlines, double tolerance, double softened = 0);

// Each closed copy of a relieved outline is given the relieved pieces, every piece taking the source
// of the copy's piece nearest to it, so that every copy in the drawing shows the same reliefs.
void FollowCopies(std::vector<OutlineReport>& outlines);

}  // namespace batch

// The whole listing of a segment, however long the outline is.
#pragma once

#include <vector>

#include "host/orv_types.h"

// Reads every record the host lists for the segment into records (resized to what was read);
// the count, or -1 when the host refuses. The buffer starts at 1000 records and grows with
// the segment, so that an outline longer than that is read whole instead of cut off.
int32_t ReadSegmentListing(SegmentRef segment, std::vector<FigureRecord>* records);

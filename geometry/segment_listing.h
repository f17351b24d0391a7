// The whole listing of a segment, however long the outline is.
#pragma once

#include <vector>

#include "host/orv_types.h"

// Reads every record the host lists for the segment into records (resized to what was read);
// the count, or -1 when the host refuses. The host writes into a buffer kept between reads and
// sized by the segment's element count (two records per element), read again with more room when
// the host fills it, so that an outline of any length is read whole instead of cut off.
int32_t ReadSegmentListing(SegmentRef segment, std::vector<FigureRecord>* records);

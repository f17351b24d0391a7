// The outline a relief leaves behind, for the simple-outline check before the first change: the
// listing's records that stay, in running order from the one after the replaced run round to the
// one before it.
#pragma once

#include <vector>

#include "host/orv_types.h"

// The records of the listing from position start on, `length` of them, round the seam.
std::vector<FigureRecord> ListingRun(const std::vector<FigureRecord>& records, int count, int start, int length);

// The rest of the outline once the listing's record at `index` is replaced: the records after
// it round to the one before it.
std::vector<FigureRecord> RestWithout(const std::vector<FigureRecord>& records, int count, int index);

// The position of the record with the same ends in the listing, -1 when it is not there.
int ListingIndexOf(const std::vector<FigureRecord>& records, int count, const FigureRecord& record);

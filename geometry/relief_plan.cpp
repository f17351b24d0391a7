/*
 * Cuts runs out of a listing treated as a ring, and finds a record's position by its ends.
 */
#include "geometry/relief_plan.h"

#include "geometry/plane.h"

std::vector<FigureRecord> ListingRun(const std::vector<FigureRecord>& records, int count, int start, int length) {
  std::vector<FigureRecord> run;
  if (count <= 0) return run;
  run.reserve(static_cast<size_t>(length > 0 ? length : 0));
  // The second modulo handles negative positions: with count 5 and start -1, the first record read
  // is 4.
  for (int k = 0; k < length; ++k) run.push_back(records[static_cast<size_t>(((start + k) % count + count) % count)]);
  return run;
}

std::vector<FigureRecord> RestWithout(const std::vector<FigureRecord>& records, int count, int index) {
  return ListingRun(records, count, index + 1, count - 1);
}

int ListingIndexOf(const std::vector<FigureRecord>& records, int count, const FigureRecord& record) {
  for (int i = 0; i < count; ++i) {
    const FigureRecord& r = records[static_cast<size_t>(i)];
    // Ends must match in running order, so a reversed record is not found.
    if (SamePoint(RecordStart(r), RecordStart(record)) && SamePoint(RecordEnd(r), RecordEnd(record))) return i;
  }
  return -1;
}

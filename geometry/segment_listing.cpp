#include "geometry/segment_listing.h"

#include <algorithm>
#include <memory>

#include "host/orv_lib.h"

namespace {
constexpr int32_t kLargestCap = 1 << 24;

// The host writes the records into this buffer, kept from lookup to lookup and grown only when
// an outline needs more room; it is never cleared, since only the records the host reports
// are copied out of it.
struct ReadBuffer {
  std::unique_ptr<FigureRecord[]> records;
  int32_t cap = 0;

  FigureRecord* Room(int32_t wanted) {
    if (wanted > cap) {
      records.reset(new FigureRecord[static_cast<size_t>(wanted)]);  // left uninitialised on purpose
      cap = wanted;
    }
    return records.get();
  }
};

ReadBuffer& Buffer() {
  thread_local ReadBuffer buffer;
  return buffer;
}
}  // namespace

int32_t ReadSegmentListing(SegmentRef segment, std::vector<FigureRecord>* records) {
  // Room for two records per element (a host may list one element as two), plus a little.
  const int32_t elements = OrvSgmGetElementCount(segment.segmentId);
  int32_t cap = 16;
  if (elements > 0 && elements < kLargestCap / 2) cap = std::max(cap, 2 * elements + 2);
  for (;;) {
    FigureRecord* room = Buffer().Room(cap);
    const int32_t count = OrvFigGetFigure2(&segment, room, cap);
    if (count < 0) {
      records->clear();
      return -1;
    }
    // A full buffer may mean the listing went on: read again with more room.
    if (count < cap || cap >= kLargestCap) {
      const int32_t read = std::min(count, cap);
      records->assign(room, room + read);
      return read;
    }
    cap = std::min(cap * 2, kLargestCap);
  }
}

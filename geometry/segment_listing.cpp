#include "geometry/segment_listing.h"

#include <algorithm>

#include "host/orv_lib.h"

namespace {
constexpr int32_t kUsualCap = 1000;
constexpr int32_t kLargestCap = 1 << 24;
}  // namespace

int32_t ReadSegmentListing(SegmentRef segment, std::vector<FigureRecord>* records) {
  // Room for two records per element (a host may list one element as two), and never less
  // than the usual 1000.
  const int32_t elements = OrvSgmGetElementCount(segment.segmentId);
  int32_t cap = kUsualCap;
  if (elements > 0 && elements < kLargestCap / 2) cap = std::max(cap, 2 * elements + 2);
  for (;;) {
    records->assign(static_cast<size_t>(cap), FigureRecord{});
    const int32_t count = OrvFigGetFigure2(&segment, records->data(), cap);
    if (count < 0) {
      records->clear();
      return -1;
    }
    // A full buffer may mean the listing went on: read again with more room.
    if (count < cap || cap >= kLargestCap) {
      records->resize(static_cast<size_t>(std::min(count, cap)));
      return std::min(count, cap);
    }
    cap = std::min(cap * 2, kLargestCap);
  }
}

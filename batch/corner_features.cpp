/*
 * The outline is treated as a closed ring and walked once, its pieces carried over to a new list;
 * a run of tiny pieces is either copied as drawn or left out, its two neighbours lengthened to the
 * corner. Junctions count in that new list, so they fit only the pieces handed back.
 */
#include "batch/corner_features.h"

#include <algorithm>
#include <cmath>

#include "batch/piece_geometry.h"

namespace batch {
namespace {

// The lines through a (direction u) and b (direction v) meet at a + u·s; false when parallel.
bool Meet(Vec a, Vec u, Vec b, Vec v, Vec* at) {
  const double d = Cross(u, v);
  // For unit directions this is the sine of their angle: lines within about 0.06° of parallel
  // count as never meeting.
  if (std::fabs(d) < 1e-3) return false;
  *at = a + u * (Cross(b - a, v) / d);
  return true;
}

}  // namespace

std::vector<CornerFeature> SharpenCornerFeatures(std::vector<Piece>& input, double tiny,
                                                 const std::function<bool(Vec, Vec)>& wanted) {
  const size_t n = input.size();
  std::vector<CornerFeature> features;
  if (n < 3) return features;
  auto isTiny = [&](const Piece& p) { return Length(p) <= tiny; };
  const auto firstLong = std::find_if_not(input.begin(), input.end(), isTiny);
  if (firstLong == input.end()) return features;
  std::vector<Piece> pieces(input.begin(), input.end());
  // Starting on a long piece gives every run a piece before it in `out` and keeps a run across the
  // list's start whole.
  std::rotate(pieces.begin(), pieces.begin() + (firstLong - input.begin()), pieces.end());
  std::vector<Piece> out;
  for (size_t i = 0; i < n;) {
    if (!isTiny(pieces[i])) {
      out.push_back(pieces[i++]);
      continue;
    }
    size_t j = i;
    double total = 0;
    while (j < n && isTiny(pieces[j])) total += Length(pieces[j++]);
    const bool wraps = j == n;
    Piece& before = out.back();
    // A run at the end closes onto the first piece; if that is also `before`, Meet refuses it as
    // parallel to itself.
    Piece& after = wraps ? out.front() : pieces[j];
    Vec corner;
    bool sharpen = total <= tiny && before.kind == PieceKind::Line && after.kind == PieceKind::Line;
    const Vec u = Unit(before.end - before.start), v = Unit(after.end - after.start);
    sharpen = sharpen && Meet(before.end, u, after.start, v, &corner) && Distance(corner, before.end) <= tiny &&
              Distance(corner, after.start) <= tiny && Dot(corner - before.end, u) >= 0 && Dot(after.start - corner, v) >= 0 &&
              wanted(u, v);
    if (!sharpen) {
      out.insert(out.end(), pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
      i = j;
      continue;
    }
    CornerFeature feature;
    // The piece after the run is pushed next: with two pieces in `out`, it becomes piece 2.
    feature.junction = wraps ? 0 : static_cast<int>(out.size());
    feature.corner = corner;
    feature.pieces.assign(pieces.begin() + static_cast<long>(i), pieces.begin() + static_cast<long>(j));
    feature.inExtension = Distance(corner, before.end);
    feature.outExtension = Distance(corner, after.start);
    before.end = corner;
    after.start = corner;
    features.push_back(std::move(feature));
    i = j;
  }
  if (!features.empty()) input = std::move(out);
  return features;
}

}  // namespace batch

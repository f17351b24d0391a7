// A tiny stroke alphabet for the labels of the illustrations, so that the pictures come out the
// same on every machine whatever fonts it has: "(", ")", "A", "B", the digits and the degree sign.
#pragma once

#include <string>
#include <vector>

#include "host/orv_types.h"

namespace bitmaps {

// Coordinates in cap heights, y up from the base line, x from the glyph's left edge; each
// stroke is a polyline drawn with round caps and joins.
struct Glyph {
  double advance = 0.0;
  std::vector<std::vector<Point2>> strokes;
};

// The glyph of one character, or null when the alphabet does not have it.
const Glyph* FindGlyph(char32_t c);

// The advance of the whole text in cap heights; characters without a glyph count as nothing.
double TextAdvance(const std::u32string& text);

}  // namespace bitmaps

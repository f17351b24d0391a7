// The stroke alphabet. Curves are sampled here, once, so that a label is the same set of
// straight strokes everywhere.
#include "tools/bitmaps/stroke_glyphs.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace bitmaps {
namespace {

// Builds a table of characters as polylines and answers lookups from it. FindGlyph creates the
// table on its first call through MakeAlphabet, which has Arc turn curves into short chords.
// TextAdvance sums widths through the same lookup, so measuring and drawing a label agree.
constexpr double kPi = 3.14159265358979323846;

using Stroke = std::vector<Point2>;

// Appends an elliptical arc from angle `from` to angle `to` (degrees, counter-clockwise when
// to > from), one point every 10 degrees or less.
void Arc(Stroke& s, double cx, double cy, double rx, double ry, double from, double to) {
  // From 160 to -30 is 190 degrees, hence 19 steps and 20 points. The minimum of 1 keeps the
  // division by steps valid when both angles are equal.
  const int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(to - from) / 10.0)));
  for (int i = 0; i <= steps; ++i) {
    const double a = (from + (to - from) * i / steps) * kPi / 180.0;
    s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

Stroke ArcStroke(double cx, double cy, double rx, double ry, double from, double to) {
  Stroke s;
  Arc(s, cx, cy, rx, ry, from, to);
  return s;
}

std::map<char32_t, Glyph> MakeAlphabet() {
  std::map<char32_t, Glyph> a;
  a[U'('] = {0.42, {ArcStroke(0.80, 0.5, 0.7, 0.7, 135, 225)}};
  // The mirror image of "(" within the advance: the centre lies at 0.42 - 0.80 = -0.38.
  a[U')'] = {0.42, {ArcStroke(-0.38, 0.5, 0.7, 0.7, 45, -45)}};
  a[U'A'] = {0.76, {{{0.05, 0}, {0.36, 1}, {0.67, 0}}, {{0.15, 0.32}, {0.57, 0.32}}}};
  {
    Stroke upper{{0.08, 0}, {0.08, 1}, {0.34, 1}};
    Arc(upper, 0.34, 0.75, 0.25, 0.25, 90, -90);
    upper.push_back({0.08, 0.5});
    Stroke lower{{0.08, 0.5}, {0.38, 0.5}};
    Arc(lower, 0.38, 0.25, 0.25, 0.25, 90, -90);
    lower.push_back({0.08, 0});
    a[U'B'] = {0.74, {upper, lower}};
  }
  constexpr double kDigit = 0.66;
  a[U'0'] = {kDigit, {ArcStroke(0.31, 0.5, 0.25, 0.5, 0, 360)}};
  a[U'1'] = {kDigit, {{{0.14, 0.78}, {0.36, 1}, {0.36, 0}}}};
  {
    Stroke two = ArcStroke(0.31, 0.74, 0.25, 0.26, 160, -30);
    two.push_back({0.06, 0});
    two.push_back({0.56, 0});
    a[U'2'] = {kDigit, {two}};
  }
  {
    Stroke three = ArcStroke(0.30, 0.76, 0.23, 0.24, 150, -90);
    // Starts where the upper bowl ends: 0.76 - 0.24 and 0.26 + 0.26 both give y = 0.52.
    Arc(three, 0.30, 0.26, 0.26, 0.26, 90, -150);
    a[U'3'] = {kDigit, {three}};
  }
  a[U'4'] = {kDigit, {{{0.44, 0}, {0.44, 1}, {0.04, 0.32}, {0.58, 0.32}}}};
  {
    Stroke five{{0.53, 1}, {0.14, 1}};
    Arc(five, 0.30, 0.31, 0.26, 0.29, 130, -150);
    a[U'5'] = {kDigit, {five}};
  }
  a[U'6'] = {kDigit, {ArcStroke(0.31, 0.5, 0.25, 0.5, 55, 200), ArcStroke(0.31, 0.3, 0.25, 0.3, 0, 360)}};
  a[U'7'] = {kDigit, {{{0.06, 1}, {0.56, 1}, {0.22, 0}}}};
  a[U'8'] = {kDigit, {ArcStroke(0.31, 0.765, 0.2, 0.235, 0, 360), ArcStroke(0.31, 0.265, 0.245, 0.265, 0, 360)}};
  // The "6" turned by half a circle: 55 and 200 become 235 and 380. Writing 20 instead of 380
  // would sweep the other way.
  a[U'9'] = {kDigit, {ArcStroke(0.31, 0.5, 0.25, 0.5, 235, 380), ArcStroke(0.31, 0.7, 0.25, 0.3, 0, 360)}};
  a[U'°'] = {0.36, {ArcStroke(0.16, 0.86, 0.12, 0.12, 0, 360)}};
  return a;
}

}  // namespace

const Glyph* FindGlyph(char32_t c) {
  // Built once and not changed afterwards, so returned pointers stay valid until the program's
  // static objects are destroyed.
  static const std::map<char32_t, Glyph> alphabet = MakeAlphabet();
  const auto it = alphabet.find(c);
  return it == alphabet.end() ? nullptr : &it->second;
}

double TextAdvance(const std::u32string& text) {
  double advance = 0.0;
  for (char32_t c : text) {
    // DrawLabel skips unknown characters too; counting them here would shift centred labels.
    if (const Glyph* glyph = FindGlyph(c)) advance += glyph->advance;
  }
  return advance;
}

}  // namespace bitmaps

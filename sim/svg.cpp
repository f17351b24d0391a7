// SVG pictures of the drawing, drawn straight from the host's listing and annotation strokes,
// in screen coordinates worked out here (y up in the drawing, down on screen).
#if defined(_MSC_VER)
#define _CRT_SECURE_NO_WARNINGS  // getenv and system are what this file needs
#endif

#include "sim/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
// POSIX leaves this declaration to the program; no header has to supply it. ConvertSvgToPng passes
// it on so that the child runs with this process's environment.
extern char** environ;
#endif
#include <limits>
#include <set>
#include <string>

#include "text/text.h"
#include "sim/geom.h"
#include "sim/state.h"

namespace sim {
namespace {

using geom::operator+;
using geom::operator-;
using geom::operator*;

constexpr double kPi = 3.14159265358979323846;
// DrawingSvg derives the scale from this: an outline of 90 by 40 units gets 720 / 90 = 8 pixels
// per unit and fills 720 by 320 pixels inside the margins.
constexpr double kTargetExtent = 720.0;  // pixels for the larger side of the drawing
constexpr double kMargin = 56.0;
constexpr double kTitleHeight = 24.0;
constexpr double kLegendHeight = 28.0;
constexpr double kMinWidth = 560.0;

// Keys into Segment::attributes. The readers below also check the stored value type, so an
// attribute of another type under one of these numbers counts as absent.
constexpr int32_t kShapeTag = 40270;
constexpr int32_t kShapeElements = 40271;
constexpr int32_t kUndercutElement = 40277;

constexpr const char* kOutlineColour = "#263238";
constexpr const char* kCornerColour = "#1565c0";
constexpr const char* kReliefColour = "#d84315";
constexpr const char* kMarkedHalo = "#ffccbc";
constexpr const char* kOpaqueColour = "#78909c";
constexpr const char* kDimensionColour = "#2e7d32";
constexpr const char* kLeaderColour = "#6a1b9a";
constexpr const char* kBlinkColour = "#ffd600";
constexpr const char* kPickColour = "#e53935";
constexpr const char* kLabelColour = "#90a4ae";

std::string F(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", v);
  return buffer;
}

// A shown value: at most four decimals, no trailing zeros.
std::string ValueText(double v) {
  // Four decimals first, then trimming: 12.5 goes from "12.5000" to "12.5", and 10 from "10.0000"
  // through "10." to "10".
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%.4f", v);
  std::string text = buffer;
  // Zeros may only be stripped behind a decimal point. Infinity and NaN print without one and pass
  // through unchanged.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  // A tiny negative such as -0.00001 prints as "-0.0000" and is trimmed to "-0"; the sign is
  // dropped for display.
  return text == "-0" ? "0" : text;
}

// Works byte by byte, which leaves UTF-8 intact because the bytes of a multi-byte character never
// equal one of these four ASCII characters. The quote is included so that the result also fits
// inside an attribute value.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

// Copies the bytes out instead of casting the pointer, since the byte array promises no alignment
// for Record. The caller must choose the Record that matches e.kind, and it must be trivially
// copyable and fit in the annotation buffer.
template <typename Record>
Record StoredRecord(const Element& e) {
  Record r;
  std::memcpy(&r, e.annotation.data(), sizeof r);
  return r;
}

// Starts inside out, so the first point added sets all four limits and Empty can tell "no point
// yet" from a single point, where minimum and maximum are equal.
struct Bounds {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  void Add(Point2 p) {
    // One NaN or infinite coordinate would spoil the scale and with it every position in the
    // picture, so such a point is left out of the box.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  bool Empty() const { return minX > maxX; }
};

// Drawing coordinates to screen pixels: uniform scale, y flipped, margins around.
struct Frame {
  // The drawing's left edge lands on kMargin and its highest point on top. With minX 10, maxY 20,
  // scale 8 and top 80, the point (15, 15) goes to 56 + 40 = 96 across and 80 + 40 = 120 down.
  double minX = 0.0;
  double maxY = 0.0;
  double scale = 1.0;
  double top = 0.0;
  double X(double x) const { return kMargin + (x - minX) * scale; }
  double Y(double y) const { return top + (maxY - y) * scale; }
  std::string At(Point2 p) const { return F(X(p.x)) + " " + F(Y(p.y)); }
};

bool IsArcRecord(const FigureRecord& r) { return r.kind == kKindArc || r.kind == kKindRoundCorner; }

// What a figure shows: its listing, or where that cannot be computed, the own records that can.
std::vector<ListingEntry> DrawnRecords(const Segment& s) {
  // Listing fails as a whole when one corner cannot be computed. The fallback asks element by
  // element, so only the failing corners are missing, and their neighbours appear at full length
  // instead of trimmed. Both the bounds pass and Figures come through here and so see the same
  // records.
  if (auto listing = Listing(s)) return *listing;
  std::vector<ListingEntry> entries;
  for (ElementId id : s.chain) {
    const Element* e = FindFigureElement(id);
    if (!e) continue;
    if (auto own = OwnRecord(*e)) entries.push_back({id, *own});
  }
  return entries;
}

// The ends alone do not bound an arc. A half circle of radius 5 about the origin, from 0 to 180
// degrees over the top, has both ends at y = 0 but reaches y = 5; testing the four quarter
// directions finds that point.
void AddRecordBounds(Bounds& b, const FigureRecord& r) {
  b.Add(geom::StartOf(r));
  b.Add(geom::EndOf(r));
  if (!IsArcRecord(r)) return;
  FigureRecord arc = r;
  arc.kind = kKindArc;
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double angle = quarter * kPi / 2.0;
    if (geom::AngleOnArcSpan(arc, angle)) b.Add(geom::ArcPoint(arc, angle));
  }
}

// After the flip a clockwise arc runs in SVG's positive-angle direction (sweep flag 1).
std::string RecordPath(const Frame& f, const FigureRecord& r) {
  // Gives an SVG path of one move and one segment. In a frame with minX 0, maxY 0, scale 72 and
  // top 80, the line from (0, 0) to (10, 0) becomes "M 56.00 80.00 L 776.00 80.00".
  const Point2 start = geom::StartOf(r);
  const Point2 end = geom::EndOf(r);
  std::string d = "M " + f.At(start) + " ";
  if (IsArcRecord(r)) {
    FigureRecord arc = r;
    arc.kind = kKindArc;
    // A radius is a length, so it takes the scale but neither the margin nor the flip.
    const double radius = r.arc.radius * f.scale;
    // Two arcs of the same radius and direction can join the same two ends. This flag picks the
    // longer one, as for a sweep of 270 degrees.
    const bool large = geom::ArcSweep(arc) > kPi;
    const bool clockwise = geom::IsClockwise(arc);
    d += "A " + F(radius) + " " + F(radius) + " 0 " + (large ? "1 " : "0 ") + (clockwise ? "1 " : "0 ") + f.At(end);
  } else {
    d += "L " + f.At(end);
  }
  return d;
}

// The elements a marked outline names as its relief: the shape's element list and the tilted
// line of an angle undercut.
bool IsMarked(const Segment& s) {
  const auto it = s.attributes.find(kShapeTag);
  if (it == s.attributes.end() || it->second.valueType != kAttrText) return false;
  // The cast needs OrvChar to be as wide as char16_t, because the length passed along counts
  // char16_t units.
  const OrvString tag(reinterpret_cast<const OrvChar*>(it->second.text.c_str()), it->second.text.size());
  return platform::EqualsIgnoreCase(tag.c_str(), ORV_T("SymbolShoulder"));
}

// An unmarked outline yields an empty set even when it carries the other two attributes, so
// nothing on it is coloured as relief.
std::set<ElementId> ReliefElements(const Segment& s) {
  std::set<ElementId> ids;
  if (!IsMarked(s)) return ids;
  if (const auto it = s.attributes.find(kShapeElements);
      it != s.attributes.end() && it->second.valueType == kAttrText) {
    const std::string list =
        platform::ToUtf8(OrvString(reinterpret_cast<const OrvChar*>(it->second.text.c_str()), it->second.text.size()));
    // Splits at commas and skips empty pieces. For "12,15" the pieces start at 0 and 3; after the
    // last one no comma is found, the end is clamped to 5 and from becomes 6, which ends the loop.
    size_t from = 0;
    while (from <= list.size()) {
      const size_t comma = std::min(list.find(',', from), list.size());
      const std::string piece = list.substr(from, comma - from);
      if (!piece.empty()) ids.insert(static_cast<ElementId>(std::strtol(piece.c_str(), nullptr, 10)));
      from = comma + 1;
    }
  }
  // This id is held in an integer attribute of its own. If the list names it as well, the set
  // keeps it once.
  if (const auto it = s.attributes.find(kUndercutElement);
      it != s.attributes.end() && it->second.valueType == kAttrInteger) {
    ids.insert(it->second.integer);
  }
  return ids;
}

// The leading space lets callers append the result straight behind another attribute; a solid line
// adds nothing.
std::string Dash(bool temporary) { return temporary ? " stroke-dasharray=\"7 4\"" : ""; }

// dx and dy are pixels added after the mapping, so the offset looks the same at any scale, and a
// positive dy moves down. Only text is escaped; cls, colour and anchor go into the markup as
// given.
std::string Text(const Frame& f, Point2 p, double dx, double dy, const std::string& cls, const char* colour,
                 double size, const char* anchor, const std::string& text) {
  return "<text class=\"" + cls + "\" x=\"" + F(f.X(p.x) + dx) + "\" y=\"" + F(f.Y(p.y) + dy) + "\" fill=\"" + colour +
         "\" font-size=\"" + F(size) + "\" text-anchor=\"" + anchor + "\">" + Escape(text) + "</text>\n";
}

// extra is placed directly behind a closing quote, so it must be empty or begin with a space.
std::string Line(const Frame& f, Point2 a, Point2 b, const char* colour, double width, const std::string& extra = "") {
  return "<line x1=\"" + F(f.X(a.x)) + "\" y1=\"" + F(f.Y(a.y)) + "\" x2=\"" + F(f.X(b.x)) + "\" y2=\"" + F(f.Y(b.y)) +
         "\" stroke=\"" + colour + "\" stroke-width=\"" + F(width) + "\"" + extra + "/>\n";
}

std::string Figures(const Frame& f, ElementId blink) {
  // SVG paints in document order. Collecting the three layers over all segments keeps every halo
  // beneath every outline and every label on top, even where figures overlap.
  std::string halos, paths, labels;
  for (const Segment& s : host().drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure) continue;
    const bool marked = IsMarked(s);
    const std::set<ElementId> relief = ReliefElements(s);
    ElementId lastLabelled = 0;
    for (const ListingEntry& entry : DrawnRecords(s)) {
      const FigureRecord& r = entry.record;
      const std::string d = RecordPath(f, r);
      // Added before the marked halo of the same element. On a marked outline the 10 pixel blink
      // stroke therefore still shows 1.5 pixels on either side of the 7 pixel halo.
      if (entry.element == blink) {
        halos += "<path class=\"blink\" d=\"" + d + "\" fill=\"none\" stroke=\"" + kBlinkColour +
                 "\" stroke-width=\"10\" stroke-linecap=\"round\" opacity=\"0.8\"/>\n";
      }
      if (marked) {
        halos += "<path class=\"marked\" d=\"" + d + "\" fill=\"none\" stroke=\"" + kMarkedHalo +
                 "\" stroke-width=\"7\" stroke-linecap=\"round\"/>\n";
      }
      std::string cls = "element kind-" + std::to_string(r.kind);
      const char* colour = kOutlineColour;
      double width = 2.0;
      if (relief.count(entry.element)) cls += " relief";
      // Tested before relief, so a corner that belongs to a relief keeps the corner colour and
      // width and shows its membership only through the class name.
      if (r.kind == kKindRoundCorner || r.kind == kKindChamfer) {
        cls += " corner";
        colour = kCornerColour;
        width = 2.5;
      } else if (relief.count(entry.element)) {
        colour = kReliefColour;
        width = 3.0;
      } else if (r.kind != kKindLine && r.kind != kKindArc) {
        cls += " opaque";
        colour = kOpaqueColour;
      }
      if (s.temporary) cls += " temporary";
      paths += "<path class=\"" + cls + "\" data-element=\"" + std::to_string(entry.element) + "\" d=\"" + d +
               "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + F(width) + "\" stroke-linecap=\"round\"" +
               Dash(s.temporary) + "/>\n";
      // An element listed as two records has them next to each other. Both are drawn, but only the
      // first gets the id label.
      if (entry.element != lastLabelled) {
        FigureRecord plain = r;
        if (plain.kind == kKindRoundCorner) plain.kind = kKindArc;
        const Point2 middle =
            IsArcRecord(plain) ? geom::ArcMiddle(plain) : 0.5 * (geom::StartOf(plain) + geom::EndOf(plain));
        labels += Text(f, middle, 4, -4, "label", kLabelColour, 9, "start", std::to_string(entry.element));
        lastLabelled = entry.element;
      }
    }
  }
  return halos + paths + labels;
}

// A value or text next to a point, set off from it in a drawing direction, with the
// annotation's on-screen number (what pick-annotation counts) after it.
std::string Label(const Frame& f, Point2 at, Point2 direction, const char* colour, const std::string& text,
                  const std::string& index) {
  // The direction comes in drawing coordinates, so y is negated. For (0, 2) the unit direction is
  // (0, -1), and the text ends up 6 + 2 = 8 pixels above the point, centred on it.
  double dx = direction.x, dy = -direction.y;  // screen direction
  // Without a length there is nothing to divide by; the text then goes straight up.
  const double length = std::hypot(dx, dy);
  if (length > 0.0) {
    dx /= length;
    dy /= length;
  } else {
    dx = 0.0;
    dy = -1.0;
  }
  const char* anchor = "middle";
  double x = f.X(at.x) + 6.0 * dx, y = f.Y(at.y) + 6.0 * dy;
  // Mostly sideways: the text starts or ends at the point, and 4.5 pixels bring its middle level
  // with it. Otherwise it is centred, and below the point it needs 12 more pixels because y names
  // the baseline and the letters rise from it.
  if (std::fabs(dx) > std::fabs(dy)) {
    anchor = dx > 0.0 ? "start" : "end";
    y += 4.5;
  } else {
    y += dy > 0.0 ? 12.0 : -2.0;
  }
  return "<text class=\"value\" x=\"" + F(x) + "\" y=\"" + F(y) + "\" fill=\"" + colour +
         "\" font-size=\"13\" text-anchor=\"" + anchor + "\">" + Escape(text) + "<tspan class=\"index\" fill=\"" +
         kLabelColour + "\" font-size=\"9\"> " + index + "</tspan></text>\n";
}

std::string Annotations(const Frame& f, ElementId blink) {
  std::string out;
  int number = 0;
  for (const Element& e : host().drawing.elements) {
    if (!e.alive || !IsAnnotationKind(e.kind)) continue;
    // Counted before the strokes are looked at, so an annotation without strokes still uses up its
    // number and the later ones keep theirs.
    ++number;  // the order in which annotations are picked by number
    const Segment* s = FindSegment(e.segment);
    const bool temporary = s && s->temporary;
    const std::vector<Stroke> strokes = AnnotationStrokes(e);
    const char* colour = e.kind == kKindLeader ? kLeaderColour : kDimensionColour;
    out += "<g class=\"annotation kind-" + std::to_string(e.kind) + (temporary ? " temporary" : "") +
           "\" data-element=\"" + std::to_string(e.id) + "\">\n";
    // Written before the normal strokes, so the thin coloured lines stay visible on top of the
    // highlight.
    if (e.id == blink) {
      for (const Stroke& stroke : strokes) {
        out += Line(f, stroke.from, stroke.to, kBlinkColour, 10,
                    " class=\"blink\" stroke-linecap=\"round\" opacity=\"0.8\"");
      }
    }
    for (const Stroke& stroke : strokes) out += Line(f, stroke.from, stroke.to, colour, 1.2, Dash(temporary));
    // The label code below takes the front stroke, which an empty vector does not have. The group
    // is closed here to keep the markup balanced, and the element still appears in the SVG, only
    // without content.
    if (strokes.empty()) {
      out += "</g>\n";
      continue;
    }
    const Stroke& first = strokes.front();
    const std::string index = "#" + std::to_string(number);
    switch (e.kind) {
      case kKindLengthDim: {
        // Beside the dimension line, on the side away from the measured points.
        const Point2 middle = 0.5 * (first.from + first.to);
        // Takes the direction of the second stroke when there are at least three. If that stroke
        // runs from (0, 0) to (0, 5), the value goes above the dimension line; with fewer strokes
        // it goes up by default.
        const Point2 away = strokes.size() > 2 ? strokes[1].to - strokes[1].from : Point2{0.0, 1.0};
        out += Label(f, middle, away, colour, ValueText(AnnotationValue(e)), index);
        break;
      }
      case kKindRadiusDim: {
        const double value = AnnotationValue(e);
        // A radius that is not above zero is shown as "R?" instead of a number; 5 shows as "R5".
        out += Label(f, first.to, first.to - first.from, colour, value > 0.0 ? "R" + ValueText(value) : "R?", index);
        break;
      }
      case kKindLeader: {
        // The record supplies the tip and the text position, while the words come from leaderText.
        // The label is set off in the direction from tip to text point, so it moves further away
        // from the tip.
        const auto r = StoredRecord<LeaderRecord>(e);
        const OrvString text(reinterpret_cast<const OrvChar*>(e.leaderText.c_str()), e.leaderText.size());
        out += "<circle cx=\"" + F(f.X(r.tip.x)) + "\" cy=\"" + F(f.Y(r.tip.y)) + "\" r=\"2.5\" fill=\"" + colour +
               "\"/>\n";
        const Point2 textPoint{r.textPoint.x, r.textPoint.y};
        out += Label(f, textPoint, textPoint - Point2{r.tip.x, r.tip.y}, colour, platform::ToUtf8(text), index);
        break;
      }
      default:
        break;
    }
    out += "</g>\n";
  }
  return out;
}

std::string Picks(const Frame& f, const std::vector<Point2>& picks) {
  std::string out;
  for (size_t i = 0; i < picks.size(); ++i) {
    // The cross and its number are sized in pixels around the mapped point, so they do not grow or
    // shrink with the drawing. Numbers start at 1.
    const double x = f.X(picks[i].x), y = f.Y(picks[i].y);
    out += "<g class=\"pick\">\n";
    out += "<line x1=\"" + F(x - 5) + "\" y1=\"" + F(y - 5) + "\" x2=\"" + F(x + 5) + "\" y2=\"" + F(y + 5) +
           "\" stroke=\"" + kPickColour + "\" stroke-width=\"1.5\"/>\n";
    out += "<line x1=\"" + F(x - 5) + "\" y1=\"" + F(y + 5) + "\" x2=\"" + F(x + 5) + "\" y2=\"" + F(y - 5) +
           "\" stroke=\"" + kPickColour + "\" stroke-width=\"1.5\"/>\n";
    out += "<text x=\"" + F(x + 6) + "\" y=\"" + F(y + 14) + "\" fill=\"" + kPickColour + "\" font-size=\"10\">" +
           std::to_string(i + 1) + "</text>\n</g>\n";
  }
  return out;
}

struct LegendItem {
  const char* colour;
  const char* text;
  bool dashed;
};

// The colours are the constants used for drawing, so the legend follows when one is changed.
// Outline and temporary share a colour and differ only in the dashes.
constexpr LegendItem kLegend[] = {
    {kOutlineColour, "outline", false},     {kCornerColour, "corner element", false},
    {kReliefColour, "relief", false},       {kOutlineColour, "temporary", true},
    {kDimensionColour, "dimension", false}, {kLeaderColour, "leader", false},
    {kBlinkColour, "blinking", false},      {kPickColour, "pick", false},
};

// Room for the 18 pixel sample, the gaps and an estimated 6 pixels per letter: "outline" has 7
// letters and takes 30 + 42 = 72. LegendWidth and Legend both use this step, which keeps the
// reserved width and the placement in agreement.
double LegendStep(const LegendItem& item) {
  return 30.0 + 6.0 * static_cast<double>(std::char_traits<char>::length(item.text));
}

// The 24 pixels are the 12 at which Legend starts plus the same on the right. The present eight
// items come to 642, more than kMinWidth.
double LegendWidth() {
  double width = 24.0;
  for (const LegendItem& item : kLegend) width += LegendStep(item);
  return width;
}

// y is the height of the sample lines; the text baseline sits 3.5 lower so that the letters are
// centred on them. Item texts are written unescaped and must hold no markup characters.
std::string Legend(double y) {
  std::string out = "<g class=\"legend\" font-size=\"10\">\n";
  double x = 12.0;
  for (const LegendItem& item : kLegend) {
    out += "<line x1=\"" + F(x) + "\" y1=\"" + F(y) + "\" x2=\"" + F(x + 18) + "\" y2=\"" + F(y) + "\" stroke=\"" +
           item.colour + "\" stroke-width=\"3\"" + Dash(item.dashed) + "/>\n";
    out += "<text x=\"" + F(x + 22) + "\" y=\"" + F(y + 3.5) + "\" fill=\"#455a64\">" + item.text + "</text>\n";
    x += LegendStep(item);
  }
  return out + "</g>\n";
}

}  // namespace

std::string DrawingSvg(const SvgOptions& options) {
  // Drawing a picture must not disturb the session: host operations reached from here would
  // otherwise be logged and counted, shifting the call numbers on which faults are set to fire. It
  // lasts until the function returns.
  QuietCalls quiet;
  const Host& h = host();
  // The box has to be complete before the frame is set up, since every position depends on it.
  // Figures, annotation strokes and picks all count, so a pick far from the outline widens the
  // picture.
  Bounds bounds;
  for (const Segment& s : h.drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure) continue;
    for (const ListingEntry& entry : DrawnRecords(s)) AddRecordBounds(bounds, entry.record);
  }
  for (const Element& e : h.drawing.elements) {
    if (!e.alive || !IsAnnotationKind(e.kind)) continue;
    for (const Stroke& stroke : AnnotationStrokes(e)) {
      bounds.Add(stroke.from);
      bounds.Add(stroke.to);
    }
  }
  for (Point2 p : options.picks) bounds.Add(p);
  // With nothing to show, a 10 by 10 square stands in, which gives a scale of 72 and an ordinary
  // empty page.
  if (bounds.Empty()) {
    bounds.Add({0.0, 0.0});
    bounds.Add({10.0, 10.0});
  }
  const double extent = std::max({bounds.maxX - bounds.minX, bounds.maxY - bounds.minY, 1e-9});
  Frame f;
  f.minX = bounds.minX;
  f.maxY = bounds.maxY;
  // A drawing that is practically one point would give an enormous scale; it is treated as one
  // unit wide instead, at 720 pixels per unit.
  f.scale = kTargetExtent / (extent < 1e-6 ? 1.0 : extent);
  f.top = kMargin + kTitleHeight;
  // For a drawing of 90 by 40 units the scale is 8, the width 2 * 56 + 720 = 832, the bottom 80 +
  // 320 + 56 = 456 and the height 484. A narrow drawing is widened to hold the legend.
  const double width = std::max({kMinWidth, LegendWidth(), 2 * kMargin + (bounds.maxX - bounds.minX) * f.scale});
  const double drawingBottom = f.top + (bounds.maxY - bounds.minY) * f.scale + kMargin;
  const double height = drawingBottom + kLegendHeight;
  // Zero stands for "nothing blinks": the drawing's id sequence starts at 1.
  const ElementId blink = h.driver.blinking ? h.driver.blink.elementId : 0;

  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The frame attribute holds scale, x offset and y offset. A screen point (sx, sy) maps back as x
  // = (sx - x offset) / scale and y = (y offset - sy) / scale, the inverse of Frame::X and
  // Frame::Y, so the two must change together.
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + F(width) + "\" height=\"" + F(height) +
         "\" viewBox=\"0 0 " + F(width) + " " + F(height) +
         // How a screen point maps back to the drawing, for a page that takes clicks on it.
         "\" data-drawing-frame=\"" + std::to_string(f.scale) + " " + std::to_string(kMargin - f.minX * f.scale) + " " +
         std::to_string(f.top + f.maxY * f.scale) + "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\">\n";
  svg += "<rect class=\"background\" x=\"0\" y=\"0\" width=\"" + F(width) + "\" height=\"" + F(height) +
         "\" fill=\"#ffffff\"/>\n";
  if (!options.title.empty()) {
    svg += "<text class=\"title\" x=\"12\" y=\"22\" font-size=\"14\" fill=\"#263238\">" + Escape(options.title) +
           "</text>\n";
  }
  // Later parts are painted over earlier ones: annotations lie on the figures and pick marks on
  // both.
  svg += Figures(f, blink);
  svg += Annotations(f, blink);
  svg += Picks(f, options.picks);
  svg += Legend(height - kLegendHeight / 2);
  svg += "</svg>\n";
  return svg;
}

namespace {

// Searches the folders in PATH order and returns the first match, or an empty string when there is
// none or PATH is not set.
std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
#if defined(_WIN32)
  const char separator = ';';
  const std::string suffixes[] = {".exe", ""};
#else
  const char separator = ':';
  const std::string suffixes[] = {""};
#endif
  const std::string all = path;
  size_t from = 0;
  // The end is clamped to the length, so the last folder needs no separator behind it. from moves
  // on before the empty check, otherwise an empty entry would repeat forever.
  while (from <= all.size()) {
    const size_t end = std::min(all.find(separator, from), all.size());
    const std::string folder = all.substr(from, end - from);
    from = end + 1;
    // A shell may read an empty PATH entry as the current directory; here it is not searched.
    if (folder.empty()) continue;
    for (const std::string& suffix : suffixes) {
      const std::filesystem::path candidate = std::filesystem::path(folder) / (name + suffix);
      // With an error code the test reports a folder that cannot be read as "no such file" instead
      // of throwing, and the search continues.
      std::error_code ec;
      if (std::filesystem::is_regular_file(candidate, ec)) return candidate.string();
    }
  }
  return {};
}

#if defined(_WIN32)
// One argument for cmd.exe, quoted so that it stays one word; a quote inside is refused.
bool Quote(const std::string& word, std::string* out) {
  if (word.find('"') != std::string::npos) return false;
  *out = "\"" + word + "\"";
  return true;
}
#endif

}  // namespace

// reason may be null and is written only on failure.
bool ConvertSvgToPng(const std::string& svgPath, const std::string& pngPath, std::string* reason) {
  const std::string tool = FindOnPath("rsvg-convert");
  if (tool.empty()) {
    if (reason) *reason = "rsvg-convert is not on PATH (Debian package librsvg2-bin)";
    return false;
  }
#if defined(_WIN32)
  std::string toolArg, pngArg, svgArg;
  if (!Quote(tool, &toolArg) || !Quote(pngPath, &pngArg) || !Quote(svgPath, &svgArg)) {
    if (reason) *reason = "a file name holds a character the shell cannot be given";
    return false;
  }
  // cmd.exe drops the outer pair of quotes.
  const std::string command = "\"" + toolArg + " -o " + pngArg + " " + svgArg + "\"";
  const int status = std::system(command.c_str());
#else
  // No shell between us and the tool: file names reach it as they are, whatever they hold.
  std::vector<std::string> words = {tool, "-o", pngPath, "--", svgPath};
  // The pointers lead into the strings of words, which must stay unchanged until the spawn is
  // done. The "--" ahead of svgPath keeps a name that begins with a dash from being read as an
  // option.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // Stays -1 when the tool cannot be started, the wait fails or the child is ended by a signal, so
  // one test against zero covers all of these.
  int status = -1;
  if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ) == 0) {
    int waited = 0;
    if (waitpid(pid, &waited, 0) == pid && WIFEXITED(waited)) status = WEXITSTATUS(waited);
  }
#endif
  std::error_code ec;
  // An exit status of zero is not taken as enough; the PNG must also be there as a regular file.
  if (status != 0 || !std::filesystem::is_regular_file(pngPath, ec)) {
    if (reason) *reason = "rsvg-convert failed on " + svgPath;
    return false;
  }
  return true;
}

}  // namespace sim

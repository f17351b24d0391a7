// Drawing a scene. Everything is laid out in pixels from the scene's geometry; the view is
// centred on what the picture is about (the relief and its marks) at one scale for all the
// patterns, so that the same sizes look the same from picture to picture.
#include "tools/bitmaps/render_scene.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "sim/geom.h"
#include "tools/bitmaps/stroke_glyphs.h"

namespace bitmaps {
namespace {

using sim::geom::operator+;
using sim::geom::operator-;
using sim::geom::operator*;

constexpr double kPi = 3.14159265358979323846;
constexpr double kPixelsPerUnit = 18.0;  // at most; smaller only when the picture would not hold it
constexpr double kBorder = 4.0;          // kept free around everything drawn
constexpr double kDimensionGap = 11.0;   // from the measured points to the dimension line
constexpr double kArrowLength = 5.0;
constexpr double kArrowHalfWidth = 1.9;
constexpr double kCapHeight = 9.0;
constexpr double kAngleRadius = 64.0;

struct Colour {
  double r, g, b;
};
constexpr Colour kBackground = {1.0, 1.0, 1.0};
constexpr Colour kMaterial = {0.878, 0.902, 0.922};
constexpr Colour kOldOutline = {0.52, 0.58, 0.62};
constexpr Colour kOutline = {0.149, 0.196, 0.22};
constexpr Colour kRelief = {0.847, 0.263, 0.082};
constexpr Colour kMark = {0.082, 0.396, 0.753};
constexpr Colour kLabel = {0.051, 0.227, 0.55};

struct Box {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();
  void Add(Point2 p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  Point2 Centre() const { return {(minX + maxX) / 2, (minY + maxY) / 2}; }
  double Extent() const { return std::max(maxX - minX, maxY - minY); }
};

// Drawing units to pixels: uniform scale, y down on screen.
struct Frame {
  double scale = kPixelsPerUnit;
  Point2 origin{};  // pixel position of the drawing's (0, 0)
  Point2 At(Point2 p) const { return {origin.x + p.x * scale, origin.y - p.y * scale}; }
};

Point2 Perpendicular(Point2 v) { return {-v.y, v.x}; }

// Points that bound a record as drawn: its ends and, for arcs, the extreme points on its span.
void AddRecord(Box& box, const Frame& f, const FigureRecord& r) {
  box.Add(f.At(sim::geom::StartOf(r)));
  box.Add(f.At(sim::geom::EndOf(r)));
  if (!sim::geom::IsArcLike(r)) return;
  for (int quarter = 0; quarter < 4; ++quarter) {
    if (sim::geom::AngleOnArcSpan(r, quarter * kPi / 2)) box.Add(f.At(sim::geom::ArcPoint(r, quarter * kPi / 2)));
  }
}

Point2 Middle(const FigureRecord& r) {
  if (sim::geom::IsArcLike(r)) return sim::geom::ArcMiddle(r);
  return 0.5 * (sim::geom::StartOf(r) + sim::geom::EndOf(r));
}

struct Label {
  Point2 centre;
  std::u32string text;
  double Width() const { return TextAdvance(text) * kCapHeight; }
  // Half the label's extent in a unit direction, to set it off from a line by a clear gap.
  double HalfExtent(Point2 direction) const {
    return std::fabs(direction.x) * Width() / 2 + std::fabs(direction.y) * kCapHeight / 2;
  }
};

struct Segment2 {
  Point2 from, to;
};

struct Arrow {
  Point2 tip;
  Point2 direction;  // unit, the way it points
};

struct PixelArc {
  Point2 centre;
  double radius;
  double from, to;  // screen angles, drawn increasing
};

// The marks of a scene in pixels.
struct Marks {
  std::vector<Segment2> lines;
  std::vector<Arrow> arrows;
  std::vector<PixelArc> arcs;
  std::vector<Label> labels;
  Box box;  // everything the picture is about: the relief and the marks with their labels
};

void AddLabel(Marks& m, const Label& label) {
  m.labels.push_back(label);
  const double w = label.Width() / 2, h = kCapHeight / 2;
  m.box.Add(label.centre - Point2{w, h});
  m.box.Add(label.centre + Point2{w, h});
}

void AddLine(Marks& m, Point2 from, Point2 to) {
  m.lines.push_back({from, to});
  m.box.Add(from);
  m.box.Add(to);
}

// A length: extension lines from the measured points, the dimension line between them with
// arrows at both ends, on the side away from the relief, and its label beyond it.
void LayOutLength(Marks& m, const Frame& f, const LengthMark& mark, Point2 reliefCentre) {
  const Point2 p1 = f.At(mark.from), p2 = f.At(mark.to);
  const Point2 u = sim::geom::Unit(p2 - p1);
  Point2 n = Perpendicular(u);
  const Point2 middle = 0.5 * (p1 + p2);
  if (sim::geom::Dot(reliefCentre - middle, n) > 0) n = -1.0 * n;
  AddLine(m, p1 + 2.0 * n, p1 + (kDimensionGap + 3) * n);
  AddLine(m, p2 + 2.0 * n, p2 + (kDimensionGap + 3) * n);
  const Point2 d1 = p1 + kDimensionGap * n, d2 = p2 + kDimensionGap * n;
  AddLine(m, d1, d2);
  m.arrows.push_back({d1, -1.0 * u});
  m.arrows.push_back({d2, u});
  Label label{{}, mark.label};
  label.centre = middle + (kDimensionGap + 4 + label.HalfExtent(n)) * n;
  AddLabel(m, label);
}

// A radius: from the centre to a point of the arc two thirds of the way from the corner's end,
// with an arrow at the arc and the label beside the line, on the side away from the corner.
void LayOutRadius(Marks& m, const Frame& f, const RadiusMark& mark, Point2 corner) {
  FigureRecord arc = mark.arc;
  arc.kind = kKindArc;
  const bool fromStart = sim::geom::Distance(sim::geom::StartOf(arc), corner) <=
                         sim::geom::Distance(sim::geom::EndOf(arc), corner);
  const double fraction = fromStart ? 2.0 / 3.0 : 1.0 / 3.0;
  const double startAngle = sim::geom::Angle(arc.arc.center, arc.arc.start);
  const double sweep = sim::geom::ArcSweep(arc) * (sim::geom::IsClockwise(arc) ? -1.0 : 1.0);
  const Point2 k = f.At(arc.arc.center);
  const Point2 q = f.At(sim::geom::ArcPoint(arc, startAngle + fraction * sweep));
  const Point2 u = sim::geom::Unit(q - k);
  AddLine(m, k - Point2{3, 0}, k + Point2{3, 0});
  AddLine(m, k - Point2{0, 3}, k + Point2{0, 3});
  AddLine(m, k, q);
  m.arrows.push_back({q, u});
  Point2 n = Perpendicular(u);
  const Point2 at = k + 0.45 * (q - k);
  if (sim::geom::Dot(f.At(corner) - at, n) > 0) n = -1.0 * n;
  Label label{{}, mark.label};
  label.centre = at + (4 + label.HalfExtent(n)) * n;
  AddLabel(m, label);
}

// An angle: an arc about the pivot between the old direction and the new one, the label at
// the old side's end of it, set off from the old side away from the new one.
void LayOutAngle(Marks& m, const Frame& f, const AngleMark& mark) {
  const Point2 v = f.At(mark.vertex);
  // Screen angles run the other way round, y being down.
  double from = -mark.fromAngle, to = -mark.toAngle;
  double turn = std::remainder(to - from, 2 * kPi);
  if (turn < 0) {
    std::swap(from, to);
    turn = -turn;
  }
  m.arcs.push_back({v, kAngleRadius, from, from + turn});
  const Point2 oldDirection = {std::cos(-mark.fromAngle), std::sin(-mark.fromAngle)};
  const Point2 newDirection = {std::cos(-mark.toAngle), std::sin(-mark.toAngle)};
  const Point2 onOld = v + kAngleRadius * oldDirection;
  m.box.Add(v);
  m.box.Add(onOld);
  m.box.Add(v + kAngleRadius * newDirection);
  Point2 n = Perpendicular(oldDirection);
  if (sim::geom::Dot(newDirection, n) > 0) n = -1.0 * n;
  Label label{{}, mark.label};
  label.centre = onOld + (4 + label.HalfExtent(n)) * n;
  AddLabel(m, label);
}

Marks LayOut(const Scene& scene, const Frame& f) {
  Marks m;
  Point2 reliefCentre{0, 0};
  for (const FigureRecord& r : scene.relief) {
    AddRecord(m.box, f, r);
    reliefCentre = reliefCentre + (1.0 / static_cast<double>(scene.relief.size())) * f.At(Middle(r));
  }
  m.box.Add(f.At(scene.corner));
  for (const LengthMark& mark : scene.lengths) LayOutLength(m, f, mark, reliefCentre);
  for (const RadiusMark& mark : scene.radii) LayOutRadius(m, f, mark, scene.corner);
  if (scene.angle) LayOutAngle(m, f, *scene.angle);
  return m;
}

// The frame that centres the picture's subject, at the largest scale up to kPixelsPerUnit at
// which it fits. Shifting the frame only shifts the marks, so one more layout gives the offset.
Frame FitFrame(const Scene& scene, int size) {
  Frame f;
  for (int round = 0; round < 4; ++round) {
    const Box box = LayOut(scene, f).box;
    const double room = size - 2 * kBorder;
    if (box.Extent() <= room || round == 3) {
      f.origin = f.origin + (Point2{size / 2.0, size / 2.0} - box.Centre());
      break;
    }
    f.scale *= room / box.Extent() * 0.98;
  }
  return f;
}

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

// The record as a path piece; arcs turn the other way round on screen, y being down.
void RecordPath(cairo_t* cr, const Frame& f, const FigureRecord& r, bool first) {
  const Point2 start = f.At(sim::geom::StartOf(r));
  if (first) cairo_move_to(cr, start.x, start.y);
  if (!sim::geom::IsArcLike(r)) {
    const Point2 end = f.At(sim::geom::EndOf(r));
    cairo_line_to(cr, end.x, end.y);
    return;
  }
  const Point2 c = f.At(r.arc.center);
  const double from = -sim::geom::Angle(r.arc.center, r.arc.start);
  const double to = -sim::geom::Angle(r.arc.center, r.arc.end);
  if (sim::geom::IsClockwise(r)) {
    cairo_arc(cr, c.x, c.y, r.arc.radius * f.scale, from, to);
  } else {
    cairo_arc_negative(cr, c.x, c.y, r.arc.radius * f.scale, from, to);
  }
}

void OutlinePath(cairo_t* cr, const Frame& f, const std::vector<FigureRecord>& records) {
  cairo_new_path(cr);
  for (size_t i = 0; i < records.size(); ++i) RecordPath(cr, f, records[i], i == 0);
  cairo_close_path(cr);
}

void DrawLabel(cairo_t* cr, const Label& label) {
  const double left = label.centre.x - label.Width() / 2;
  const double base = label.centre.y + kCapHeight / 2;
  double x = left;
  cairo_new_path(cr);
  for (char32_t c : label.text) {
    const Glyph* glyph = FindGlyph(c);
    if (!glyph) continue;
    for (const std::vector<Point2>& stroke : glyph->strokes) {
      for (size_t i = 0; i < stroke.size(); ++i) {
        const double px = x + stroke[i].x * kCapHeight, py = base - stroke[i].y * kCapHeight;
        if (i == 0) cairo_move_to(cr, px, py);
        else cairo_line_to(cr, px, py);
      }
    }
    x += glyph->advance * kCapHeight;
  }
  cairo_stroke(cr);
}

void DrawMarks(cairo_t* cr, const Marks& m) {
  SetColour(cr, kMark);
  cairo_set_line_width(cr, 1.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const Segment2& s : m.lines) {
    cairo_move_to(cr, s.from.x, s.from.y);
    cairo_line_to(cr, s.to.x, s.to.y);
  }
  cairo_stroke(cr);
  for (const PixelArc& a : m.arcs) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, a.centre.x, a.centre.y, a.radius, a.from, a.to);
  }
  cairo_stroke(cr);
  for (const Arrow& a : m.arrows) {
    const Point2 base = a.tip - kArrowLength * a.direction;
    const Point2 side = kArrowHalfWidth * Perpendicular(a.direction);
    cairo_move_to(cr, a.tip.x, a.tip.y);
    cairo_line_to(cr, base.x + side.x, base.y + side.y);
    cairo_line_to(cr, base.x - side.x, base.y - side.y);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  SetColour(cr, kLabel);
  cairo_set_line_width(cr, 1.25);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const Label& label : m.labels) DrawLabel(cr, label);
}

}  // namespace

RgbImage RenderScene(const Scene& scene, int size) {
  const Frame f = FitFrame(scene, size);
  const Marks marks = LayOut(scene, f);

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  SetColour(cr, kBackground);
  cairo_paint(cr);

  OutlinePath(cr, f, scene.outline);
  SetColour(cr, kMaterial);
  cairo_fill(cr);

  const double dash[] = {3.0, 2.0};
  OutlinePath(cr, f, scene.before);
  SetColour(cr, kOldOutline);
  cairo_set_line_width(cr, 1.0);
  cairo_set_dash(cr, dash, 2, 0.0);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0.0);

  OutlinePath(cr, f, scene.outline);
  SetColour(cr, kOutline);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);

  SetColour(cr, kRelief);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  for (const FigureRecord& r : scene.relief) {
    cairo_new_path(cr);
    RecordPath(cr, f, r, true);
    cairo_stroke(cr);
  }

  DrawMarks(cr, marks);
  cairo_destroy(cr);

  cairo_surface_flush(surface);
  RgbImage image;
  image.width = size;
  image.height = size;
  image.rgb.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 3);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t pixel;  // 0x00RRGGBB in native byte order
      std::memcpy(&pixel, data + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, 4);
      uint8_t* out = image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 3;
      out[0] = static_cast<uint8_t>(pixel >> 16);
      out[1] = static_cast<uint8_t>(pixel >> 8);
      out[2] = static_cast<uint8_t>(pixel);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

bool WritePng(const RgbImage& image, const std::string& path, std::string* reason) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* in =
          image.rgb.data() + (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3;
      const uint32_t pixel = (uint32_t{in[0]} << 16) | (uint32_t{in[1]} << 8) | in[2];
      std::memcpy(data + static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x) * 4, &pixel, 4);
    }
  }
  cairo_surface_mark_dirty(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    *reason = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace bitmaps

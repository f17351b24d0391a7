/*
 * Turns relief markings on the host's outlines into layer names and back, with an element's middle
 * point standing in for its id. RestoreMarks looks up each name's points among the middles from
 * ListedElements and writes the attributes; SyncMarks goes the other way, naming marked outlines
 * through MarkName and making or deleting layers to match. The host's outlines must be loaded
 * before RestoreMarks runs: with none there, no point is found and every mark layer is deleted.
 * The set it returns has the form SyncMarks takes as the known names.
 */
#include "librecad/relief_marks.h"

#include <QStringList>
#include <cmath>
#include <optional>

#include "annotate/shape_marking.h"
#include "batch/piece_geometry.h"
#include "document_interface.h"
#include "host/orv_lib.h"
#include "librecad/write_back.h"
#include "sim/state.h"

namespace lckerf {
namespace {

// The closing space is part of the test in IsMarkName, and RestoreMarks cuts off exactly this
// length to reach the words.
const QString kPrefix = QStringLiteral("kerfline-relief ");

// Ten significant digits: 5.0 becomes "5" and a third becomes "0.3333333333". A name thus holds a
// rounded point, which is why reading it back searches by distance and not for equality.
QString Num(double v) { return QString::number(v, 'g', 10); }
QString PointText(Point2 p) { return Num(p.x) + "," + Num(p.y); }

// Needs exactly two numbers around one comma: "3,4" gives (3, 4), while "3", "3,4,5" and "3,x"
// give nothing.
std::optional<Point2> ReadPoint(const QString& text) {
  const QStringList xy = text.split(',');
  bool okX = false, okY = false;
  if (xy.size() != 2) return std::nullopt;
  const Point2 p{xy[0].toDouble(&okX), xy[1].toDouble(&okY)};
  if (!okX || !okY) return std::nullopt;
  return p;
}

// The middle of each listed element of the host's figures, by element id.
struct Listed {
  ElementId element;
  SegmentId segment;
  int32_t kind;
  batch::Vec middle;
};

std::vector<Listed> ListedElements() {
  std::vector<Listed> out;
  for (const sim::Segment& segment : sim::host().drawing.segments) {
    if (!segment.alive || segment.type != kSegmentFigure) continue;
    const auto listing = sim::Listing(segment);
    if (!listing) continue;
    for (const sim::ListingEntry& entry : *listing) {
      const FigureRecord& r = entry.record;
      batch::Piece piece;
      if (r.kind == kKindArc || r.kind == kKindRoundCorner) {
        piece.kind = batch::PieceKind::Arc;
        piece.center = {r.arc.center.x, r.arc.center.y};
        piece.start = {r.arc.start.x, r.arc.start.y};
        piece.end = {r.arc.end.x, r.arc.end.y};
        piece.radius = r.arc.radius;
        piece.ccw = r.arc.direction != kArcClockwise;
      } else {
        piece.start = {r.line.start.x, r.line.start.y};
        piece.end = {r.line.end.x, r.line.end.y};
      }
      const sim::Element* e = sim::FindElement(entry.element);
      // The middle is taken at half the length along the piece, so an arc's lies on the arc and
      // not on its chord. The kind comes from the element, not the record, and is 0 when the
      // element is not found.
      out.push_back({entry.element, segment.id, e ? e->kind : 0, batch::PointAt(piece, batch::Length(piece) / 2)});
    }
  }
  return out;
}

// The nearest middle no farther than the tolerance, or null. The limit shrinks with each hit: at
// tolerance 0.01, middles 0.008 and then 0.003 away are both taken and the second wins. The result
// points into the caller's vector and lasts only as long as that does.
const Listed* Find(const std::vector<Listed>& listed, Point2 p, double tolerance) {
  const Listed* best = nullptr;
  double bestDistance = tolerance;
  for (const Listed& l : listed) {
    const double d = std::hypot(l.middle.x - p.x, l.middle.y - p.y);
    if (d <= bestDistance) bestDistance = d, best = &l;
  }
  return best;
}

// The whole attribute is replaced, so nothing of an earlier value or type under this id remains.
void SetText(SegmentId segment, int32_t id, const std::u16string& text) {
  sim::Attribute a;
  a.valueType = kAttrText;
  a.text = text;
  sim::FindSegment(segment)->attributes[id] = a;
}

void SetNumber(SegmentId segment, int32_t id, int32_t valueType, double value) {
  sim::Attribute a;
  a.valueType = valueType;
  if (valueType == kAttrInteger) a.integer = static_cast<int32_t>(value);
  a.real = value;
  sim::FindSegment(segment)->attributes[id] = a;
}

// An integer attribute is accepted as well and widened; a missing one or one of another type gives
// nothing, which makes MarkName give up on the name.
std::optional<double> Real(const sim::Segment& s, int32_t id) {
  const auto it = s.attributes.find(id);
  if (it == s.attributes.end()) return std::nullopt;
  if (it->second.valueType == kAttrReal) return it->second.real;
  if (it->second.valueType == kAttrInteger) return it->second.integer;
  return std::nullopt;
}

// The mark's name of a marked outline, empty when it is not marked or cannot be named.
QString MarkName(const sim::Segment& s, const std::vector<Listed>& listed) {
  const auto tag = s.attributes.find(attrShapeTag);
  if (tag == s.attributes.end() || tag->second.valueType != kAttrText) return {};
  auto middleOf = [&](ElementId id) -> const Listed* {
    for (const Listed& l : listed)
      if (l.element == id) return &l;
    return nullptr;
  };
  // The undercut form is tried first: an outline that has this attribute is never named by its
  // element list, even when its undercut values are incomplete.
  if (const auto undercut = s.attributes.find(attrUndercutElement); undercut != s.attributes.end()) {
    const Listed* line = middleOf(undercut->second.integer);
    const auto angle = Real(s, attrUndercutAngle);
    const auto sx = Real(s, attrUndercutStartX), sy = Real(s, attrUndercutStartY);
    const auto ex = Real(s, attrUndercutEndX), ey = Real(s, attrUndercutEndY);
    if (!line || !angle || !sx || !sy || !ex || !ey) return {};
    return kPrefix + "U " + PointText({line->middle.x, line->middle.y}) + " " + Num(*angle) + " " +
           PointText({*sx, *sy}) + " " + PointText({*ex, *ey});
  }
  const auto list = s.attributes.find(attrShapeElements);
  if (list == s.attributes.end() || list->second.valueType != kAttrText) return {};
  QString name = kPrefix + "S";
  // With list "12,15", element 12 centred at (5, 0) and 15 a rounded corner centred at (10.5, 2),
  // the name ends in "S 5,0 c10.5,2". One id without a listed element voids the whole name, and
  // SyncMarks then treats the marking as gone.
  for (const QString& piece : QString::fromStdU16String(list->second.text).split(',', Qt::SkipEmptyParts)) {
    const Listed* l = middleOf(piece.toInt());
    if (!l) return {};
    name += " " + QString(l->kind == kKindRoundCorner ? "c" : "") + PointText({l->middle.x, l->middle.y});
  }
  return name;
}

// One mark put on the outline it names; its name goes into used when it fits.
void RestoreMark(const QString& layer, const QStringList& words, const std::vector<Listed>& listed, double tolerance,
                 QSet<QString>* used) {
  if (words[0] == "U" && words.size() == 5) {
    const auto line = ReadPoint(words[1]);
    bool okAngle = false;
    const double angle = words[2].toDouble(&okAngle);
    const auto from = ReadPoint(words[3]), to = ReadPoint(words[4]);
    const Listed* l = line ? Find(listed, *line, tolerance) : nullptr;
    // Everything is parsed and found before the first attribute is written, so a malformed name
    // leaves the outline unmarked.
    if (!l || !okAngle || !from || !to) return;
    SetText(l->segment, attrShapeTag, u"SymbolShoulder");
    SetNumber(l->segment, attrUndercutElement, kAttrInteger, l->element);
    SetNumber(l->segment, attrUndercutAngle, kAttrReal, angle);
    SetNumber(l->segment, attrUndercutStartX, kAttrReal, from->x);
    SetNumber(l->segment, attrUndercutStartY, kAttrReal, from->y);
    SetNumber(l->segment, attrUndercutEndX, kAttrReal, to->x);
    SetNumber(l->segment, attrUndercutEndY, kAttrReal, to->y);
    used->insert(layer);
  } else if (words[0] == "S" && words.size() >= 2) {
    std::u16string list;
    SegmentId segment = -1;
    bool ok = true;
    for (int i = 1; i < words.size() && ok; ++i) {
      const bool corner = words[i].startsWith('c');
      const auto p = ReadPoint(corner ? words[i].mid(1) : words[i]);
      const Listed* l = p ? Find(listed, *p, tolerance) : nullptr;
      // The first point fixes the outline and the others must fall on the same one; a relief is
      // not spread over two.
      ok = l && (segment == -1 || segment == l->segment);
      if (!ok) break;
      segment = l->segment;
      ElementId id = l->element;
      // The rounded end corner comes back as a plain arc: made a corner element again.
      if (corner && l->kind != kKindRoundCorner) {
        const ElementId changed = OrvFigChangeCorner(id);
        // The list must hold the id that is valid after the change, so a returned one replaces the
        // old; -1 keeps the old.
        if (changed != -1) id = changed;
      }
      if (!list.empty()) list += u",";
      list += QString::number(id).toStdU16String();
    }
    if (!ok || segment == -1) return;
    SetText(segment, attrShapeTag, u"SymbolShoulder");
    SetText(segment, attrShapeElements, list);
    used->insert(layer);
  }
}

}  // namespace

bool IsMarkName(const QString& layer) { return layer.startsWith(kPrefix); }

QSet<QString> RestoreMarks(Document_Interface* doc, double tolerance) {
  QSet<QString> used;
  sim::QuietCalls quiet;
  for (const QString& layer : doc->getAllLayer()) {
    if (!IsMarkName(layer)) continue;
    const QStringList words = layer.mid(kPrefix.size()).split(' ', Qt::SkipEmptyParts);
    if (words.isEmpty()) continue;
    // Listed afresh for each layer, since the mark before may have changed a corner and with it
    // the element ids.
    const std::vector<Listed> listed = ListedElements();
    // RestoreMark reports success only by adding the name, so an unchanged size means that the
    // mark did not fit.
    const auto before = used.size();
    RestoreMark(layer, words, listed, tolerance, &used);
    // A mark whose relief is gone (the run that made it was undone; redo ended with the undo
    // step this run opened) goes too.
    if (used.size() == before) doc->deleteLayer(layer);
  }
  return used;
}

// If known holds A and B and the host's markings give B and C, layer C is made, A is deleted and
// known ends as B and C. A mark layer that is neither known nor named by a marking is left alone.
void SyncMarks(Document_Interface* doc, QSet<QString>* known) {
  const std::vector<Listed> listed = ListedElements();
  QSet<QString> now;
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure) continue;
    const QString name = MarkName(s, listed);
    if (!name.isEmpty()) now.insert(name);
  }
  const QStringList layers = doc->getAllLayer();
  const QString current = doc->getCurrentLayer();
  bool switched = false;
  for (const QString& name : now) {
    if (!layers.contains(name)) {
      doc->setLayer(name);  // made, and made current: the user's layer comes back below
      switched = true;
    }
    known->insert(name);
  }
  if (switched) doc->setLayer(current);
  // Walks a copy, because names are removed from the set itself inside the loop. A name whose
  // layer had already left the document is still dropped from known.
  for (const QString& name : QSet<QString>(*known)) {
    if (!now.contains(name) && layers.contains(name)) doc->deleteLayer(name);
    if (!now.contains(name)) known->remove(name);
  }
}

}  // namespace lckerf

/*
 * Carries a LibreCAD document into the simulated host in two stages. ReadDocument turns each line,
 * arc and polyline into start-to-end pieces and keeps the document handles sorted by use;
 * LoadIntoHost then chains the pieces of all living entities into outlines, converts them to
 * figure records and adds one figure per supported outline. ReadDocument has to run first, since
 * LoadIntoHost works on its entities and fills in the model's tolerance. Each piece carries the
 * index of its entity through the chaining, which ties an outline back to the drawing.
 */
#include "librecad/drawing_model.h"

#include <cmath>

#include "batch/chaining.h"
#include "batch/piece_geometry.h"
#include "document_interface.h"
#include "librecad/temporary_dimensions.h"
#include "host/orv_lib.h"
#include "sim/sim.h"
#include "sim/state.h"

namespace lckerf {
namespace {

using batch::Piece;
using batch::PieceKind;
using batch::Vec;

Vec Polar(Vec c, double r, double a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

// A key absent from the data gives an empty text or 0, as a default QVariant converts.
Properties ReadProperties(const QHash<int, QVariant>& data) {
  Properties p;
  p.layer = data.value(DPI::LAYER).toString();
  p.color = data.value(DPI::COLOR).toInt();
  p.lineType = data.value(DPI::LTYPE).toString();
  p.lineWidth = data.value(DPI::LWIDTH).toString();
  return p;
}

// The record starts zeroed, so its reserved and unused fields go to the host as 0. An arc's
// direction must be set too: the same circle and end points fit two arcs, one each way round.
FigureRecord Record(const Piece& piece) {
  FigureRecord record{};
  if (piece.kind == PieceKind::Arc) {
    record.kind = kKindArc;
    record.arc.center = {piece.center.x, piece.center.y};
    record.arc.start = {piece.start.x, piece.start.y};
    record.arc.end = {piece.end.x, piece.end.y};
    record.arc.radius = piece.radius;
    record.arc.direction = piece.ccw ? kArcCounterClockwise : kArcClockwise;
  } else {
    record.kind = kKindLine;
    record.line.start = {piece.start.x, piece.start.y};
    record.line.end = {piece.end.x, piece.end.y};
  }
  return record;
}

// A drawing's fillets are plain arcs; in the host a rounded corner between two lines is a corner
// element, which the reliefs treat as the corner it rounds. Each arc of the outline that the
// host can turn into one (tangent to both neighbours, which are lines) becomes one.
void MakeRoundedCorners(SegmentId segment) {
  sim::QuietCalls quiet;
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return;
  // A copy, so that the loop walks the ids as they stood before any corner was changed.
  const std::vector<ElementId> chain = s->chain;
  const size_t n = chain.size();
  // Below three elements both neighbours would be the same one: with n = 2 and i = 0, before and
  // after are both chain[1].
  for (size_t i = 0; i < n && n >= 3; ++i) {
    const sim::Element* arc = sim::FindElement(chain[i]);
    const sim::Element* before = sim::FindElement(chain[(i + n - 1) % n]);
    const sim::Element* after = sim::FindElement(chain[(i + 1) % n]);
    if (!arc || !before || !after || arc->kind != kKindArc) continue;
    if (before->kind != kKindLine || after->kind != kKindLine) continue;
    // The modulo wraps round even on an open chain: with n = 5, element 0 would get element 4 as
    // its predecessor, though the two do not join.
    if (!s->closed && (i == 0 || i + 1 == n)) continue;
    OrvFigChangeCorner(chain[i]);  // -1 when it is no fillet: it stays a plain arc
  }
}

}  // namespace

// Angles are in radians. A reversed arc keeps its start at a1 and its end at a2 and only runs the
// other way: r = 2 about the origin from 0 to pi/2 goes from (2, 0) to (0, 2), a quarter turn, or
// three quarters when reversed.
std::vector<Piece> ArcPieces(double cx, double cy, double r, double a1, double a2, bool reversed) {
  Piece arc;
  arc.kind = PieceKind::Arc;
  arc.center = {cx, cy};
  arc.radius = r;
  arc.start = Polar(arc.center, r, a1);
  arc.end = Polar(arc.center, r, a2);
  arc.ccw = !reversed;
  return {arc};
}

// A vertex's bulge belongs to the stretch that leaves it, so the last vertex's bulge counts only
// when the polyline is closed.
std::vector<Piece> PolylinePieces(const std::vector<std::pair<Vec, double>>& vertices, bool closed) {
  std::vector<Piece> pieces;
  const size_t n = vertices.size();
  // The test for n > 0 keeps the unsigned n - 1 from wrapping round on an empty list.
  const size_t count = closed ? n : (n > 0 ? n - 1 : 0);
  for (size_t i = 0; i < count; ++i) {
    const Vec a = vertices[i].first;
    const Vec b = vertices[(i + 1) % n].first;
    const double bulge = vertices[i].second;
    Piece piece;
    piece.start = a;
    piece.end = b;
    // A bulge of practically 0 is a straight stretch; as an arc its sweep of 0 would make the
    // radius a division by zero.
    if (std::abs(bulge) > 1e-12) {
      // The arc through a and b whose sweep is 4·atan(bulge), counter-clockwise when positive.
      const double sweep = 4 * std::atan(bulge);
      const double chord = batch::Distance(a, b);
      // For a = (0, 0), b = (2, 0) and a bulge of 0.4142 the sweep is pi/2, so r = 2 / (2 ·
      // 0.7071) = 1.4142, h = 1 and the center is (1, 1). Past half a turn the cosine below turns
      // negative and moves the center across the chord by itself.
      const double r = chord / (2 * std::sin(std::abs(sweep) / 2));
      const Vec mid = (a + b) * 0.5;
      const Vec along = batch::Unit(b - a);
      const Vec left{-along.y, along.x};
      // The center lies left of the chord for a counter-clockwise arc of less than half a turn.
      const double h = r * std::cos(std::abs(sweep) / 2) * (sweep > 0 ? 1 : -1);
      piece.kind = PieceKind::Arc;
      piece.center = mid + left * h;
      piece.radius = r;
      piece.ccw = sweep > 0;
    }
    pieces.push_back(piece);
  }
  return pieces;
}

// The inverse of the sweep formula in PolylinePieces: a quarter turn gives tan(pi/8), about 0.414,
// and half a turn gives 1.
double Bulge(const Piece& arc) { return std::tan(batch::Sweep(arc) / 4); }

// Every handle ends up in exactly one of leftovers, others or entities; RunCommand relies on this
// when it deletes them at the end of the run.
Model ReadDocument(Document_Interface* doc) {
  Model model;
  QList<Plug_Entity*> all;
  doc->getAllEntities(&all, true);
  // The box starts inside out, so the first point sets all four sides, and it stays so when
  // nothing is measured.
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (Plug_Entity* handle : all) {
    QHash<int, QVariant> data;
    handle->getData(&data);
    Entity entity;
    entity.handle = handle;
    entity.properties = ReadProperties(data);
    const int type = data.value(DPI::ETYPE).toInt();
    // Tested before the type, so that a line on the temporary layer neither becomes part of an
    // outline nor widens the drawing's size.
    if (entity.properties.layer == kTemporaryLayer) {
      model.leftovers.push_back(handle);
      continue;
    }
    if (type == DPI::LINE) {
      Piece line;
      line.start = {data.value(DPI::STARTX).toDouble(), data.value(DPI::STARTY).toDouble()};
      line.end = {data.value(DPI::ENDX).toDouble(), data.value(DPI::ENDY).toDouble()};
      entity.kind = EntityKind::Line;
      entity.pieces = {line};
    } else if (type == DPI::ARC) {
      entity.kind = EntityKind::Arc;
      // For an arc, STARTX and STARTY hold the center, not the start point.
      entity.pieces = ArcPieces(data.value(DPI::STARTX).toDouble(), data.value(DPI::STARTY).toDouble(),
                                data.value(DPI::RADIUS).toDouble(), data.value(DPI::STARTANGLE).toDouble(),
                                data.value(DPI::ENDANGLE).toDouble(), data.value(DPI::REVERSED).toBool());
    } else if (type == DPI::POLYLINE) {
      QList<Plug_VertexData> vertices;
      handle->getPolylineData(&vertices);
      std::vector<std::pair<Vec, double>> list;
      for (const Plug_VertexData& v : vertices) list.push_back({{v.point.x(), v.point.y()}, v.bulge});
      entity.kind = EntityKind::Polyline;
      entity.closed = data.value(DPI::CLOSEPOLY).toInt() != 0;
      entity.pieces = PolylinePieces(list, entity.closed);
      // Too few vertices leave no stretch to load; the handle still goes to others so that it gets
      // deleted.
      if (entity.pieces.empty()) {
        model.others.push_back(handle);
        continue;
      }
    } else {
      model.others.push_back(handle);
      continue;
    }
    for (const Piece& p : entity.pieces) {
      for (const Vec& v : batch::Polyline(p, HUGE_VAL)) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
      }
    }
    model.entities.push_back(entity);
  }
  // With nothing measured the size keeps its initial value; the floor keeps it above zero when all
  // points coincide.
  if (minX <= maxX) model.size = std::max(std::hypot(maxX - minX, maxY - minY), 1e-9);
  return model;
}

// The error text must come in empty, because the result is read off it. A refused outline does not
// stop the others from loading, and when several are refused the text names the last one.
bool LoadIntoHost(Model* model, QString* error) {
  std::vector<batch::Path> paths;
  for (size_t i = 0; i < model->entities.size(); ++i) {
    const Entity& entity = model->entities[i];
    if (!entity.alive) continue;
    batch::Path path;
    path.closed = entity.closed;
    for (Piece piece : entity.pieces) {
      // The index counts model->entities, not paths: if entity 0 is no longer alive, entity 1
      // becomes path 0 but its pieces still say 1.
      piece.source = static_cast<int>(i);
      path.pieces.push_back(piece);
    }
    paths.push_back(path);
  }
  const batch::Chained chained = batch::ChainAndNest(paths);
  model->tolerance = chained.tolerance;
  for (const batch::OutlineReport& outline : chained.outlines) {
    // These outlines are passed over without an error text, unlike those the host refuses.
    if (outline.pieces.empty() || !outline.supported) continue;
    std::vector<FigureRecord> records;
    for (const Piece& piece : outline.pieces) records.push_back(Record(piece));
    // An outline the host refuses is left out of the run (a pick on it finds nothing).
    const SegmentId segment = sim::AddFigure(records, outline.closed);
    if (segment != -1) {
      MakeRoundedCorners(segment);
      continue;
    }
    *error = QString("an outline near (%1, %2) could not be loaded")
                 .arg(outline.pieces.front().start.x)
                 .arg(outline.pieces.front().start.y);
  }
  return error->isEmpty();
}

}  // namespace lckerf

/*
 * Compares the figures of the simulated host with the model's entities and rewrites the LibreCAD
 * entities that no longer match. HostOutlines turns the host's listings into pieces. WriteBack
 * then gives each piece an owning entity, first by equality with a piece the entity already has,
 * then by position. An entity with a piece that found no equal counts as changed: it is retired,
 * and the host pieces it owns are written again with its properties through Write. The new
 * entities join the model at the end, ready for the next step's comparison.
 */
#include "librecad/write_back.h"

#include <cmath>
#include <map>
#include <optional>

#include "batch/piece_geometry.h"
#include "document_interface.h"
#include "sim/state.h"

namespace lckerf {
namespace {

using batch::Piece;
using batch::PieceKind;
using batch::Vec;

// A chamfer is read as a line and a round corner as an arc. The line cases leave the piece's kind
// at its default. Records of other kinds give nothing, and HostOutlines passes over them.
std::optional<Piece> FromRecord(const FigureRecord& record) {
  Piece piece;
  switch (record.kind) {
    case kKindLine:
    case kKindChamfer:
      piece.start = {record.line.start.x, record.line.start.y};
      piece.end = {record.line.end.x, record.line.end.y};
      return piece;
    case kKindArc:
    case kKindRoundCorner:
      piece.kind = PieceKind::Arc;
      piece.center = {record.arc.center.x, record.arc.center.y};
      piece.start = {record.arc.start.x, record.arc.start.y};
      piece.end = {record.arc.end.x, record.arc.end.y};
      piece.radius = record.arc.radius;
      // Any direction other than clockwise counts as counter-clockwise.
      piece.ccw = record.arc.direction != kArcClockwise;
      return piece;
    default:
      return std::nullopt;
  }
}

bool Near(Vec a, Vec b, double eps) { return batch::Distance(a, b) <= eps; }

// The same curve, walked either way.
bool SamePiece(const Piece& a, const Piece& b, double eps) {
  if (a.kind != b.kind) return false;
  const bool forward = Near(a.start, b.start, eps) && Near(a.end, b.end, eps);
  const bool backward = Near(a.start, b.end, eps) && Near(a.end, b.start, eps);
  if (a.kind == PieceKind::Line) return forward || backward;
  if (!Near(a.center, b.center, eps) || std::abs(a.radius - b.radius) > eps) return false;
  // Walking an arc backward flips its sense: (1,0) to (0,1) counter-clockwise about the origin is
  // the same quarter as (0,1) to (1,0) clockwise. With equal ends but the wrong sense it would be
  // the other three quarters of the circle.
  return (forward && a.ccw == b.ccw) || (backward && a.ccw != b.ccw);
}

// Half the length along the piece, so for an arc the point lies on the curve and not on its chord.
Vec Middle(const Piece& p) { return batch::PointAt(p, batch::Length(p) / 2); }

// The piece lies on one of the entity's pieces.
bool Contains(const Entity& entity, const Piece& p, double eps) {
  for (const Piece& q : entity.pieces) {
    if (q.kind != p.kind) continue;
    if (q.kind == PieceKind::Arc && (!Near(q.center, p.center, eps) || std::abs(q.radius - p.radius) > eps)) continue;
    // The middle is tested as well as the ends, because an arc and the rest of its circle share
    // both ends. A line from (2,0) to (5,0) lies on one from (0,0) to (10,0).
    if (batch::PointPieceDistance(p.start, q) <= eps && batch::PointPieceDistance(p.end, q) <= eps &&
        batch::PointPieceDistance(Middle(p), q) <= eps)
      return true;
  }
  return false;
}

// Measured from the middle of the piece, since its ends may touch neighbouring entities and would
// not tell them apart. An entity without pieces gives HUGE_VAL and so is never the nearest.
double DistanceTo(const Entity& entity, const Piece& p) {
  double best = HUGE_VAL;
  for (const Piece& q : entity.pieces) best = std::min(best, batch::PointPieceDistance(Middle(p), q));
  return best;
}

void PutProperties(QHash<int, QVariant>* data, const Properties& p) {
  data->insert(DPI::LAYER, p.layer);
  data->insert(DPI::COLOR, p.color);
  data->insert(DPI::LTYPE, p.lineType);
  data->insert(DPI::LWIDTH, p.lineWidth);
}

// The entity for a line, an arc or a polyline run with the properties: a handle of this run's
// of the same kind is changed in place (no undo record: it came into the run's undo step when
// it was added), else a new entity is added.
Entity Write(Document_Interface* doc, EntityKind kind, const std::vector<Piece>& pieces, bool closed,
             const Properties& properties, Plug_Entity* reuse) {
  Entity entity;
  entity.kind = kind;
  entity.pieces = pieces;
  entity.closed = closed;
  entity.properties = properties;
  entity.madeThisRun = true;
  const enum DPI::ETYPE type = kind == EntityKind::Line ? DPI::LINE : kind == EntityKind::Arc ? DPI::ARC : DPI::POLYLINE;
  // The type is used only for a new entity, so a reused handle must already be of this kind.
  Plug_Entity* handle = reuse ? reuse : doc->newEntity(type);
  QHash<int, QVariant> data;
  PutProperties(&data, properties);
  // The list of pieces must not be empty.
  const Piece& first = pieces.front();
  if (kind == EntityKind::Line) {
    data.insert(DPI::STARTX, first.start.x);
    data.insert(DPI::STARTY, first.start.y);
    data.insert(DPI::ENDX, first.end.x);
    data.insert(DPI::ENDY, first.end.y);
  } else if (kind == EntityKind::Arc) {
    // LibreCAD's arcs run counter-clockwise from angle 1 to angle 2 (radians here).
    const Vec from = first.ccw ? first.start : first.end;
    // A clockwise arc has its ends swapped: from (0,1) to (1,0) about the origin it is stored with
    // start angle 0 and end angle pi/2.
    const Vec to = first.ccw ? first.end : first.start;
    data.insert(DPI::STARTX, first.center.x);
    data.insert(DPI::STARTY, first.center.y);
    data.insert(DPI::RADIUS, first.radius);
    data.insert(DPI::STARTANGLE, std::atan2(from.y - first.center.y, from.x - first.center.x));
    data.insert(DPI::ENDANGLE, std::atan2(to.y - first.center.y, to.x - first.center.x));
  } else {
    QList<Plug_VertexData> vertices;
    for (const Piece& p : pieces) {
      vertices.append(Plug_VertexData(QPointF(p.start.x, p.start.y), p.kind == PieceKind::Arc ? Bulge(p) : 0.0));
    }
    // Each vertex carries the bulge of the piece that leaves it. A closed polyline of four pieces
    // needs four vertices, as the last piece runs back to the first; an open one needs a fifth for
    // its end.
    if (!closed) vertices.append(Plug_VertexData(QPointF(pieces.back().end.x, pieces.back().end.y), 0.0));
    handle->updatePolylineData(&vertices);
    data.insert(DPI::CLOSEPOLY, closed ? 1 : 0);
  }
  handle->updateData(&data);
  if (!reuse) doc->addEntity(handle);
  entity.handle = handle;
  return entity;
}

}  // namespace

std::vector<HostOutline> HostOutlines() {
  std::vector<HostOutline> outlines;
  for (const sim::Segment& segment : sim::host().drawing.segments) {
    if (!segment.alive || segment.type != kSegmentFigure || segment.chain.empty()) continue;
    const auto listing = sim::Listing(segment);
    if (!listing) continue;
    HostOutline outline;
    outline.closed = segment.closed;
    for (const sim::ListingEntry& entry : *listing) {
      if (const auto piece = FromRecord(entry.record)) outline.pieces.push_back(*piece);
    }
    // An outline without usable pieces is dropped, so WriteBack can take an index modulo the
    // number of pieces.
    if (!outline.pieces.empty()) outlines.push_back(outline);
  }
  return outlines;
}

bool WriteBack(Document_Interface* doc, Model* model) {
  // The second term allows for rounding in large drawings: a size of 1000 adds 0.000001 to the
  // tolerance.
  const double eps = model->tolerance + 1e-9 * model->size;
  const std::vector<HostOutline> outlines = HostOutlines();
  // owner[o][i]: the entity index that host piece i of outline o belongs to, -1 for none yet.
  std::vector<std::vector<int>> owner(outlines.size());
  for (size_t o = 0; o < outlines.size(); ++o) owner[o].assign(outlines[o].pieces.size(), -1);

  std::vector<bool> changed(model->entities.size(), false);
  for (size_t e = 0; e < model->entities.size(); ++e) {
    Entity& entity = model->entities[e];
    if (!entity.alive) continue;
    for (const Piece& piece : entity.pieces) {
      bool found = false;
      for (size_t o = 0; o < outlines.size() && !found; ++o) {
        for (size_t i = 0; i < outlines[o].pieces.size() && !found; ++i) {
          // A host piece can be claimed only once. If two entities are identical lines and the
          // host holds just one such piece, the first keeps it and the second counts as changed.
          if (owner[o][i] == -1 && SamePiece(piece, outlines[o].pieces[i], eps)) {
            owner[o][i] = static_cast<int>(e);
            found = true;
          }
        }
      }
      if (!found) changed[e] = true;
    }
  }
  // A change shows in either direction: an entity's piece that the host lacks, or a host piece
  // that nobody owns. Without one the function returns before it touches the document.
  bool anyChange = false;
  for (bool c : changed) anyChange = anyChange || c;
  for (size_t o = 0; o < outlines.size(); ++o)
    for (int who : owner[o]) anyChange = anyChange || who == -1;
  if (!anyChange) return false;

  // New pieces: the changed entity they lie on, else the nearest changed one (the side a
  // relief replaces), else the nearest of all.
  for (size_t o = 0; o < outlines.size(); ++o) {
    for (size_t i = 0; i < outlines[o].pieces.size(); ++i) {
      if (owner[o][i] != -1) continue;
      const Piece& p = outlines[o].pieces[i];
      int best = -1;
      double bestDistance = HUGE_VAL;
      // A side from (0,0) to (10,0) trimmed to (0,0) to (8,0) has no equal in the host and is
      // marked changed; the shorter piece lies on it, so the first pass gives it back to that
      // side. A later pass runs only while no owner is found.
      for (int pass = 0; pass < 3 && best == -1; ++pass) {
        for (size_t e = 0; e < model->entities.size(); ++e) {
          const Entity& entity = model->entities[e];
          if (!entity.alive || (pass < 2 && !changed[e])) continue;
          if (pass == 0) {
            if (Contains(entity, p, eps)) {
              best = static_cast<int>(e);
              break;
            }
          } else if (const double d = DistanceTo(entity, p); d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(e);
          }
        }
      }
      owner[o][i] = best;
    }
  }

  // This run's own entities that are replaced can be reused in place, kind for kind.
  std::map<EntityKind, std::vector<Plug_Entity*>> reusable;
  // New entities wait here because owner holds indices into model->entities and the loops below
  // hold references into it; appending at once could move the elements.
  std::vector<Entity> added;
  for (size_t e = 0; e < model->entities.size(); ++e) {
    if (!changed[e]) continue;
    Entity& entity = model->entities[e];
    // Retired entities stay in the vector, marked as not alive, so that the indices of the others
    // do not shift.
    entity.alive = false;
    if (entity.madeThisRun) {
      reusable[entity.kind].push_back(entity.handle);
    } else {
      doc->removeEntity(entity.handle);
    }
  }
  // A null result makes Write create a new entity.
  auto take = [&](EntityKind kind) -> Plug_Entity* {
    auto& list = reusable[kind];
    if (list.empty()) return nullptr;
    Plug_Entity* handle = list.back();
    list.pop_back();
    return handle;
  };
  for (size_t e = 0; e < model->entities.size(); ++e) {
    if (!changed[e]) continue;
    const Entity& entity = model->entities[e];
    for (size_t o = 0; o < outlines.size(); ++o) {
      const std::vector<Piece>& pieces = outlines[o].pieces;
      const size_t n = pieces.size();
      // The index wraps, so a run can be followed past the last piece of a closed outline.
      const auto mine = [&](size_t i) { return owner[o][i % n] == static_cast<int>(e); };
      if (entity.kind != EntityKind::Polyline) {
        for (size_t i = 0; i < n; ++i) {
          if (!mine(i)) continue;
          // The kind comes from the piece, not from the entity: a loose line whose corner became
          // round can leave an arc as well as a line.
          const EntityKind kind = pieces[i].kind == PieceKind::Arc ? EntityKind::Arc : EntityKind::Line;
          added.push_back(Write(doc, kind, {pieces[i]}, false, entity.properties, take(kind)));
        }
        continue;
      }
      // A polyline: each run of consecutive pieces that are its own, around a closed outline.
      size_t count = 0;
      for (size_t i = 0; i < n; ++i) count += mine(i) ? 1 : 0;
      if (count == 0) continue;
      if (count == n) {
        added.push_back(Write(doc, EntityKind::Polyline, pieces, outlines[o].closed, entity.properties,
                              take(EntityKind::Polyline)));
        continue;
      }
      size_t begin = 0;  // a piece that starts a run: its own, after one that is not
      while (!(mine(begin) && (!outlines[o].closed ? (begin == 0 || !mine(begin - 1)) : !mine(begin + n - 1)))) ++begin;
      std::vector<Piece> run;
      const size_t span = outlines[o].closed ? n : n - begin;
      // The extra turn at k == span writes a run that reaches the end. In an open outline it must
      // not ask mine, whose index would wrap to the first piece.
      for (size_t k = 0; k <= span; ++k) {
        const size_t i = begin + k;
        const bool inside = k < span && mine(i);
        if (inside) run.push_back(pieces[i % n]);
        if (!inside && !run.empty()) {
          added.push_back(Write(doc, EntityKind::Polyline, run, false, entity.properties, take(EntityKind::Polyline)));
          run.clear();
        }
      }
    }
  }
  // What is left of this run's own entities goes the way of any removal.
  for (auto& [kind, list] : reusable)
    for (Plug_Entity* handle : list) doc->removeEntity(handle);
  for (Entity& entity : added) model->entities.push_back(entity);
  doc->updateView();
  return true;
}

}  // namespace lckerf

// The LibreCAD drawing as the plug-in works on it: the document's lines, arcs and polylines
// with their properties, chained into outlines and loaded into the simulated host, which is the
// command's working drawing for one run.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

#include "batch/records.h"

class Document_Interface;
class Plug_Entity;

namespace lckerf {

// What an entity draws with: kept on every entity that replaces it.
struct Properties {
  QString layer;
  int color = -1;  // -1 by layer, -2 by block, else 24-bit RGB
  QString lineType;
  QString lineWidth;
};

enum class EntityKind { Line, Arc, Polyline };

struct Entity {
  Plug_Entity* handle = nullptr;
  EntityKind kind = EntityKind::Line;
  Properties properties;
  std::vector<batch::Piece> pieces;  // in the entity's own order
  bool closed = false;               // polylines
  bool madeThisRun = false;          // added by this run: changed in place, not through undo
  bool alive = true;
};

struct Model {
  std::vector<Entity> entities;
  double size = 1;       // diagonal of the extents of what was read
  double tolerance = 0;  // the chaining tolerance
  std::vector<Plug_Entity*> others;     // entities of other kinds, read only to be released
  std::vector<Plug_Entity*> leftovers;  // on the temporary layer: an undone run's dimensions
};

// Reads the document's entities (those shown; hidden layers and other kinds are left alone).
Model ReadDocument(Document_Interface* doc);

// Replaces the simulated host's drawing with the model's outlines, chained by the batch
// engine; open chains are loaded too, so that a pick on one gets the command's own message.
// False with a message when an outline cannot be loaded.
bool LoadIntoHost(Model* model, QString* error);

// The pieces of one entity as the host lists them: LibreCAD's arcs run counter-clockwise
// unless reversed; a polyline's segments follow its vertices, bulges made arcs.
std::vector<batch::Piece> ArcPieces(double cx, double cy, double r, double a1, double a2, bool reversed);
std::vector<batch::Piece> PolylinePieces(const std::vector<std::pair<batch::Vec, double>>& vertices, bool closed);

// Bulge of an arc piece (tangent of a quarter of its signed sweep).
double Bulge(const batch::Piece& arc);

}  // namespace lckerf

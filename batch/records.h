// The batch engine's plain records: the drawing's curves in, options, and the report out. They
// hold no host or plug-in types, so that any front end (Python, a browser page) can fill them.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace batch {

struct Vec {
  double x = 0.0;
  double y = 0.0;
};

// Opaque pieces stand for curves the reliefs cannot work from (splines, ellipses): the front
// end hands them in as their polyline so that chaining, nesting and clearance still see them.
enum class PieceKind { Line, Arc, Opaque };

struct Piece {
  PieceKind kind = PieceKind::Line;
  Vec start;
  Vec end;
  Vec center;         // arcs
  double radius = 0;  // arcs
  bool ccw = true;    // arcs: counter-clockwise from start to end
  std::vector<Vec> points;  // opaque pieces: the polyline from start to end
  int source = -1;    // index of the input path the piece comes from (relief pieces: the side they replace)
  bool relief = false;  // made by a relief builder
};

// One entity of the drawing in its own order: a LINE or ARC is one piece, an LWPOLYLINE its
// segments, a CIRCLE two half arcs.
struct Path {
  std::vector<Piece> pieces;
  bool closed = false;
};

enum class Pattern { Arc, Corner, Square };
enum class Along { Longer, Shorter };

struct Options {
  double toolDiameter = 0;
  Pattern pattern = Pattern::Corner;
  double minAngle = 0;    // degrees of the free region at the corner, inclusive window
  double maxAngle = 120;
  double endRadius = 0;   // C, the rounding at the relief's far end
  Along along = Along::Longer;
  double minWeb = -1;     // the least material a relief leaves to another outline; negative: D / 10
  // One of `parts` shares of the corners, for one process each: groups of outlines whose corners
  // lie too far apart to see each other's reliefs, dealt out the same way in every process.
  int part = 0;
  int parts = 1;
  // Told after each corner tried: corners done, corners in all (for a progress bar).
  std::function<void(int done, int total)> progress;
};

struct CornerReport {
  int outline = -1;
  Vec point;
  double angle = 0;  // degrees of the free region
  bool relieved = false;
  std::string reasonCode;  // short, for the summary line: "no room", "side too short", ...
  std::string reason;      // for people
  double A = 0;
  double B = 0;
  double C = 0;
};

struct OutlineReport {
  std::vector<Piece> pieces;      // as relieved, in chain order; source = input path
  std::vector<int> paths;         // input paths in chain order
  std::vector<bool> reversed;     // per entry of paths: walked against its own direction
  bool closed = false;
  bool hole = false;              // the region it encloses is free (odd nesting depth)
  int depth = 0;
  int parent = -1;                // the closest outline enclosing it
  bool supported = true;          // false when it holds an opaque piece
  bool changed = false;
  int copyOf = -1;                // drawn again over that outline: handled as one with it
  std::string issueCode;          // left alone, and why: "self-crossing", "crosses-outline"
  std::string issue;
  bool narrow = false;            // its free region holds the tool nowhere
  int part = -1;                  // the share of the corners it belongs to (-1: it has none to relieve)
};

// An input path lying along another: a copy of it (dropped) or an overlap (trimmed to the part
// the other leaves).
struct OverlapReport {
  int path = -1;
  int over = -1;
  bool dropped = false;
};

struct Report {
  std::vector<OutlineReport> outlines;
  std::vector<CornerReport> corners;
  int parts = 0;
  int holes = 0;
  int openChains = 0;
  double chainTolerance = 0;  // the largest that any neighbourhood of ends was chained with
  std::vector<OverlapReport> overlaps;
};

}  // namespace batch

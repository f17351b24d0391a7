// After each step of the command, what changed in the simulated host written back to the
// LibreCAD entities: pieces still in the host keep their entity; an entity that lost a piece
// is replaced, its new pieces taking its properties (a loose LINE/ARC stays loose, a polyline
// stays a polyline); pieces of a relief take the properties of the side they replace.
#pragma once

#include "librecad/drawing_model.h"

namespace lckerf {

// The pieces of the host's figures now, per segment in chain order, with whether it is closed.
struct HostOutline {
  std::vector<batch::Piece> pieces;
  bool closed = false;
};
std::vector<HostOutline> HostOutlines();

// Brings the document in line with the host; returns whether anything changed.
bool WriteBack(Document_Interface* doc, Model* model);

}  // namespace lckerf

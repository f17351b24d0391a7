// The marking of a relief kept in the LibreCAD drawing. LibreCAD keeps no extended data
// through save and load, and every run of the command rebuilds its working drawing with new
// element ids, so a relief's marking is kept as the name of an empty layer of its own,
//   "kerfline-relief S x,y x,y cx,y"            (the middle points of the relief's elements,
//                                                c before the rounded end corner), or
//   "kerfline-relief U x,y A sx,sy ex,ey"       (the tilted line's middle point, its angle, and
//                                                the ends of the line it replaced),
// which the next run turns back into the outline's marking attributes.
#pragma once

#include <QSet>
#include <QString>

class Document_Interface;

namespace lckerf {

// The marks of the drawing put on the host's outlines they name; returns the names used.
QSet<QString> RestoreMarks(Document_Interface* doc, double tolerance);

// The drawing's mark layers brought in line with the host's markings: a new marking gets its
// layer, and a layer this run knows of (restored or made) whose marking is gone is deleted.
void SyncMarks(Document_Interface* doc, QSet<QString>* known);

// True for a mark layer's name.
bool IsMarkName(const QString& layer);

}  // namespace lckerf

// The run's temporary dimensions (A, B, C or the "NONE" leader) drawn as LibreCAD entities on
// a temporary layer: their lines and their values, the one being changed in another colour.
// LibreCAD's plug-in interface makes no dimension entities, and picks go to the host's own hit
// test, so plain lines and texts show them. Between steps the entities are changed in place;
// they go when the run ends. The layer stays: LibreCAD's undo of a run brings the run's
// removed entities back (its undo step flips every entity the run touched, the temporary ones
// too), and the next run clears what it finds on that layer.
#pragma once

#include <QString>

#include "host/orv_types.h"
#include <cstddef>
#include <vector>

class Document_Interface;
class Plug_Entity;

namespace lckerf {

class TemporaryDimensions {
 public:
  TemporaryDimensions(Document_Interface* doc, double drawingSize) : doc_(doc), size_(drawingSize) {}
  // Shows the host's live annotations.
  void Show();
  // Removes every entity.
  void Clear();

 private:
  Plug_Entity* AddText(const QString& content, Point2 at);
  Plug_Entity* Take(std::vector<Plug_Entity*>& pool, std::size_t& used, int type);
  Document_Interface* doc_;
  double size_;
  std::vector<Plug_Entity*> lines_;
  struct Text {
    Plug_Entity* handle;
    QString content;
    double x, y;
  };
  // Texts come through addText (a new text entity of the interface lacks its width and angle),
  // so they are replaced, not changed in place.
  std::vector<Text> texts_;
  bool layerMade_ = false;
};

extern const char* const kTemporaryLayer;

}  // namespace lckerf

/*
 * Draws the host's live annotations as plain lines and texts, and brings them up to date by going
 * through them all again. Show fills two pools from the front: lines are changed in place through
 * Take, while a text is kept when its content and place still match and is otherwise made anew
 * through AddText. Whatever the pass did not use is removed at its end, so the pools then hold
 * just what is drawn. Clear empties both.
 */
#include "librecad/temporary_dimensions.h"

#include <QHash>
#include <QVariant>
#include <cstdio>

#include "document_interface.h"
#include "sim/state.h"

namespace lckerf {

const char* const kTemporaryLayer = "kerfline-temporary";

namespace {

constexpr int kColour = 0x00b4d8;       // the dimensions
constexpr int kBlinkColour = 0xff4fd8;  // the one whose value is being typed

// Four significant digits are kept: a length of 12.3456 shows as 12.35, a radius of 3 as R3. A
// leader has no value and shows its own text.
QString ValueText(const sim::Element& e) {
  if (e.kind == kKindLeader) return QString::fromStdU16String(e.leaderText);
  char text[40];
  std::snprintf(text, sizeof text, "%s%.4g", e.kind == kKindRadiusDim ? "R" : "", sim::AnnotationValue(e));
  return QString::fromUtf8(text);
}

}  // namespace

// The type counts only when the pool has to grow, so a pool must hold a single type. A new entity
// is not yet in the document; the caller adds it.
Plug_Entity* TemporaryDimensions::Take(std::vector<Plug_Entity*>& pool, size_t& used, int type) {
  if (used < pool.size()) return pool[used++];
  Plug_Entity* e = doc_->newEntity(static_cast<enum DPI::ETYPE>(type));
  pool.push_back(e);
  ++used;
  return e;
}

// A text on the temporary layer (in its colour); its handle is the document's last text.
Plug_Entity* TemporaryDimensions::AddText(const QString& content, Point2 at) {
  const QString current = doc_->getCurrentLayer();
  doc_->setLayer(kTemporaryLayer);
  QPointF start(at.x, at.y);
  doc_->addText(content, "standard", &start, 0.025 * size_, 0.0, DPI::HAlignCenter, DPI::VAlignBottom);
  doc_->setLayer(current);
  QList<Plug_Entity*> all;
  // The new text is looked up by layer and content. An equal text may already stand there, so the
  // last match wins, and each handle that is not returned is deleted here.
  doc_->getAllEntities(&all, true);
  Plug_Entity* found = nullptr;
  for (Plug_Entity* e : all) {
    QHash<int, QVariant> data;
    e->getData(&data);
    if (data.value(DPI::ETYPE).toInt() == DPI::TEXT && data.value(DPI::LAYER).toString() == kTemporaryLayer &&
        data.value(DPI::TEXTCONTENT).toString() == content) {
      delete found;
      found = e;
    } else {
      delete e;
    }
  }
  return found;
}

void TemporaryDimensions::Show() {
  if (!layerMade_) {
    const QString current = doc_->getCurrentLayer();
    doc_->setLayer(kTemporaryLayer);
    doc_->setCurrentLayerProperties(kColour, DPI::WidthDefault, DPI::SolidLine);
    doc_->setLayer(current);
    layerMade_ = true;
  }
  size_t usedLines = 0, usedTexts = 0;
  const sim::Driver& driver = sim::host().driver;
  for (const sim::Element& e : sim::host().drawing.elements) {
    if (!e.alive || !sim::IsAnnotationKind(e.kind)) continue;
    const int colour = driver.blinking && driver.blink.elementId == e.id ? kBlinkColour : kColour;
    const std::vector<sim::Stroke> strokes = sim::AnnotationStrokes(e);
    for (const sim::Stroke& s : strokes) {
      // Growth of the pool is the sign that Take made a new entity, which must still be added once
      // its data is set.
      const size_t before = lines_.size();
      Plug_Entity* line = Take(lines_, usedLines, DPI::LINE);
      QHash<int, QVariant> data{{DPI::LAYER, kTemporaryLayer}, {DPI::COLOR, colour},
                                {DPI::STARTX, s.from.x},      {DPI::STARTY, s.from.y},
                                {DPI::ENDX, s.to.x},          {DPI::ENDY, s.to.y}};
      line->updateData(&data);
      if (lines_.size() > before) doc_->addEntity(line);
    }
    if (strokes.empty()) continue;
    // The value beside the dimension line, the radius's text point or the leader's text.
    const sim::Stroke& s = strokes.front();
    // A length from (0,0) to (10,0) gets its text at (5,0); the other kinds get it at the end of
    // their first stroke.
    const Point2 at = e.kind == kKindLengthDim ? Point2{(s.from.x + s.to.x) / 2, (s.from.y + s.to.y) / 2} : s.to;
    const QString content = ValueText(e);
    if (usedTexts < texts_.size()) {
      const Text& t = texts_[usedTexts];
      if (t.content == content && t.x == at.x && t.y == at.y) {
        ++usedTexts;
        continue;
      }
      // The entity leaves the document before its handle is deleted, because the removal needs the
      // handle. The slot is filled again below.
      doc_->removeEntity(t.handle);
      delete t.handle;
    } else {
      texts_.push_back({});
    }
    texts_[usedTexts++] = {AddText(content, at), content, at.x, at.y};
  }
  // Fewer annotations than before: the rest go.
  for (size_t i = usedLines; i < lines_.size(); ++i) doc_->removeEntity(lines_[i]);
  for (size_t i = usedTexts; i < texts_.size(); ++i) {
    doc_->removeEntity(texts_[i].handle);
    delete texts_[i].handle;
  }
  lines_.resize(usedLines);
  texts_.resize(usedTexts);
}

// layerMade_ stays set, so a later Show does not set the layer's properties again.
void TemporaryDimensions::Clear() {
  for (Plug_Entity* e : lines_) doc_->removeEntity(e);
  for (const Text& t : texts_) {
    doc_->removeEntity(t.handle);
    delete t.handle;
  }
  lines_.clear();
  texts_.clear();
}

}  // namespace lckerf

#include "librecad/command_run.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTextEdit>
#include <QTimer>
#include <cmath>

#include "command/command.h"
#include "document_interface.h"
#include "librecad/drawing_model.h"
#include "librecad/relief_marks.h"
#include "librecad/temporary_dimensions.h"
#include "librecad/write_back.h"
#include "platform/dialog_headless.h"
#include "platform/dialog_qt.h"
#include "platform/dialog_toolkit.h"
#include "sim/sim.h"
#include "tools/runner/runner.h"

namespace lckerf {
namespace {

std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// The command line's history, where LibreCAD shows a command's messages.
void ShowInHistory(QWidget* mainWindow, const QString& text) {
  if (!mainWindow) return;
  if (QTextEdit* history = mainWindow->findChild<QTextEdit*>("teHistory")) history->append(text);
}

bool TakesPick(int mask) { return (mask & (kMaskComparedPick | kMaskFilteredPick)) != 0; }

// A typed text LibreCAD reads as a point: "x,y", "@x,y", "r<a".
bool IsCoordinate(const QString& text) { return text.contains(',') || text.contains('<'); }

// Enter in the command line while the step takes a typed text: the text is the key-in, and the
// point request is ended so that the run hands it on.
class KeyinFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    RunInput& input = Input();
    if (!input.waiting || (input.mask & kMaskKeyin) == 0) return false;
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (!line) return false;
    const QString text = line->text();
    if (IsCoordinate(text) && (TakesPick(input.mask) || (input.mask & kMaskBarePoint))) return false;
    input.hasKeyin = true;
    input.keyin = text;
    line->clear();
    ClickRightButton(GraphicView(input.mainWindow));
    return true;
  }
};

std::string Resource(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Free snap while the command runs: LibreCAD would move a click near a corner onto the vertex
// (or the grid), and the pick must be the point clicked. The user's snap comes back after.
class FreeSnap {
 public:
  explicit FreeSnap(QWidget* mainWindow) {
    if (!mainWindow) return;
    for (const char* name : {"SnapFree", "SnapGrid", "SnapEnd", "SnapEntity", "SnapCenter", "SnapMiddle", "SnapDistance",
                             "SnapIntersection"}) {
      QAction* action = mainWindow->findChild<QAction*>(name);
      if (!action || !action->isCheckable()) continue;
      const bool wanted = qstrcmp(name, "SnapFree") == 0;
      if (action->isChecked() != wanted) {
        action->trigger();
        toggled_.push_back(action);
      }
    }
  }
  ~FreeSnap() {
    for (QAction* action : toggled_) action->trigger();
  }
  FreeSnap(const FreeSnap&) = delete;
  FreeSnap& operator=(const FreeSnap&) = delete;

 private:
  std::vector<QAction*> toggled_;
};

// The view's scale, for the pick's aperture of a few screen pixels: the plug-in interface does
// not tell it, so it is read off what LibreCAD shows for the mouse. For each move over the view
// (free snap on, so the shown point is the cursor's) the coordinate widget's absolute point is
// paired with the pixel; two pairs far enough apart give drawing units per pixel.
class ViewScale : public QObject {
 public:
  ViewScale(QWidget* view, QWidget* mainWindow) : view_(view) {
    if (mainWindow) label_ = mainWindow->findChild<QLabel*>("lCoord1");
    if (view_ && label_) view_->installEventFilter(this);
  }
  ~ViewScale() override {
    if (view_ && label_) view_->removeEventFilter(this);
  }
  double UnitsPerPixel() const { return unitsPerPixel_; }
  // Whether the point request just answered was a click in the view (not a typed point).
  bool Clicked() const { return clicked_; }
  void StartRequest() { clicked_ = false; }

 private:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) clicked_ = true;
    if (event->type() == QEvent::MouseMove) {
      const QPoint pixel = static_cast<QMouseEvent*>(event)->pos();
      // Read once LibreCAD has shown the point for this move.
      QTimer::singleShot(0, this, [this, pixel] { Pair(pixel); });
    }
    return false;
  }

  void Pair(QPoint pixel) {
    const QStringList xy = label_->text().split(',');
    bool okX = false, okY = false;
    if (xy.size() != 2) return;
    const QPointF point(xy[0].trimmed().toDouble(&okX), xy[1].trimmed().toDouble(&okY));
    if (!okX || !okY) return;
    if (hasLast_) {
      const double pixels = std::hypot(pixel.x() - lastPixel_.x(), pixel.y() - lastPixel_.y());
      const double units = std::hypot(point.x() - lastPoint_.x(), point.y() - lastPoint_.y());
      if (pixels >= 40 && units > 0) unitsPerPixel_ = units / pixels;
      if (pixels < 40) return;  // keep the older pair: the longer the base, the better
    }
    hasLast_ = true;
    lastPixel_ = pixel;
    lastPoint_ = point;
  }

  QWidget* view_ = nullptr;
  QLabel* label_ = nullptr;
  bool hasLast_ = false;
  QPoint lastPixel_;
  QPointF lastPoint_;
  double unitsPerPixel_ = 0;
  bool clicked_ = false;
};

// The aperture of a person's click, in screen pixels.
constexpr double kAperturePixels = 6;

void Deliver(QPointF point) {
  const int mask = sim::host().driver.mask;
  const Point2 p{point.x(), point.y()};
  if (TakesPick(mask)) {
    sim::Pick(p);
  } else if (mask & kMaskBarePoint) {
    sim::BarePoint(p);
  } else {
    sim::Pick(p);  // the host notes that the step does not take it
  }
}

}  // namespace

RunInput& Input() {
  static RunInput input;
  return input;
}

void SetTranscriptSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

QWidget* GraphicView(QWidget* mainWindow) {
  if (!mainWindow) return nullptr;
  // With several drawings open, the view of the current one: the one a plug-in's run works in.
  if (auto* area = mainWindow->findChild<QMdiArea*>()) {
    if (QMdiSubWindow* current = area->currentSubWindow()) {
      for (QWidget* w : current->findChildren<QWidget*>())
        if (qstrcmp(w->metaObject()->className(), "QG_GraphicView") == 0) return w;
    }
  }
  for (QWidget* w : mainWindow->findChildren<QWidget*>()) {
    if (qstrcmp(w->metaObject()->className(), "QG_GraphicView") == 0 && w->isVisible()) return w;
  }
  return nullptr;
}

void ClickRightButton(QWidget* view) {
  if (!view) return;
  const QPoint centre(view->width() / 2, view->height() / 2);
  QMouseEvent* release =
      new QMouseEvent(QEvent::MouseButtonRelease, centre, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::postEvent(view, release);
}

void RunCommand(Document_Interface* doc, QWidget* mainWindow) {
  RunInput& input = Input();
  if (input.running) return;  // one run at a time
  const int requests = input.requests;  // counted across runs, for whoever waits on them
  input = RunInput{};
  input.requests = requests;
  input.running = true;
  input.mainWindow = mainWindow;

  Model model = ReadDocument(doc);
  for (Plug_Entity* leftover : model.leftovers) doc->removeEntity(leftover);
  const double aperture = sim::host().driver.aperture;
  sim::Reset();
  sim::SetAperture(aperture);
  QString prompt;
  sim::host().listener = [&](const sim::TranscriptEntry& entry) {
    const std::string line = runner::TranscriptLine(entry);
    if (Sink()) Sink()(line);
    const QString text = QString::fromStdString(entry.text);
    switch (entry.kind) {
      case sim::TranscriptKind::Prompt:
        prompt = text;
        ShowInHistory(mainWindow, text);
        break;
      case sim::TranscriptKind::Error:
      case sim::TranscriptKind::Message:
        ShowInHistory(mainWindow, text);
        break;
      case sim::TranscriptKind::Box:
        QMessageBox::information(mainWindow, "Kerfline", text);
        break;
      case sim::TranscriptKind::Host:
        // The host's own notes (a pick that hit nothing, a step that does not take an event).
        // (The blinking of the picked dimension shows in its colour.)
        if (!entry.text.starts_with("dialog:") && entry.text.find("blink") == std::string::npos)
          ShowInHistory(mainWindow, text);
        break;
      case sim::TranscriptKind::Event:
        break;
    }
  };
  // The pattern dialog in Qt widgets, its notes in the transcript beside the host's.
  platform::SetQtDialogResources(Resource(":/kerfline/dialog/kerfline.rc"), Resource(":/kerfline/dialog/resource_ids.h"),
                                 ":/kerfline/dialog");
  platform::SetQtDialogParent(mainWindow);
  platform::SetDialogBackend(&platform::QtDialogBackend());
  platform::SetDialogObserver([](const std::string& line) { sim::AddTranscript(sim::TranscriptKind::Host, line); });
  sim::LoadPlugin(&Startup);
  QString error;
  if (!LoadIntoHost(&model, &error)) ShowInHistory(mainWindow, "Kerfline: " + error);
  QSet<QString> marks = RestoreMarks(doc, model.tolerance + 1e-7 * model.size);

  QLineEdit* commandLine = mainWindow ? mainWindow->findChild<QLineEdit*>("leCommand") : nullptr;
  KeyinFilter filter;
  if (commandLine) commandLine->installEventFilter(&filter);

  TemporaryDimensions dimensions(doc, model.size);
  const FreeSnap freeSnap(mainWindow);
  ViewScale scale(GraphicView(mainWindow), mainWindow);
  sim::StartCommand();
  int ends = 0;
  while (sim::IsRunning()) {
    WriteBack(doc, &model);
    SyncMarks(doc, &marks);
    dimensions.Show();
    doc->updateView();
    input.mask = sim::host().driver.mask;
    input.hasKeyin = false;
    input.waiting = true;
    ++input.requests;
    scale.StartRequest();
    QPointF point;
    const bool got = doc->getPoint(&point, prompt);
    input.waiting = false;
    if (got) {
      // A click of the mouse: the aperture follows the zoom. A typed point keeps the aperture.
      if (scale.Clicked() && scale.UnitsPerPixel() > 0) sim::SetAperture(kAperturePixels * scale.UnitsPerPixel());
      Deliver(point);
    } else if (input.hasKeyin) {
      ShowInHistory(mainWindow, input.keyin);
      const std::u16string typed = input.keyin.toStdU16String();
      sim::KeyIn(typed);
    } else {
      sim::EndButton();
      // A view that no longer asks for points (its window closed) ends the run.
      if (++ends > 8) break;
      continue;
    }
    ends = 0;
  }
  if (sim::IsRunning()) sim::EndButton();
  WriteBack(doc, &model);
  SyncMarks(doc, &marks);
  dimensions.Clear();
  doc->updateView();
  if (commandLine) commandLine->removeEventFilter(&filter);
  sim::host().listener = nullptr;
  // Handles of the document's own entities are wrappers only; those of entities this run
  // added own their entity, which the document now holds, so they stay.
  for (Plug_Entity* handle : model.others) delete handle;
  for (Plug_Entity* handle : model.leftovers) delete handle;
  for (const Entity& entity : model.entities)
    if (!entity.madeThisRun) delete entity.handle;
  input.running = false;
  input.waiting = false;
}

}  // namespace lckerf

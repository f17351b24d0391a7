#include "librecad/session_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <optional>

#include "batch/piece_geometry.h"
#include "librecad/command_run.h"
#include "librecad/write_back.h"
#include "platform/dialog_headless.h"
#include "platform/dialog_qt.h"
#include "platform/registry.h"
#include "settings/settings_store.h"
#include "sim/state.h"
#include "text/text.h"
#include "tools/runner/runner.h"

namespace lckerf {
namespace {

void Say(const std::string& line) {
  std::fprintf(stdout, "%s\n", line.c_str());
  std::fflush(stdout);
}

[[noreturn]] void Fail(const std::string& message) {
  std::fprintf(stderr, "librecad-session: %s\n", message.c_str());
  std::fflush(stderr);
  std::_Exit(2);
}

QMainWindow* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(w); main && main->isVisible()) return main;
  }
  return nullptr;
}

// An entry of the menu bar's menus, at any depth (a plug-in's entries belong to the plug-in).
QAction* MenuAction(const QList<QAction*>& actions, const QString& text) {
  for (QAction* action : actions) {
    if (QMenu* menu = action->menu()) {
      if (QAction* found = MenuAction(menu->actions(), text)) return found;
    } else if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

// The shortest text that reads back as the same double.
QString Number(double v) {
  for (int digits = 15; digits < 17; ++digits) {
    const QString text = QString::number(v, 'g', digits);
    if (text.toDouble() == v) return text;
  }
  return QString::number(v, 'g', 17);
}

// A point on the n-th live annotation (creation order) that is as far from the outlines as its
// strokes allow, so that a pick there hits the annotation.
std::optional<Point2> AnnotationPoint(int nth) {
  int seen = 0;
  const std::vector<HostOutline> outlines = HostOutlines();
  for (const sim::Element& e : sim::host().drawing.elements) {
    if (!e.alive || !sim::IsAnnotationKind(e.kind) || ++seen != nth) continue;
    std::optional<Point2> best;
    double bestDistance = -1;
    for (const sim::Stroke& s : sim::AnnotationStrokes(e)) {
      for (double t : {0.25, 0.5, 0.75}) {
        const batch::Vec q{s.from.x + t * (s.to.x - s.from.x), s.from.y + t * (s.to.y - s.from.y)};
        double d = HUGE_VAL;
        for (const HostOutline& o : outlines)
          for (const batch::Piece& p : o.pieces) d = std::min(d, batch::PointPieceDistance(q, p));
        if (d > bestDistance) bestDistance = d, best = Point2{q.x, q.y};
      }
    }
    return best;
  }
  return std::nullopt;
}

// A drawing the script goes on with after the one open: opened through File > Open when the
// script's next `drawing` line comes, saved as `save` when that drawing is done.
struct NextDrawing {
  QString drawing;
  QString save;
};

// The picture of the n-th drawing (from 1): NAME.png for the first, NAME-2.png for the second.
QString NthPicture(const QString& first, size_t nth) {
  if (first.isEmpty() || nth == 1) return first;
  QString file = first;
  file.replace(QRegularExpression("\\.png$"), "");
  return file + "-" + QString::number(nth) + ".png";
}

class Session : public QObject {
 public:
  Session(QObject* parent, std::vector<runner::ScriptStep> steps, QString save, QString screenshot,
          std::deque<NextDrawing> next)
      : QObject(parent), steps_(std::move(steps)), save_(std::move(save)), firstPicture_(std::move(screenshot)),
        screenshot_(firstPicture_), laterDrawings_(std::move(next)) {
    SetTranscriptSink(Say);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { Tick(); });
    timer->start(40);
  }

 private:
  enum class Stage { Document, Steps, Saving, Opening, Done };

  void Tick() {
    if (busy_) return;
    busy_ = true;
    Step();
    busy_ = false;
  }

  void Step() {
    QMainWindow* main = MainWindow();
    if (!main) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      Modal(modal);
      return;
    }
    switch (stage_) {
      case Stage::Document:
        // The whole drawing in view, as for a picture, once the window has settled.
        if (!GraphicView(main) || ++documentTicks_ < 10) return;
        if (documentTicks_ == 10) {
          if (QAction* zoom = main->findChild<QAction*>("ZoomAuto")) zoom->trigger();
          return;
        }
        if (documentTicks_ > 13) stage_ = Stage::Steps;
        return;
      case Stage::Steps:
        if (waitStart_) {
          if (!Input().running || !Input().waiting) return;
          waitStart_ = false;
        }
        if (Input().running && (!Input().waiting || Input().requests <= sentAt_)) return;
        if (next_ == steps_.size()) {
          if (Input().running) {
            // The script leaves the command running: its picture is taken as it stands, with the
            // temporary dimensions, and the end button ends the run.
            if (!screenshot_.isEmpty() && !shotTaken_) {
              if (!main->grab().save(screenshot_)) Fail("cannot write " + screenshot_.toStdString());
              shotTaken_ = true;
            }
            sentAt_ = Input().requests;
            ClickRightButton(GraphicView(main));
            return;
          }
          if (undo_) {
            // The operator's Edit > Undo once the script is done, before the save.
            undo_ = false;
            QAction* undo = main->findChild<QAction*>("EditUndo");
            if (!undo) Fail("LibreCAD has no Undo action");
            Say("note: undo");
            undo->trigger();
            return;
          }
          StartSaving(main);
          return;
        }
        Play(main, steps_[next_++]);
        return;
      case Stage::Saving:
        if (!QFile::exists(save_)) {
          if (++savingTicks_ > 250) Fail("LibreCAD did not save " + save_.toStdString());
          return;
        }
        if (!screenshot_.isEmpty() && !shotTaken_ && zoomTicks_ < 3) {
          // The whole drawing in view for the picture; the view takes a few events to follow.
          if (zoomTicks_++ == 0)
            if (QAction* zoom = main->findChild<QAction*>("ZoomAuto")) zoom->trigger();
          return;
        }
        if (!screenshot_.isEmpty() && !shotTaken_ && !main->grab().save(screenshot_)) Fail("cannot write " + screenshot_.toStdString());
        Say("saved: " + save_.toStdString());
        if (opening_) {
          StartOpening(main);
          return;
        }
        stage_ = Stage::Done;
        QTimer::singleShot(200, qApp, &QCoreApplication::quit);
        return;
      case Stage::Opening:
        // LibreCAD reads the file inside File > Open; its window is the current one after.
        if (GraphicView(main) == viewBefore_ || !GraphicView(main)) {
          if (++openingTicks_ > 250) Fail("LibreCAD did not open " + openingFile_.toStdString());
          return;
        }
        stage_ = Stage::Document;
        return;
      case Stage::Done:
        return;
    }
  }

  // File > Save As of the current drawing as save_.
  void StartSaving(QMainWindow* main) {
    stage_ = Stage::Saving;
    savingTicks_ = 0;
    answered_ = nullptr;
    QFile::remove(save_);
    if (QAction* saveAs = main->findChild<QAction*>("FileSaveAs")) {
      QTimer::singleShot(0, saveAs, &QAction::trigger);
    } else {
      Fail("LibreCAD has no Save As action");
    }
  }

  // File > Open of the script's next drawing, which is saved as its own file when it is done.
  void StartOpening(QMainWindow* main) {
    const NextDrawing next = laterDrawings_.front();
    laterDrawings_.pop_front();
    opening_ = false;
    openingFile_ = next.drawing;
    save_ = next.save;
    screenshot_ = NthPicture(firstPicture_, drawingLines_);
    shotTaken_ = false;
    zoomTicks_ = 0;
    documentTicks_ = 0;
    openingTicks_ = 0;
    shownDialog_ = nullptr;
    answered_ = nullptr;
    viewBefore_ = GraphicView(main);
    stage_ = Stage::Opening;
    if (QAction* open = main->findChild<QAction*>("FileOpen")) {
      QTimer::singleShot(0, open, &QAction::trigger);
    } else {
      Fail("LibreCAD has no Open action");
    }
  }

  // What the operator does with a window that waits for an answer.
  void Modal(QWidget* modal) {
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Say("box acknowledged: " + box->text().toStdString());
      box->accept();
      return;
    }
    if (auto* files = qobject_cast<QFileDialog*>(modal); files && (stage_ == Stage::Saving || stage_ == Stage::Opening)) {
      if (files == answered_) return;  // answered, closing
      answered_ = files;
      const QFileInfo target(stage_ == Stage::Saving ? save_ : openingFile_);
      files->setDirectory(target.absolutePath());
      if (auto* name = files->findChild<QLineEdit*>("fileNameEdit")) name->setText(target.fileName());
      files->selectFile(target.fileName());
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      return;
    }
    if (modal->objectName().startsWith("kerfline-dialog-")) {
      PlayDialog(modal);
      return;
    }
    if (modal != lastModal_) Say(std::string("note: a window waits: ") + modal->metaObject()->className());
    lastModal_ = modal;
  }

  // The script's next dialog action done on the dialog's widgets, one a tick; with none left the
  // dialog is closed as Esc closes it.
  void PlayDialog(QWidget* dialog) {
    if (dialog != shownDialog_ && !screenshot_.isEmpty()) {
      // Its picture as it opens, beside the window's: NAME-dialog.png.
      QString file = screenshot_;
      file.replace(QRegularExpression("\\.png$"), "");
      dialog->grab().save(file + "-dialog.png");
    }
    shownDialog_ = dialog;
    if (dialogActions_.empty()) {
      Say("note: no more dialog actions, Esc");
      QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
      return;
    }
    const platform::DialogAction action = dialogActions_.front();
    dialogActions_.pop_front();
    QWidget* w = dialog->findChild<QWidget*>(QString::fromStdString(platform::QtControlName(action.control)));
    if (!w) {
      Say("note: the dialog has no control " + std::to_string(action.control));
      return;
    }
    auto mouse = [](QWidget* target, QEvent::Type type, QPoint at) {
      QCoreApplication::postEvent(target, new QMouseEvent(type, at, Qt::LeftButton,
                                                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                                                          Qt::NoModifier));
    };
    switch (action.kind) {
      case platform::DialogActionKind::Click:
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
          button->click();
        } else {
          mouse(w, QEvent::MouseButtonPress, QPoint(1, 1));
          mouse(w, QEvent::MouseButtonRelease, QPoint(1, 1));
        }
        return;
      case platform::DialogActionKind::ClickRow:
      case platform::DialogActionKind::DoubleClickRow: {
        auto* table = qobject_cast<QTableWidget*>(w);
        if (!table) return;
        QPoint at(table->viewport()->width() / 2, table->viewport()->height() - 1);
        if (action.row < table->rowCount()) at = table->visualRect(table->model()->index(action.row, 0)).center();
        mouse(table->viewport(), QEvent::MouseButtonPress, at);
        mouse(table->viewport(), QEvent::MouseButtonRelease, at);
        if (action.kind == platform::DialogActionKind::DoubleClickRow) {
          mouse(table->viewport(), QEvent::MouseButtonDblClick, at);
          mouse(table->viewport(), QEvent::MouseButtonRelease, at);
        }
        return;
      }
      case platform::DialogActionKind::TypeText:
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
          edit->setText(QString::fromStdU16String(
              std::u16string(reinterpret_cast<const char16_t*>(action.text.c_str()), action.text.size())));
          QMetaObject::invokeMethod(edit, "editingFinished");  // the focus leaves it
        }
        return;
    }
  }

  // A left click in the view at the drawing point. Where a drawing point is on screen is read
  // the way a person reads it: two mouse moves, and the coordinates LibreCAD shows for them.
  void Click(QMainWindow* main, Point2 p) {
    QWidget* view = GraphicView(main);
    auto* label = main->findChild<QLabel*>("lCoord1");
    if (!view || !label) Fail("LibreCAD shows no view or no coordinates");
    auto shownAt = [&](QPoint pixel) {
      QMouseEvent move(QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(view, &move);
      const QStringList xy = label->text().split(',');
      if (xy.size() != 2) Fail("LibreCAD shows no coordinates for the mouse");
      return QPointF(xy[0].trimmed().toDouble(), xy[1].trimmed().toDouble());
    };
    const QPoint a(view->width() / 4, view->height() / 4), b(3 * view->width() / 4, 3 * view->height() / 4);
    const QPointF pa = shownAt(a), pb = shownAt(b);
    const double sx = (b.x() - a.x()) / (pb.x() - pa.x()), sy = (b.y() - a.y()) / (pb.y() - pa.y());
    const QPoint at(static_cast<int>(std::lround(a.x() + (p.x - pa.x()) * sx)),
                    static_cast<int>(std::lround(a.y() + (p.y - pa.y()) * sy)));
    Say("note: click at pixel (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) + ")");
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton,
                                                      Qt::NoModifier));
    QCoreApplication::postEvent(view, new QMouseEvent(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton,
                                                      Qt::NoModifier));
  }

  void Type(QMainWindow* main, const QString& text) {
    auto* line = main->findChild<QLineEdit*>("leCommand");
    if (!line) Fail("LibreCAD has no command line");
    line->setFocus();
    line->setText(text);
    QCoreApplication::postEvent(line, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  }

  void Play(QMainWindow* main, const runner::ScriptStep& step) {
    using runner::Word;
    const bool input = step.word == Word::Pick || step.word == Word::Point || step.word == Word::PickAnnotation ||
                       step.word == Word::Key || step.word == Word::End;
    if (input && !Input().running) {
      // Nothing waits for it: LibreCAD itself is not given it.
      Say("note: line " + std::to_string(step.line) + ": no command is running, not played");
      return;
    }
    // A step that answers the run's point request waits, before the next, for the next request.
    if (input) sentAt_ = Input().requests;
    switch (step.word) {
      case Word::Drawing:
        if (++drawingLines_ == 1) {
          Say("note: line " + std::to_string(step.line) + ": the drawing is the DXF LibreCAD opened");
          return;
        }
        // The drawing done so far is saved, and the next one opened as a document of its own.
        if (Input().running) Fail("line " + std::to_string(step.line) + ": the drawing cannot be replaced while the command runs");
        if (laterDrawings_.empty())
          Fail("line " + std::to_string(step.line) + ": a drawing more than the DXF files given (--then DRAWING.dxf OUT.dxf)");
        Say("note: line " + std::to_string(step.line) + ": the drawing is " + laterDrawings_.front().drawing.toStdString() +
            ", opened through File > Open");
        opening_ = true;
        StartSaving(main);
        return;
      case Word::Setting:
        SaveSetting(OrvString(settingsSubkey), platform::FromUtf8(step.name), platform::FromUtf8(step.text));
        return;
      case Word::Aperture:
        sim::host().driver.aperture = step.number;
        return;
      case Word::Start: {
        QAction* kerfline = MenuAction(main->menuBar()->actions(), "Kerfline");
        if (!kerfline) Fail("the Plugins menu has no Kerfline entry: the plug-in did not load");
        if (!Input().running) QTimer::singleShot(0, kerfline, &QAction::trigger);
        // The next step waits for the run's first point request.
        waitStart_ = true;
        return;
      }
      case Word::Pick:
      case Word::Point:
        if (clicks_) {
          Click(main, step.point);
        } else {
          Type(main, Number(step.point.x) + "," + Number(step.point.y));
        }
        return;
      case Word::PickAnnotation: {
        const std::optional<Point2> p = AnnotationPoint(step.count);
        if (!p) {
          Say("note: line " + std::to_string(step.line) + ": no annotation " + std::to_string(step.count) + " on screen");
          return;
        }
        if (clicks_) {
          Click(main, *p);
        } else {
          Type(main, Number(p->x) + "," + Number(p->y));
        }
        return;
      }
      case Word::Key:
        Type(main, QString::fromStdString(step.text));
        return;
      case Word::End: {
        QWidget* view = GraphicView(main);
        view->setFocus();
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
        return;
      }
      case Word::Dialog:
        dialogActions_.push_back(dialog_script::ToDialogAction(step.action));
        return;
    }
  }

  std::vector<runner::ScriptStep> steps_;
  QString save_;
  QString firstPicture_;
  QString screenshot_;
  std::deque<NextDrawing> laterDrawings_;
  size_t drawingLines_ = 0;
  bool opening_ = false;  // the save is of a drawing done, the next to be opened after it
  QString openingFile_;
  QWidget* viewBefore_ = nullptr;
  int openingTicks_ = 0;
  Stage stage_ = Stage::Document;
  size_t next_ = 0;
  int sentAt_ = 0;
  bool waitStart_ = false;
  bool busy_ = false;
  bool undo_ = qEnvironmentVariable("KERFLINE_LIBRECAD_UNDO") == "1";
  bool clicks_ = qEnvironmentVariable("KERFLINE_LIBRECAD_CLICKS") == "1";
  QWidget* lastModal_ = nullptr;
  QWidget* shownDialog_ = nullptr;
  std::deque<platform::DialogAction> dialogActions_;
  QWidget* answered_ = nullptr;
  int savingTicks_ = 0;
  bool shotTaken_ = false;
  int zoomTicks_ = 0;
  int documentTicks_ = 0;
};

}  // namespace

void StartSessionIfAsked(QObject* parent) {
  const QString script = qEnvironmentVariable("KERFLINE_LIBRECAD_SESSION");
  if (script.isEmpty()) return;
  const QString save = qEnvironmentVariable("KERFLINE_LIBRECAD_SAVE");
  if (save.isEmpty()) Fail("KERFLINE_LIBRECAD_SAVE names no output file");
  std::ifstream file(script.toStdString());
  if (!file) Fail("cannot open " + script.toStdString());
  std::vector<runner::ScriptStep> steps;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    std::optional<runner::ScriptStep> step;
    std::string error;
    if (!runner::ParseScriptLine(line, number, &step, &error))
      Fail(script.toStdString() + ":" + std::to_string(number) + ": " + error);
    if (step) steps.push_back(*step);
  }
  // KERFLINE_LIBRECAD_THEN: a line a file, each later drawing followed by the file it is saved as;
  // one such pair for each `drawing` line after the first.
  std::deque<NextDrawing> next;
  const QStringList then = qEnvironmentVariable("KERFLINE_LIBRECAD_THEN").split('\n', Qt::SkipEmptyParts);
  if (then.size() % 2 != 0) Fail("KERFLINE_LIBRECAD_THEN: a drawing without the file it is saved as");
  for (int i = 0; i + 1 < then.size(); i += 2) next.push_back({then[i], then[i + 1]});
  const auto drawings = std::count_if(steps.begin(), steps.end(),
                                      [](const runner::ScriptStep& s) { return s.word == runner::Word::Drawing; });
  if (static_cast<size_t>(std::max<std::ptrdiff_t>(drawings - 1, 0)) != next.size())
    Fail(script.toStdString() + ": drawing lines: " + std::to_string(drawings) + ", DXF files given: " +
         std::to_string(next.size() + 1) + " (DRAWING.dxf, and one --then DRAWING.dxf OUT.dxf for each drawing line after the first)");
  new Session(parent, std::move(steps), save, qEnvironmentVariable("KERFLINE_LIBRECAD_SCREENSHOT"), std::move(next));
}

}  // namespace lckerf

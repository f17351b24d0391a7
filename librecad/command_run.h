// One run of the command inside LibreCAD: the document loaded into the simulated host, the
// plug-in's steps fed with LibreCAD's input (points picked or typed in the view, texts typed
// in the command line, the right button or Esc as the end button), and after each step the
// changes written back. The whole run is one call of the plug-in, so one undo step.
#pragma once

#include <QString>
#include <functional>

class Document_Interface;
class QWidget;

namespace lckerf {

// What a run is waiting for, shared with the command line's key-in filter and the session driver.
struct RunInput {
  bool running = false;
  bool waiting = false;      // inside LibreCAD's point request
  int requests = 0;          // point requests made so far
  int mask = 0;              // the current step's event mask
  bool hasKeyin = false;
  QString keyin;
  QWidget* mainWindow = nullptr;
};
RunInput& Input();

// Runs the command once on the document.
void RunCommand(Document_Interface* doc, QWidget* mainWindow);

// Where a transcript line goes besides LibreCAD's own widgets (the session prints it).
void SetTranscriptSink(std::function<void(const std::string&)> sink);

// The view of the open drawing, and a right-button click in it (the end button).
QWidget* GraphicView(QWidget* mainWindow);
void ClickRightButton(QWidget* view);

}  // namespace lckerf

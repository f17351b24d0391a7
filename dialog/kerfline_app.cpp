/*
 * Builds the module's application object on the first call, then starts it just once.
 */
#include "dialog/kerfline_app.h"

#include "dialog/pattern_resources.h"

CKerflineApp::CKerflineApp() : platform::ModuleApplication(&KerflineResources()) {}

CKerflineApp& KerflineApp() {
  static CKerflineApp application;
  static const bool started = application.Start();
  (void)started;
  return application;
}

#include "librecad/kerfline_plugin.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "document_interface.h"
#include "librecad/command_run.h"
#include "librecad/session_driver.h"

#ifndef KERFLINE_LIBRECAD_VERSION
#error "KERFLINE_LIBRECAD_VERSION: the LibreCAD version whose headers the plug-in is built against"
#endif

namespace {

// The entity layout behind the plug-in interface changes between LibreCAD versions: the
// plug-in runs only in the version it was built for.
bool SameVersion() {
  return QCoreApplication::applicationVersion().startsWith(QStringLiteral(KERFLINE_LIBRECAD_VERSION));
}

}  // namespace

KerflinePlugin::KerflinePlugin() {
  if (SameVersion()) lckerf::StartSessionIfAsked(this);
}

QString KerflinePlugin::name() const { return QStringLiteral("Kerfline"); }

PluginCapabilities KerflinePlugin::getCapabilities() const {
  PluginCapabilities capabilities;
  capabilities.menuEntryPoints << PluginMenuLocation(QStringLiteral("plugins_menu"), QStringLiteral("Kerfline"));
  return capabilities;
}

void KerflinePlugin::execComm(Document_Interface* doc, QWidget* parent, QString) {
  if (!SameVersion()) {
    QMessageBox::warning(parent, "Kerfline",
                         QString("Kerfline was built for LibreCAD %1 and does not run in LibreCAD %2: build it again "
                                 "against this version (tools/run-librecad.sh).")
                             .arg(KERFLINE_LIBRECAD_VERSION, QCoreApplication::applicationVersion()));
    return;
  }
  lckerf::RunCommand(doc, parent);
}

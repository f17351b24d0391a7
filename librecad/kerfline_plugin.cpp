/*
 * Puts a Kerfline entry into LibreCAD's Plugins menu and runs the command from it, as long as the
 * running application reports the version the plug-in was built for. The constructor and execComm
 * each ask SameVersion first, so on a mismatch no scripted session starts and picking the entry
 * only shows a warning.
 */
#include "librecad/kerfline_plugin.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "document_interface.h"
#include "librecad/command_run.h"
#include "librecad/session_driver.h"
#include "librecad/version_check.h"

#ifndef KERFLINE_LIBRECAD_VERSION
#error "KERFLINE_LIBRECAD_VERSION: the LibreCAD version whose headers the plug-in is built against"
#endif

namespace {

bool SameVersion() {
  return lckerf::SameLibreCadVersion(QStringLiteral(KERFLINE_LIBRECAD_VERSION), QCoreApplication::applicationVersion());
}

}  // namespace

// A mismatch is silent here: the menu entry is still offered, and the refusal appears when it is
// picked.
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
                         lckerf::VersionRefusal(QStringLiteral(KERFLINE_LIBRECAD_VERSION),
                                                QCoreApplication::applicationVersion()));
    return;
  }
  lckerf::RunCommand(doc, parent);
}

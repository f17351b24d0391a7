#include "librecad/version_check.h"

namespace lckerf {

bool SameLibreCadVersion(const QString& built, const QString& running) {
  if (built.isEmpty()) return false;
  // "2.2.0.1" or "2.2.01" are other versions than "2.2.0"; "2.2.0-alpha" is the same one.
  return running == built || running.startsWith(built + '-');
}

QString VersionRefusal(const QString& built, const QString& running) {
  return QString("Kerfline was built for LibreCAD %1 and does not run in LibreCAD %2: build it again "
                 "against this version (tools/run-librecad.sh).")
      .arg(built, running);
}

}  // namespace lckerf

// Whether the plug-in may run in the LibreCAD it was loaded into: the entity layout behind the
// plug-in interface changes between LibreCAD versions, so only the version built for will do.
#pragma once

#include <QString>

namespace lckerf {

// `built` is the version of the headers (Debian's "2.2.0"), `running` LibreCAD's own
// applicationVersion ("2.2.0-alpha"): the same numbers, with at most a tag after a '-'.
bool SameLibreCadVersion(const QString& built, const QString& running);

// The message of the refusal to run in another version.
QString VersionRefusal(const QString& built, const QString& running);

}  // namespace lckerf

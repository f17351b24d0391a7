// The plug-in's LibreCAD version check for given versions:
//   kerfline_librecad_version_check BUILT RUNNING
// prints "runs" when the plug-in built for BUILT runs in LibreCAD RUNNING, else its refusal.
#include <cstdio>

#include "librecad/version_check.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kerfline_librecad_version_check BUILT RUNNING\n");
    return 2;
  }
  const QString built = QString::fromUtf8(argv[1]), running = QString::fromUtf8(argv[2]);
  if (lckerf::SameLibreCadVersion(built, running)) {
    std::printf("runs\n");
  } else {
    std::printf("%s\n", lckerf::VersionRefusal(built, running).toUtf8().constData());
  }
  return 0;
}

// A session script played into LibreCAD through its own input paths, for tests and for people
// checking the plug-in on their drawings (tools/librecad-session.sh): picks, points and picked
// dimensions typed as coordinates in the command line (or clicked in the view), key-ins typed there, the end button as Esc in the view, the
// dialog's actions done on its widgets; then the drawing saved through Save As, the window's
// picture taken, and LibreCAD ended. A later `drawing` line of the script saves the drawing done
// and opens the next DXF through File > Open (KERFLINE_LIBRECAD_THEN: DRAWING and OUT lines).
//   KERFLINE_LIBRECAD_SESSION=SCRIPT KERFLINE_LIBRECAD_SAVE=OUT.dxf [KERFLINE_LIBRECAD_SCREENSHOT=PNG]
#pragma once

class QObject;

namespace lckerf {

// Starts the session when KERFLINE_LIBRECAD_SESSION names a script; the timer lives with parent.
void StartSessionIfAsked(QObject* parent);

}  // namespace lckerf

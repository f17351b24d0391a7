// The Win32 dialog backend played from the action queue of dialog_headless.h: the real dialog
// from the module's template, its real controls and modal loop, with the user replaced by the
// queue's actions sent as the window messages a user's mouse and keyboard produce. The
// observer hears the same lines as from the headless backend. Windows only.
#pragma once

#include <cstddef>

#include "platform/dialog_toolkit.h"

namespace platform {

// Once the dialog is initialised, each action in turn, after the messages of the one before
// were handled:
//   Click: a button or check box gets BM_CLICK; a picture a left button press and release;
//   ClickRow: a press and release at the row (scrolled into view), or below the last row for
//     a row past it; DoubleClickRow: press, release, double click, release;
//   TypeText: the edit gets the focus, its text selected and cleared, one WM_CHAR per
//     character, then the focus goes back where it was (to the next control when it was there).
// When the queue runs dry, Esc is pressed in the control with the focus; a dialog still up
// after that is ended with Cancel.
DialogBackend& ScriptedWin32DialogBackend();

// Bitmaps loaded by the Win32 dialogs of this process that are still GDI objects.
size_t Win32ImagesAlive();

}  // namespace platform

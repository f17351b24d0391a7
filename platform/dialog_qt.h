// The dialog toolkit's backend inside a Qt program (the LibreCAD plug-in): the headless
// dialog's controls and behaviour with a person in front of them. The dialog is drawn with Qt
// widgets laid out from the module's resource script; each thing the person does there (a
// click, a row clicked or double-clicked, a text typed and left) is played exactly as the
// headless backend plays it, and the widgets then show the dialog's state again.
#pragma once

#include <string>

#include "platform/dialog_headless.h"

class QWidget;

namespace platform {

// The resource script, the ids header and the folder of the bitmap files (a Qt path such as
// ":/kerfline/dialog"), and the window the dialogs belong to.
void SetQtDialogResources(const std::string& script, const std::string& idsHeader, const std::string& folder);
void SetQtDialogParent(QWidget* parent);

DialogBackend& QtDialogBackend();

// The object name of a dialog's window ("kerfline-dialog-12000") and of a control's widget
// ("control-12011"), for whoever drives the dialog from outside (the session player).
std::string QtDialogName(int32_t templateId);
std::string QtControlName(int32_t id);

}  // namespace platform

// The browser's dialog backend: the headless dialog's controls and behaviour, with a person
// in front of them. While a dialog is up its state goes to the page, which shows it as an HTML
// dialog, and the backend waits (an asynchronous pause of the WebAssembly code) for what the
// person does there; each action is then played exactly as the headless backend plays it.
//
// The page supplies two functions on the module object:
//   Module.kerflineDialog.next(stateJson) -> Promise of an action text (see below), or "" to
//     close the dialog as Cancel;
//   Module.kerflineDialog.closed(result) when the dialog has closed.
// An action text is "click ID", "row ID N", "double-row ID N" or "type ID TEXT".
#pragma once

#include <string>

#include "platform/dialog_headless.h"

namespace platform {

DialogBackend& WebDialogBackend();

// The dialog as the page draws it: template, focus and every control, as one JSON object.
std::string HeadlessDialogJson(const HeadlessDialogState& state);

// One action text of the page; false when it is none.
bool ParseWebDialogAction(const std::string& text, DialogAction* action);

}  // namespace platform

// The headless dialog backend: a modal dialog runs against a queue of user actions instead of
// a screen, and says what it shows through an observer, one line after its initialisation and
// one after every action. Tests and the session runner drive the plug-in's dialogs with it.
//
// The controls behave as their Windows counterparts do for the user: a click on a list row
// selects and focuses it (a click below the last row clears the selection), a click on a
// check box toggles it, typing replaces an edit's text and leaving the edit reports the focus
// loss, a double click on a row reports a click and then the double click.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_toolkit.h"

namespace platform {

enum class DialogActionKind {
  Click,           // a button, check box or picture
  ClickRow,        // a row of a list (rows from 0; a row past the last hits nothing)
  DoubleClickRow,  // a row of a list
  TypeText,        // replace an edit's text, then move the focus away from it
};

struct DialogAction {
  DialogActionKind kind = DialogActionKind::Click;
  int32_t control = 0;
  int32_t row = -1;
  OrvString text;

  static DialogAction Click(int32_t control) { return {DialogActionKind::Click, control, -1, {}}; }
  static DialogAction ClickRow(int32_t list, int32_t row) { return {DialogActionKind::ClickRow, list, row, {}}; }
  static DialogAction DoubleClickRow(int32_t list, int32_t row) {
    return {DialogActionKind::DoubleClickRow, list, row, {}};
  }
  static DialogAction TypeText(int32_t edit, OrvString text) {
    return {DialogActionKind::TypeText, edit, -1, std::move(text)};
  }
};

// The queue the next dialogs take their actions from, front first. When it runs dry while a
// dialog is up, that dialog closes as Cancel (as Esc would) and says so.
void QueueDialogAction(const DialogAction& action);
void ClearDialogActions();
size_t PendingDialogActionCount();
// Takes the front action off the queue; false when it is empty. For a backend that plays the
// queue against a real dialog (dialog_win32.h).
bool TakeDialogAction(DialogAction* action);

// Asked for the next action when the queue runs dry while a dialog is up, with the dialog as it
// stands: a backend with a person in front of it (the web page) waits there for what they do.
// False, or no waiter (the default), closes the dialog as Cancel as described above.
void SetDialogActionWaiter(std::function<bool(DialogAction* action)> waiter);

// Receives every line the headless dialogs show, UTF-8, each starting with "dialog: ":
//   after initialisation and after each action, the named controls of the template in order,
//     "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011"
//     (edits: their text; check boxes: 0 or 1; lists: the selected row or -1; pictures: the
//     bitmap id shown or "none");
//   "dialog: closed OK", "dialog: closed Cancel" (other results by number);
//   "dialog: no more actions, closed Cancel";
//   "dialog: template N not found" (DoModal fails);
//   "dialog: no list N, action ignored" and the like for an action the dialog cannot take.
// nullptr: no output.
void SetDialogObserver(std::function<void(const std::string& line)> observer);
// Gives the observer one line, "dialog: " + line, as the headless dialogs' own notes.
void NoteDialogLine(const std::string& line);

DialogBackend& HeadlessDialogBackend();

// --- what the headless dialog holds, for tests ------------------------------------------

struct HeadlessControl {
  int32_t id = 0;
  ControlKind kind = ControlKind::Label;
  std::string name;  // label in the notes, empty when not shown
  OrvString text;
  int32_t check = 0;
  // list view
  uint32_t listStyles = 0;
  uint32_t extendedStyles = 0;
  bool headerEnabled = true;
  std::vector<ListColumn> columns;
  std::vector<std::vector<OrvString>> rows;  // one text per column
  std::vector<uint32_t> rowStates;
  int32_t selectionMark = -1;
  // picture
  Image image = nullptr;
  int32_t bitmapId = 0;  // of the image shown, 0 for none; kept after the dialog closed
};

struct HeadlessDialogState {
  int32_t templateId = 0;
  std::vector<HeadlessControl> controls;
  int32_t focusId = 0;  // 0: no control has the focus
  bool running = false;
  int32_t result = 0;
  const HeadlessControl* Find(int32_t id) const;
};

// The dialog that is up, or else the last one that ran (empty before the first).
const HeadlessDialogState& LastHeadlessDialog();

// Bitmaps loaded and not yet deleted, in this process.
size_t HeadlessImagesAlive();

}  // namespace platform

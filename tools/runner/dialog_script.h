// What a session script tells the pattern dialog to do when it opens: its actions, in script
// order, waiting in one queue from which the dialog takes them at the front.
#pragma once

#include <deque>
#include <string>

#include "platform/dialog_headless.h"

namespace dialog_script {

enum class ActionKind {
  ClickRow,        // click-row N: a click on list row N (rows below the last hit nothing)
  DoubleClickRow,  // double-click-row N
  Type,            // type ID TEXT: TEXT typed into edit 12012, 12013 or 12014, then the focus leaves it
  Check,           // check: a click on the auto-save check box
  Picture,         // picture: a click on the pattern picture
  Delete,          // delete: the delete button
  Ok,              // ok
  Cancel,          // cancel
};

struct Action {
  ActionKind kind = ActionKind::Ok;
  int row = -1;      // ClickRow, DoubleClickRow
  int control = 0;   // Type
  std::string text;  // Type, UTF-8
  int line = 0;      // script line it came from, for messages
};

// Parses the words after "dialog" (for example "type 12012 2.5"); false with a message.
bool ParseAction(const std::string& words, Action* action, std::string* error);

// The same action as the headless dialog takes it (the pattern dialog's control ids).
platform::DialogAction ToDialogAction(const Action& action);

// The actions not yet taken by a dialog.
std::deque<Action>& PendingActions();

}  // namespace dialog_script

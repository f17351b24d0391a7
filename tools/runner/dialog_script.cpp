// Parsing of the dialog actions of a session script, and their queue.
#include "tools/runner/dialog_script.h"

#include "text/text.h"

#include <charconv>

namespace dialog_script {
namespace {

// Turns the words after "dialog" into an Action, and an Action into a click or typed text on a
// numbered control. ParseAction looks the first word up in a table, checks the argument that kind
// takes and hands over a result only on success; ToDialogAction then picks the control id by kind.
// PendingActions gives access to one queue shared by the whole process, which callers fill and
// empty themselves.
struct Name {
  const char* word;
  ActionKind kind;
};

// Matched exactly, case included. A new kind also needs a case in ToDialogAction, or it ends up as
// a click on cancel, and one in ParseAction if it takes an argument.
constexpr Name kNames[] = {
    {"click-row", ActionKind::ClickRow},
    {"double-click-row", ActionKind::DoubleClickRow},
    {"type", ActionKind::Type},
    {"check", ActionKind::Check},
    {"picture", ActionKind::Picture},
    {"delete", ActionKind::Delete},
    {"ok", ActionKind::Ok},
    {"cancel", ActionKind::Cancel},
};

// The edits of the dialog: A, B and C.
constexpr int kEdits[] = {12012, 12013, 12014};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits off the first word; rest is what follows the one blank after it.
std::string FirstWord(const std::string& text, std::string* rest, bool* hasRest) {
  // Only one blank is dropped, so "12012  2.5" leaves " 2.5" and typed text keeps its own leading
  // blanks.
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  *hasRest = end < text.size();
  *rest = *hasRest ? text.substr(end + 1) : std::string();
  // Reads text after rest has been written, so rest must not point to the same string.
  return text.substr(0, end);
}

bool ParseInt(const std::string& text, int* value) {
  // Comparing end with the end of the text refuses "3x", though value may already hold 3 by then;
  // callers must go by the result. A number too large for int fails through ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

std::string Trimmed(const std::string& text) {
  size_t from = 0, to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.substr(from, to - from);
}

}  // namespace

bool ParseAction(const std::string& words, Action* action, std::string* error) {
  std::string rest;
  bool hasRest = false;
  // Text that is empty or all blanks gives npos, which substr would answer with an exception, so
  // it is replaced by an empty string and reported below.
  const size_t first = words.find_first_not_of(" \t");
  const std::string word = FirstWord(first == std::string::npos ? std::string() : words.substr(first), &rest, &hasRest);
  if (word.empty()) {
    *error =
        "dialog needs an action: click-row N, double-click-row N, type ID TEXT, check, picture, delete, ok or cancel";
    return false;
  }
  const Name* name = nullptr;
  for (const Name& candidate : kNames) {
    if (word == candidate.word) name = &candidate;
  }
  if (!name) {
    *error = "unknown dialog action \"" + word + "\"";
    return false;
  }
  // Filled apart from the caller's object, which stays untouched on failure. On success the whole
  // object is replaced and its line becomes 0, so a caller has to set line afterwards.
  Action a;
  a.kind = name->kind;
  switch (a.kind) {
    case ActionKind::ClickRow:
    case ActionKind::DoubleClickRow: {
      const std::string row = Trimmed(rest);
      if (row.empty()) {
        *error = "dialog " + word + ": missing argument N (a row number from 0)";
        return false;
      }
      // ParseInt accepts a minus sign, so "-1" has to be refused separately. No upper limit is
      // checked here.
      if (!ParseInt(row, &a.row) || a.row < 0) {
        *error = "dialog " + word + ": \"" + row + "\" is no row number (0, 1, 2, ...)";
        return false;
      }
      break;
    }
    case ActionKind::Type: {
      bool hasText = false;
      std::string text;
      const std::string id = FirstWord(rest, &text, &hasText);
      if (id.empty()) {
        *error = "dialog type: missing argument ID (12012, 12013 or 12014)";
        return false;
      }
      bool known = false;
      // An id that is no number leaves known false and so gets the same message as a number
      // outside kEdits.
      if (ParseInt(id, &a.control)) {
        for (int edit : kEdits) known = known || a.control == edit;
      }
      if (!known) {
        *error = "dialog type: \"" + id + "\" is no edit of the dialog (12012, 12013 or 12014)";
        return false;
      }
      a.text = text;  // the rest of the line as typed, possibly empty
      break;
    }
    // The remaining kinds stand alone: "ok" with trailing blanks passes, "ok now" is refused.
    default:
      if (!Trimmed(rest).empty()) {
        *error = "dialog " + word + " takes no argument";
        return false;
      }
      break;
  }
  *action = a;
  return true;
}

std::deque<Action>& PendingActions() {
  // Created on the first call, so it does not depend on the order in which static objects are set
  // up. Access is not locked.
  static std::deque<Action> queue;
  return queue;
}

platform::DialogAction ToDialogAction(const Action& action) {
  // Control ids of the pattern dialog's template.
  constexpr int32_t kPatternList = 12011, kAutoSaveCheck = 12000, kPicture = 12010, kDeleteButton = 12001;
  // The standard Windows ids IDOK and IDCANCEL.
  constexpr int32_t kOk = 1, kCancel = 2;
  switch (action.kind) {
    case ActionKind::ClickRow:
      return platform::DialogAction::ClickRow(kPatternList, action.row);
    case ActionKind::DoubleClickRow:
      return platform::DialogAction::DoubleClickRow(kPatternList, action.row);
    case ActionKind::Type:
      return platform::DialogAction::TypeText(action.control, platform::FromUtf8(action.text));
    case ActionKind::Check:
      return platform::DialogAction::Click(kAutoSaveCheck);
    case ActionKind::Picture:
      return platform::DialogAction::Click(kPicture);
    case ActionKind::Delete:
      return platform::DialogAction::Click(kDeleteButton);
    case ActionKind::Ok:
      return platform::DialogAction::Click(kOk);
    case ActionKind::Cancel:
      // Leaves the switch for the shared return below, so that every path returns an action.
      break;
  }
  return platform::DialogAction::Click(kCancel);
}

}  // namespace dialog_script

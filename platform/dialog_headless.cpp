// The headless dialog backend: the dialog's controls as plain records, driven by the action
// queue, with one observer line for everything the dialog shows.
#include "platform/dialog_headless.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

namespace platform {

// A bitmap as the headless backend knows it: which resource it came from.
struct ImageObject {
  int32_t bitmapId;
};

namespace {

// The shared data sits in function-local statics, which are built on first use, so a caller
// running during static initialisation still finds a constructed queue.
std::deque<DialogAction>& Queue() {
  static std::deque<DialogAction> queue;
  return queue;
}

// Empty until set. RunModal asks it for an action when the queue has none; a false answer means
// that no more will come.
std::function<bool(DialogAction*)>& Waiter() {
  static std::function<bool(DialogAction*)> waiter;
  return waiter;
}

std::function<void(const std::string&)>& Observer() {
  static std::function<void(const std::string&)> observer;
  return observer;
}

// One record serves one run after another. It stays readable after a dialog closes, until the next
// successful start resets it.
HeadlessDialogState& LastState() {
  static HeadlessDialogState state;
  return state;
}

size_t& LiveImages() {
  static size_t count = 0;
  return count;
}

// Without an observer the line is dropped, so reporting never affects how a dialog runs.
void Note(const std::string& line) {
  if (Observer()) Observer()("dialog: " + line);
}

std::string ResultName(int32_t result) {
  if (result == kDialogOk) return "OK";
  if (result == kDialogCancel) return "Cancel";
  return std::to_string(result);
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton: return "button";
    case ControlKind::Label: return "label";
    case ControlKind::Edit: return "edit";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::ListView: return "list";
    case ControlKind::Picture: return "picture";
  }
  // Reached for a value outside the enumerators. The switch has no default, which lets compilers
  // warn when a new kind is added without a name.
  return "control";
}

// The window a dialog talks to during one run. It works on the shared state by reference, so what
// the dialog sets outlives the window; just the ended flag belongs to the run itself. List, check
// box and picture calls on a missing control or one of another kind change nothing and return a
// failure or neutral value.
class HeadlessWindow final : public DialogWindow {
 public:
  explicit HeadlessWindow(HeadlessDialogState& state) : state_(state) {}

  // Repeats the search of HeadlessDialogState::Find because that one returns a const pointer. With
  // duplicate ids the first control wins in both.
  HeadlessControl* Find(int32_t id) {
    for (HeadlessControl& control : state_.controls)
      if (control.id == id) return &control;
    return nullptr;
  }
  const HeadlessControl* Find(int32_t id) const { return state_.Find(id); }
  // A control of the wrong kind counts as absent, which keeps list calls off an edit, for
  // instance.
  HeadlessControl* Find(int32_t id, ControlKind kind) {
    HeadlessControl* control = Find(id);
    return control && control->kind == kind ? control : nullptr;
  }
  const HeadlessControl* Find(int32_t id, ControlKind kind) const {
    const HeadlessControl* control = Find(id);
    return control && control->kind == kind ? control : nullptr;
  }

  bool HasControl(int32_t id, ControlKind kind) const override { return Find(id, kind) != nullptr; }

  OrvString Text(int32_t id) const override {
    const HeadlessControl* control = Find(id);
    return control ? control->text : OrvString();
  }
  bool SetText(int32_t id, const OrvString& text) override {
    HeadlessControl* control = Find(id);
    if (!control) return false;
    control->text = text;
    return true;
  }
  int32_t CheckState(int32_t id) const override {
    const HeadlessControl* control = Find(id, ControlKind::CheckBox);
    return control ? control->check : 0;
  }
  // Any non-zero state is stored as 1, so there is no third state: setting 2 reads back as 1.
  bool SetCheckState(int32_t id, int32_t state) override {
    HeadlessControl* control = Find(id, ControlKind::CheckBox);
    if (!control) return false;
    control->check = state != 0 ? 1 : 0;
    return true;
  }
  bool SetFocus(int32_t id) override {
    if (!Find(id)) return false;
    state_.focusId = id;
    return true;
  }
  // Marks the run as over without stopping it; RunModal's loop sees the flag once the current
  // handler has returned. A second call before that replaces the result. Outside a run the call is
  // ignored.
  void End(int32_t result) override {
    if (!state_.running) return;
    ended_ = true;
    state_.result = result;
  }
  bool Ended() const { return ended_; }

  bool ListSetExtendedStyles(int32_t id, uint32_t styles) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list) return false;
    list->extendedStyles = styles;
    return true;
  }
  // Adds to the styles that came from the template, whereas ListSetExtendedStyles replaces the
  // extended ones.
  bool ListAddStyles(int32_t id, uint32_t styles) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list) return false;
    list->listStyles |= styles;
    return true;
  }
  bool ListEnableHeader(int32_t id, bool enabled) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list) return false;
    list->headerEnabled = enabled;
    return true;
  }
  int32_t ListInsertColumn(int32_t id, int32_t index, const ListColumn& column) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list || index < 0) return -1;
    // An index past the end appends: index 9 in a list of two columns becomes 2, and 2 is what the
    // caller gets back.
    const size_t at = std::min(static_cast<size_t>(index), list->columns.size());
    list->columns.insert(list->columns.begin() + static_cast<std::ptrdiff_t>(at), column);
    // Rows already present get an empty cell at the same place, so their later cells stay under
    // their columns. A row has at least as many cells as there are columns, which keeps this
    // position in range.
    for (std::vector<OrvString>& row : list->rows)
      row.insert(row.begin() + static_cast<std::ptrdiff_t>(at), OrvString());
    return static_cast<int32_t>(at);
  }
  int32_t ListInsertRow(int32_t id, int32_t index, const OrvString& firstCell) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list || index < 0) return -1;
    const size_t at = std::min(static_cast<size_t>(index), list->rows.size());
    // At least one cell is made even when the list has no columns yet; otherwise the write to
    // row[0] would be out of bounds.
    std::vector<OrvString> row(std::max<size_t>(list->columns.size(), 1));
    row[0] = firstCell;
    list->rows.insert(list->rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    // rowStates runs parallel to rows and must grow at the same position, since HasRow checks an
    // index against rows alone before it is used on rowStates.
    list->rowStates.insert(list->rowStates.begin() + static_cast<std::ptrdiff_t>(at), 0u);
    return static_cast<int32_t>(at);
  }
  bool ListSetCellText(int32_t id, int32_t row, int32_t column, const OrvString& text) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list || !HasRow(*list, row) || column < 0) return false;
    std::vector<OrvString>& cells = list->rows[static_cast<size_t>(row)];
    if (static_cast<size_t>(column) >= cells.size()) return false;
    cells[static_cast<size_t>(column)] = text;
    return true;
  }
  int32_t ListRowCount(int32_t id) const override {
    const HeadlessControl* list = Find(id, ControlKind::ListView);
    return list ? static_cast<int32_t>(list->rows.size()) : 0;
  }
  // Returns the previous mark, or -1 without such a list. The row is stored unchecked, so -1 can
  // be used to clear the mark.
  int32_t ListSetSelectionMark(int32_t id, int32_t row) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list) return -1;
    return std::exchange(list->selectionMark, row);
  }
  int32_t ListSelectionMark(int32_t id) const override {
    const HeadlessControl* list = Find(id, ControlKind::ListView);
    return list ? list->selectionMark : -1;
  }
  bool ListSetRowState(int32_t id, int32_t row, uint32_t state, uint32_t mask) override {
    HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list || !HasRow(*list, row)) return false;
    const uint32_t set = state & mask;
    // One row at most holds the focus, and one the selection in a single-selection list.
    uint32_t exclusive = set & kRowFocused;
    if (list->listStyles & kListSingleSelection) exclusive |= set & kRowSelected;
    // The exclusive bits are taken from all rows, this one included, before its own are set. In a
    // single-selection list with row 0 selected, selecting row 2 clears row 0 first and then marks
    // row 2. When bits are only being cleared, exclusive is 0 and the other rows keep theirs.
    for (uint32_t& other : list->rowStates) other &= ~exclusive;
    uint32_t& mine = list->rowStates[static_cast<size_t>(row)];
    mine = (mine & ~mask) | set;
    return true;
  }
  uint32_t ListRowState(int32_t id, int32_t row, uint32_t mask) const override {
    const HeadlessControl* list = Find(id, ControlKind::ListView);
    if (!list || !HasRow(*list, row)) return 0;
    return list->rowStates[static_cast<size_t>(row)] & mask;
  }

  // Returns the image shown before, which then is the caller's to delete; the new one stays with
  // the control and is deleted at the end of the run if still shown. When there is no such
  // picture, null comes back and the passed image remains the caller's.
  Image SetPictureImage(int32_t id, Image image) override {
    HeadlessControl* picture = Find(id, ControlKind::Picture);
    if (!picture) return nullptr;
    // The id is copied because the image may be deleted earlier than the state is read: after the
    // dialog closes, the record still tells which bitmap was shown.
    picture->bitmapId = image ? image->bitmapId : 0;
    return std::exchange(picture->image, image);
  }
  // Each image returned raises the live count and needs one DeleteImage, directly or by still
  // being shown at the end. Null means no resources or no such bitmap, and leaves the count alone.
  Image LoadBitmapImage(int32_t resourceId) override {
    const ModuleResources* resources = CurrentResourceContext().resources;
    if (!resources || !resources->HasBitmap(resourceId)) return nullptr;
    ++LiveImages();
    return new ImageObject{resourceId};
  }
  void DeleteImage(Image image) override {
    // Pictures without an image reach this through DeleteShownImages, so null must not lower the
    // count.
    if (!image) return;
    --LiveImages();
    delete image;
  }

  // The images still shown go with the dialog.
  void DeleteShownImages() {
    // The pointer is cleared as the image goes, so the state that outlives the dialog holds no
    // dangling image and a second call would delete nothing twice.
    for (HeadlessControl& control : state_.controls) DeleteImage(std::exchange(control.image, nullptr));
  }

  static bool HasRow(const HeadlessControl& list, int32_t row) {
    return row >= 0 && static_cast<size_t>(row) < list.rows.size();
  }

 private:
  HeadlessDialogState& state_;
  bool ended_ = false;
};

// Builds the line shown to the observer: name=value pairs parted by blanks, in template order, for
// example "width=12 both=1 rows=-1 view=none". A list shows its first selected row, or -1 if none
// is selected. Controls without a name are left out.
std::string StateLine(const HeadlessDialogState& state) {
  std::string line;
  for (const HeadlessControl& control : state.controls) {
    if (control.name.empty()) continue;
    std::string value;
    switch (control.kind) {
      case ControlKind::Edit:
        value = ToUtf8(control.text);
        break;
      case ControlKind::CheckBox:
        value = std::to_string(control.check);
        break;
      case ControlKind::ListView: {
        int32_t selected = -1;
        for (size_t row = 0; row < control.rowStates.size() && selected < 0; ++row)
          if (control.rowStates[row] & kRowSelected) selected = static_cast<int32_t>(row);
        value = std::to_string(selected);
        break;
      }
      case ControlKind::Picture:
        value = control.bitmapId != 0 ? std::to_string(control.bitmapId) : "none";
        break;
      default:
        value = ToUtf8(control.text);
        break;
    }
    if (!line.empty()) line += ' ';
    line += control.name + "=" + value;
  }
  return line;
}

class HeadlessBackend final : public DialogBackend {
 public:
  int32_t RunModal(ModalDialog& dialog, int32_t templateId) override;

 private:
  void Perform(ModalDialog& dialog, HeadlessWindow& window, HeadlessDialogState& state, const DialogAction& action);
};

void HeadlessBackend::Perform(ModalDialog& dialog, HeadlessWindow& window, HeadlessDialogState& state,
                              const DialogAction& action) {
  // The pointer stays valid through the dispatches below: the controls are not added to or removed
  // during a run, and a nested RunModal is refused before it could reset them.
  HeadlessControl* control = window.Find(action.control);
  const std::string id = std::to_string(action.control);
  switch (action.kind) {
    case DialogActionKind::Click: {
      if (!control || control->kind == ControlKind::Label || control->kind == ControlKind::Edit ||
          control->kind == ControlKind::ListView) {
        Note((control ? std::string(KindName(control->kind)) + " " + id + " takes no click" : "no control " + id) +
             ", action ignored");
        return;
      }
      // Toggled before the notice goes out, so the dialog's handler already reads the new state.
      if (control->kind == ControlKind::CheckBox) control->check = control->check ? 0 : 1;
      if (control->kind != ControlKind::Picture) state.focusId = action.control;  // buttons take the focus
      DialogDriver::Dispatch(dialog, ControlNotice{action.control, ControlEvent::Clicked, -1});
      return;
    }
    case DialogActionKind::ClickRow:
    case DialogActionKind::DoubleClickRow: {
      if (!control || control->kind != ControlKind::ListView) {
        Note("no list " + id + ", action ignored");
        return;
      }
      // The list selects the row under the click itself (a miss clears the selection), then
      // tells the dialog.
      const int32_t hit = HeadlessWindow::HasRow(*control, action.row) ? action.row : -1;
      state.focusId = action.control;
      // A hit moves selection, focus and mark to the row. A miss clears the selection of all rows
      // but leaves the row focus and the selection mark, and the dialog is told row -1.
      if (hit >= 0) {
        window.ListSetRowState(action.control, hit, kRowSelected | kRowFocused, kRowSelected | kRowFocused);
        control->selectionMark = hit;
      } else {
        for (uint32_t& rowState : control->rowStates) rowState &= ~static_cast<uint32_t>(kRowSelected);
      }
      DialogDriver::Dispatch(dialog, ControlNotice{action.control, ControlEvent::Clicked, hit});
      // A double click arrives as two notices, the plain click first. If that one ended the
      // dialog, the second is not sent.
      if (action.kind == DialogActionKind::DoubleClickRow && !window.Ended())
        DialogDriver::Dispatch(dialog, ControlNotice{action.control, ControlEvent::DoubleClicked, hit});
      return;
    }
    case DialogActionKind::TypeText: {
      if (!control || control->kind != ControlKind::Edit) {
        Note("no edit " + id + ", action ignored");
        return;
      }
      const int32_t before = state.focusId;
      state.focusId = action.control;
      control->text = action.text;
      // Typing means entering the edit, replacing its whole text and leaving again. With focus on
      // 5, typing into 7 returns it to 5; with focus already on 7, it becomes 0. This is settled
      // before the notice, so a SetFocus made by the handler is not overwritten.
      state.focusId = before != action.control ? before : 0;
      DialogDriver::Dispatch(dialog, ControlNotice{action.control, ControlEvent::FocusLost, -1});
      return;
    }
  }
}

int32_t HeadlessBackend::RunModal(ModalDialog& dialog, int32_t templateId) {
  HeadlessDialogState& state = LastState();
  // There is a single state record, so a dialog opened from another one's handler is refused; it
  // would wipe the controls the outer run is still using.
  if (state.running) {
    Note("another dialog is up, " + std::to_string(templateId) + " not shown");
    return kDialogFailed;
  }
  const ModuleResources* resources = CurrentResourceContext().resources;
  const DialogResource* resource = resources ? resources->FindDialog(templateId) : nullptr;
  // Checked before the state is reset, so a missing template leaves the previous dialog's record
  // readable.
  if (!resource) {
    Note("template " + std::to_string(templateId) + " not found");
    return kDialogFailed;
  }

  state = HeadlessDialogState{};
  state.templateId = templateId;
  for (const ControlResource& source : resource->controls) {
    HeadlessControl control;
    control.id = source.id;
    control.kind = source.kind;
    control.name = source.name ? source.name : "";
    control.listStyles = source.listStyles;
    state.controls.push_back(std::move(control));
  }
  // Set before Initialise, because End does nothing while this is false. A dialog that ends itself
  // during initialisation thus never enters the action loop.
  state.running = true;

  HeadlessWindow window(state);
  DialogDriver::Attach(dialog, window);
  // The first control gets the focus when Initialise returns true and nothing was focused
  // meanwhile. A dialog that has placed the focus itself keeps its choice.
  if (DialogDriver::Initialise(dialog) && state.focusId == 0 && !state.controls.empty())
    state.focusId = state.controls.front().id;
  Note(StateLine(state));

  bool ranDry = false;
  while (!window.Ended()) {
    DialogAction waited;
    // Queued actions come first; the waiter is asked just when there are none. Its action goes
    // through the queue, so both sources take the same path below.
    if (Queue().empty() && Waiter() && Waiter()(&waited)) Queue().push_back(waited);
    if (Queue().empty()) {
      ranDry = true;
      // With nothing left to do, Cancel is clicked on the dialog's behalf so that its own handler
      // can run and choose the result. If it does not end, the forced End keeps the loop from
      // waiting forever.
      DialogDriver::Dispatch(dialog, ControlNotice{kDialogCancel, ControlEvent::Clicked, -1});
      if (!window.Ended()) window.End(kDialogCancel);
      break;
    }
    // Copied and removed before it is performed, so a handler that queues, takes or clears actions
    // cannot disturb the one in progress.
    const DialogAction action = Queue().front();
    Queue().pop_front();
    Perform(dialog, window, state, action);
    Note(StateLine(state));
  }

  window.DeleteShownImages();
  // The dialog lets go of the window while it still exists, as it is a local of this function.
  // Clearing running afterwards lets the next dialog start.
  DialogDriver::Detach(dialog);
  state.running = false;
  Note(ranDry ? "no more actions, closed " + ResultName(state.result) : "closed " + ResultName(state.result));
  return state.result;
}

}  // namespace

const HeadlessControl* HeadlessDialogState::Find(int32_t id) const {
  for (const HeadlessControl& control : controls)
    if (control.id == id) return &control;
  return nullptr;
}

void QueueDialogAction(const DialogAction& action) { Queue().push_back(action); }
void ClearDialogActions() { Queue().clear(); }
size_t PendingDialogActionCount() { return Queue().size(); }
// Takes the oldest action out without performing it. With an empty queue, *action is left
// untouched.
bool TakeDialogAction(DialogAction* action) {
  if (Queue().empty()) return false;
  *action = Queue().front();
  Queue().pop_front();
  return true;
}

void SetDialogActionWaiter(std::function<bool(DialogAction*)> waiter) { Waiter() = std::move(waiter); }
void SetDialogObserver(std::function<void(const std::string& line)> observer) { Observer() = std::move(observer); }
void NoteDialogLine(const std::string& line) { Note(line); }

DialogBackend& HeadlessDialogBackend() {
  static HeadlessBackend backend;
  return backend;
}

// A reference to the live record, not a snapshot: it changes while a dialog runs and is reset by
// the next one, so copy what must be kept.
const HeadlessDialogState& LastHeadlessDialog() { return LastState(); }

// Images loaded and not yet deleted. A count that stays above its earlier value after a dialog has
// closed points to images swapped out of a picture, or never shown, that were not deleted.
size_t HeadlessImagesAlive() { return LiveImages(); }

}  // namespace platform

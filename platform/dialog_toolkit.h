// A small toolkit for the plug-in's modal dialogs: a dialog base class with data exchange and
// a table of control handlers, thin handles on its controls (list view, picture, edit, check
// box), the application object a module carries, and the scope that makes that module's own
// resources current while a dialog runs.
//
// The dialog and its controls talk to a DialogWindow, which a backend supplies for the time
// the dialog is up: dialog_win32.cpp on Windows (a real dialog from the module's resources),
// dialog_headless.cpp everywhere (the same dialog driven by a queue of user actions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "text/text.h"

namespace platform {

// Results of a modal run; also the ids of the OK and Cancel buttons (and of Enter and Esc).
inline constexpr int32_t kDialogOk = 1;
inline constexpr int32_t kDialogCancel = 2;
// DoModal's answer when the dialog could not be shown (its template is not in the resources).
inline constexpr int32_t kDialogFailed = -1;

enum class ControlKind { PushButton, Label, Edit, CheckBox, ListView, Picture };

// What a control reports to its dialog.
enum class ControlEvent {
  Clicked,        // a button, check box or picture clicked; a list clicked (see row)
  DoubleClicked,  // a list double-clicked (see row)
  FocusLost,      // an edit lost the keyboard focus
};

struct ControlNotice {
  int32_t controlId = 0;
  ControlEvent event = ControlEvent::Clicked;
  int32_t row = -1;  // lists: the row under the click, -1 when the click hit no row
};

// List view flags, independent of any platform's numbers.
enum ListExtendedStyle : uint32_t {
  kListGridLines = 1u << 0,
  kListFullRowSelect = 1u << 1,
};
enum ListStyle : uint32_t {
  kListSingleSelection = 1u << 0,
  kListKeepSelectionShown = 1u << 1,  // the selection stays visible while the list has no focus
};
enum ListRowState : uint32_t {
  kRowSelected = 1u << 0,
  kRowFocused = 1u << 1,
};
enum class ColumnAlign { Left, Center, Right };

struct ListColumn {
  OrvString heading;
  ColumnAlign align = ColumnAlign::Left;
  int32_t widthPixels = 0;
};

// A loaded bitmap: an HBITMAP on Windows, a record of the headless backend otherwise.
struct ImageObject;
using Image = ImageObject*;

// --- resources of a module --------------------------------------------------------------

// A control of a dialog template, as far as a backend without the real resources needs it.
// name labels the control's value in the headless backend's notes (nullptr: not shown).
struct ControlResource {
  int32_t id;
  ControlKind kind;
  const char* name;
  uint32_t listStyles;  // ListStyle flags of a list view's template
};
struct DialogResource {
  int32_t id;
  std::span<const ControlResource> controls;
};
// The resources a module carries: on Windows they are compiled into it and this table only
// serves the headless backend; elsewhere it is all there is.
struct ModuleResources {
  std::span<const DialogResource> dialogs;
  std::span<const int32_t> bitmaps;
  const DialogResource* FindDialog(int32_t id) const;
  bool HasBitmap(int32_t id) const;
};

// An HMODULE on Windows; elsewhere a token that tells modules apart.
using ModuleHandle = void*;

// The module this code is linked into.
ModuleHandle ThisModuleHandle();

// Whose resources dialogs and bitmaps are loaded from. Both null: the host program's own.
struct ResourceContext {
  ModuleHandle module = nullptr;
  const ModuleResources* resources = nullptr;
};
const ResourceContext& CurrentResourceContext();

// The application object of a module: holds the module's handle and its resource table.
class ModuleApplication {
 public:
  explicit ModuleApplication(const ModuleResources* resources);
  virtual ~ModuleApplication() = default;
  ModuleApplication(const ModuleApplication&) = delete;
  ModuleApplication& operator=(const ModuleApplication&) = delete;

  // Runs once when the module first needs its application; the default does nothing more.
  virtual bool Start() { return true; }

  ModuleHandle Module() const { return module_; }
  const ModuleResources* Resources() const { return resources_; }

 private:
  ModuleHandle module_;
  const ModuleResources* resources_;
};

// Makes the module's own resources current for its lifetime and restores the previous ones;
// a dialog of the module must run inside one, since the host's resources do not hold it.
class ModuleResourceScope {
 public:
  explicit ModuleResourceScope(const ModuleApplication& application);
  ~ModuleResourceScope();
  ModuleResourceScope(const ModuleResourceScope&) = delete;
  ModuleResourceScope& operator=(const ModuleResourceScope&) = delete;

 private:
  ResourceContext previous_;
};

// --- the window a backend supplies ------------------------------------------------------

// The running dialog, addressed by control id. Calls on a control that is missing or of
// another kind fail (false, -1, empty, nullptr).
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  virtual bool HasControl(int32_t id, ControlKind kind) const = 0;
  virtual OrvString Text(int32_t id) const = 0;
  virtual bool SetText(int32_t id, const OrvString& text) = 0;
  virtual int32_t CheckState(int32_t id) const = 0;  // 0 or 1
  virtual bool SetCheckState(int32_t id, int32_t state) = 0;
  virtual bool SetFocus(int32_t id) = 0;
  virtual void End(int32_t result) = 0;

  virtual bool ListSetExtendedStyles(int32_t id, uint32_t styles) = 0;  // replaces them
  virtual bool ListAddStyles(int32_t id, uint32_t styles) = 0;
  virtual bool ListEnableHeader(int32_t id, bool enabled) = 0;
  virtual int32_t ListInsertColumn(int32_t id, int32_t index, const ListColumn& column) = 0;
  virtual int32_t ListInsertRow(int32_t id, int32_t index, const OrvString& firstCell) = 0;
  virtual bool ListSetCellText(int32_t id, int32_t row, int32_t column, const OrvString& text) = 0;
  virtual int32_t ListRowCount(int32_t id) const = 0;
  virtual int32_t ListSetSelectionMark(int32_t id, int32_t row) = 0;  // the previous mark
  virtual int32_t ListSelectionMark(int32_t id) const = 0;
  // Only rows that exist; single-selection lists drop the other rows' selection.
  virtual bool ListSetRowState(int32_t id, int32_t row, uint32_t state, uint32_t mask) = 0;
  virtual uint32_t ListRowState(int32_t id, int32_t row, uint32_t mask) const = 0;

  // The picture's previous image, which the caller owns from then on (nullptr: none).
  virtual Image SetPictureImage(int32_t id, Image image) = 0;
  // A bitmap of the current resources, owned by the caller; nullptr when there is none.
  virtual Image LoadBitmapImage(int32_t resourceId) = 0;
  virtual void DeleteImage(Image image) = 0;
};

// --- control handles --------------------------------------------------------------------

// A control of the running dialog. A handle that is not bound (no dialog up) does nothing.
class DialogControl {
 public:
  DialogControl() = default;
  DialogControl(DialogWindow* window, int32_t id) : window_(window), id_(id) {}
  bool IsBound() const { return window_ != nullptr; }
  int32_t Id() const { return id_; }

 protected:
  DialogWindow* window_ = nullptr;
  int32_t id_ = 0;

  friend class DataExchange;
  friend class ModalDialog;
  friend struct DialogDriver;
};

class EditControl : public DialogControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Edit;
  using DialogControl::DialogControl;
  OrvString Text() const { return window_ ? window_->Text(id_) : OrvString(); }
  bool SetText(const OrvString& text) { return window_ && window_->SetText(id_, text); }
};

class CheckBoxControl : public DialogControl {
 public:
  static constexpr ControlKind kKind = ControlKind::CheckBox;
  using DialogControl::DialogControl;
  int32_t State() const { return window_ ? window_->CheckState(id_) : 0; }
  bool SetState(int32_t state) { return window_ && window_->SetCheckState(id_, state); }
};

class PictureControl : public DialogControl {
 public:
  static constexpr ControlKind kKind = ControlKind::Picture;
  using DialogControl::DialogControl;
  // Shows image and hands back the previous one, which the caller deletes. The image last set
  // is deleted with the dialog.
  Image SetImage(Image image) { return window_ ? window_->SetPictureImage(id_, image) : nullptr; }
};

// A list in report view: columns, rows of texts, row states and a selection mark.
class ListViewControl : public DialogControl {
 public:
  static constexpr ControlKind kKind = ControlKind::ListView;
  using DialogControl::DialogControl;
  bool SetExtendedStyles(uint32_t styles) { return window_ && window_->ListSetExtendedStyles(id_, styles); }
  bool AddStyles(uint32_t styles) { return window_ && window_->ListAddStyles(id_, styles); }
  // A disabled header takes no clicks.
  bool EnableHeader(bool enabled) { return window_ && window_->ListEnableHeader(id_, enabled); }
  int32_t InsertColumn(int32_t index, const OrvString& heading, ColumnAlign align, int32_t widthPixels) {
    return window_ ? window_->ListInsertColumn(id_, index, ListColumn{heading, align, widthPixels}) : -1;
  }
  int32_t InsertRow(int32_t index, const OrvString& firstCell) {
    return window_ ? window_->ListInsertRow(id_, index, firstCell) : -1;
  }
  bool SetCellText(int32_t row, int32_t column, const OrvString& text) {
    return window_ && window_->ListSetCellText(id_, row, column, text);
  }
  int32_t RowCount() const { return window_ ? window_->ListRowCount(id_) : 0; }
  int32_t SetSelectionMark(int32_t row) { return window_ ? window_->ListSetSelectionMark(id_, row) : -1; }
  int32_t SelectionMark() const { return window_ ? window_->ListSelectionMark(id_) : -1; }
  bool SetRowState(int32_t row, uint32_t state, uint32_t mask) {
    return window_ && window_->ListSetRowState(id_, row, state, mask);
  }
  uint32_t RowState(int32_t row, uint32_t mask) const { return window_ ? window_->ListRowState(id_, row, mask) : 0; }
};

// --- data exchange ----------------------------------------------------------------------

enum class DataDirection { ControlsToMembers, MembersToControls };

// One pass of a dialog's ExchangeData: each call moves one member one way. Nothing is checked.
class DataExchange {
 public:
  DataExchange(DialogWindow& window, DataDirection direction, std::vector<DialogControl*>& bound)
      : window_(window), direction_(direction), bound_(bound) {}
  DataDirection Direction() const { return direction_; }
  bool ToMembers() const { return direction_ == DataDirection::ControlsToMembers; }

  void Text(int32_t id, OrvString& member);
  void Check(int32_t id, int32_t& member);
  // Ties a control member to the dialog's control with that id (both directions alike); it is
  // untied when the dialog closes. A missing control, or one of another kind, stays untied.
  template <class Control>
  void Bind(int32_t id, Control& control) {
    BindControl(id, Control::kKind, control);
  }

 private:
  void BindControl(int32_t id, ControlKind kind, DialogControl& control);
  DialogWindow& window_;
  DataDirection direction_;
  std::vector<DialogControl*>& bound_;
};

// --- the modal dialog -------------------------------------------------------------------

class ModalDialog;

// Runs one modal dialog; DoModal uses the current backend.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  virtual int32_t RunModal(ModalDialog& dialog, int32_t templateId) = 0;
};
// The backend of this build: Win32 on Windows, headless elsewhere.
DialogBackend& DefaultDialogBackend();
// Replaces the backend (nullptr: back to the default), for example the headless one on Windows.
void SetDialogBackend(DialogBackend* backend);
DialogBackend& CurrentDialogBackend();

template <class Dialog>
struct HandlerEntry {
  int32_t controlId;
  ControlEvent event;
  void (Dialog::*handler)(const ControlNotice& notice);
};

class ModalDialog {
 public:
  explicit ModalDialog(int32_t templateId) : templateId_(templateId) {}
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Shows the dialog from the current resources and returns when it closes: the result given
  // to EndDialog (kDialogOk, kDialogCancel), or kDialogFailed when it could not be shown.
  int32_t DoModal();
  void EndDialog(int32_t result);
  // Runs ExchangeData one way; true while the dialog is up.
  bool UpdateData(DataDirection direction);
  bool IsRunning() const { return window_ != nullptr; }
  int32_t TemplateId() const { return templateId_; }

 protected:
  virtual void ExchangeData(DataExchange& exchange);
  // Default: members into the controls; true lets the backend give the focus to the first
  // control, false says the dialog set the focus itself.
  virtual bool OnInitDialog();
  // The OK button or Enter: controls into the members, close with OK.
  virtual void OnOk();
  // The Cancel button, Esc or the close box: close with Cancel.
  virtual void OnCancel();

  // Installs a table of handlers by control id and event; a later entry for the same control
  // and event replaces an earlier one.
  template <class Dialog, size_t N>
  void InstallHandlers(const HandlerEntry<Dialog> (&entries)[N]) {
    for (const HandlerEntry<Dialog>& entry : entries) {
      auto handler = entry.handler;
      AddHandler(entry.controlId, entry.event,
                 [this, handler](const ControlNotice& notice) { (static_cast<Dialog*>(this)->*handler)(notice); });
    }
  }
  void AddHandler(int32_t controlId, ControlEvent event, std::function<void(const ControlNotice&)> handler);

  // Handles on the running dialog's controls; unbound when the dialog is not up or has no
  // such control of that kind.
  EditControl Edit(int32_t id) const { return EditControl(WindowWith(id, ControlKind::Edit), id); }
  CheckBoxControl CheckBox(int32_t id) const { return CheckBoxControl(WindowWith(id, ControlKind::CheckBox), id); }
  PictureControl Picture(int32_t id) const { return PictureControl(WindowWith(id, ControlKind::Picture), id); }
  bool SetFocusTo(int32_t id) { return window_ && window_->SetFocus(id); }
  Image LoadBitmapImage(int32_t resourceId) { return window_ ? window_->LoadBitmapImage(resourceId) : nullptr; }
  void DeleteImage(Image image) {
    if (window_) window_->DeleteImage(image);
  }

 private:
  struct Handler {
    int32_t controlId;
    ControlEvent event;
    std::function<void(const ControlNotice&)> run;
  };

  DialogWindow* WindowWith(int32_t id, ControlKind kind) const {
    return window_ && window_->HasControl(id, kind) ? window_ : nullptr;
  }

  int32_t templateId_;
  DialogWindow* window_ = nullptr;
  std::vector<Handler> handlers_;
  std::vector<DialogControl*> bound_;

  friend struct DialogDriver;
};

// What a backend does with a dialog while it runs; only backends call it.
struct DialogDriver {
  static void Attach(ModalDialog& dialog, DialogWindow& window) { dialog.window_ = &window; }
  // Untie every bound control, so that no handle outlives the window.
  static void Detach(ModalDialog& dialog);
  static bool Initialise(ModalDialog& dialog) { return dialog.OnInitDialog(); }
  // Runs the handler of the notice; OK and Cancel clicks without one run OnOk and OnCancel.
  // False when nothing handled it.
  static bool Dispatch(ModalDialog& dialog, const ControlNotice& notice);
};

}  // namespace platform

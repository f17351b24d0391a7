// The backend-independent half of the dialog toolkit: resource context, data exchange,
// handler dispatch and the modal run.
#include "platform/dialog_toolkit.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Created on first use with both pointers null, which stands for the host program's resources
// until a ModuleResourceScope writes here.
ResourceContext& MutableResourceContext() {
  static ResourceContext context;
  return context;
}

DialogBackend*& ChosenBackend() {
  static DialogBackend* backend = nullptr;
  return backend;
}

}  // namespace

// The result points into the module's own table, so it is valid only as long as that table. If an
// id occurs twice, the first entry wins.
const DialogResource* ModuleResources::FindDialog(int32_t id) const {
  for (const DialogResource& dialog : dialogs)
    if (dialog.id == id) return &dialog;
  return nullptr;
}

bool ModuleResources::HasBitmap(int32_t id) const {
  return std::find(bitmaps.begin(), bitmaps.end(), id) != bitmaps.end();
}

const ResourceContext& CurrentResourceContext() { return MutableResourceContext(); }

ModuleApplication::ModuleApplication(const ModuleResources* resources)
    : module_(ThisModuleHandle()), resources_(resources) {}

// The outer context is copied before it is overwritten, so nested scopes unwind correctly as long
// as they end in reverse order of their creation.
ModuleResourceScope::ModuleResourceScope(const ModuleApplication& application)
    : previous_(MutableResourceContext()) {
  MutableResourceContext() = ResourceContext{application.Module(), application.Resources()};
}

ModuleResourceScope::~ModuleResourceScope() { MutableResourceContext() = previous_; }

void DataExchange::Text(int32_t id, OrvString& member) {
  if (ToMembers())
    member = window_.Text(id);
  else
    window_.SetText(id, member);
}

void DataExchange::Check(int32_t id, int32_t& member) {
  if (ToMembers())
    member = window_.CheckState(id);
  else
    window_.SetCheckState(id, member);
}

// ExchangeData runs on every UpdateData, so a handle already tied to this window and id returns at
// once. The bound list holds each handle once, even if it is later tied to another id, and Detach
// walks that list to untie them.
void DataExchange::BindControl(int32_t id, ControlKind kind, DialogControl& control) {
  if (control.window_ == &window_ && control.id_ == id) return;
  if (!window_.HasControl(id, kind)) return;
  control.window_ = &window_;
  control.id_ = id;
  if (std::find(bound_.begin(), bound_.end(), &control) == bound_.end()) bound_.push_back(&control);
}

void SetDialogBackend(DialogBackend* backend) { ChosenBackend() = backend; }

// Looked up again on each DoModal, so a change of backend takes effect with the next dialog.
DialogBackend& CurrentDialogBackend() {
  DialogBackend* chosen = ChosenBackend();
  return chosen ? *chosen : DefaultDialogBackend();
}

int32_t ModalDialog::DoModal() {
  if (window_) return kDialogFailed;  // already up
  return CurrentDialogBackend().RunModal(*this, templateId_);
}

void ModalDialog::EndDialog(int32_t result) {
  if (window_) window_->End(result);
}

bool ModalDialog::UpdateData(DataDirection direction) {
  if (!window_) return false;
  // bound_ goes in by reference: handles tied during this pass must still be listed when Detach
  // runs, long after the exchange object is gone.
  DataExchange exchange(*window_, direction, bound_);
  ExchangeData(exchange);
  return true;
}

void ModalDialog::ExchangeData(DataExchange& /*exchange*/) {}

bool ModalDialog::OnInitDialog() {
  // This first pass is also where handles named in ExchangeData get tied, so an override that
  // fills controls through them has to run it first.
  UpdateData(DataDirection::MembersToControls);
  return true;
}

void ModalDialog::OnOk() {
  // The members are filled before the window is told to end, while the controls can still be read.
  UpdateData(DataDirection::ControlsToMembers);
  EndDialog(kDialogOk);
}

void ModalDialog::OnCancel() { EndDialog(kDialogCancel); }

void ModalDialog::AddHandler(int32_t controlId, ControlEvent event, std::function<void(const ControlNotice&)> handler) {
  for (Handler& existing : handlers_) {
    if (existing.controlId == controlId && existing.event == event) {
      existing.run = std::move(handler);
      return;
    }
  }
  handlers_.push_back(Handler{controlId, event, std::move(handler)});
}

// Bound handles must still exist here, since each is written to. Nulling their window also makes
// BindControl tie them afresh on the next run, even if the new window has the same address.
void DialogDriver::Detach(ModalDialog& dialog) {
  for (DialogControl* control : dialog.bound_) control->window_ = nullptr;
  dialog.bound_.clear();
  dialog.window_ = nullptr;
}

bool DialogDriver::Dispatch(ModalDialog& dialog, const ControlNotice& notice) {
  if (!dialog.window_) return false;
  for (const ModalDialog::Handler& handler : dialog.handlers_) {
    if (handler.controlId == notice.controlId && handler.event == notice.event) {
      // AddHandler may replace this function or reallocate the vector while it runs. The copy
      // keeps the callable alive, and returning right after it avoids using the loop's iterators
      // again.
      const auto run = handler.run;  // the handler may change the table
      run(notice);
      return true;
    }
  }
  // Only clicks have a default action: a FocusLost notice with id 1 and no handler is reported as
  // unhandled and does not trigger OnOk.
  if (notice.event != ControlEvent::Clicked) return false;
  if (notice.controlId == kDialogOk) {
    dialog.OnOk();
    return true;
  }
  if (notice.controlId == kDialogCancel) {
    dialog.OnCancel();
    return true;
  }
  return false;
}

}  // namespace platform

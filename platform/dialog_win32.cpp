// The dialog toolkit on Windows: a real dialog from the current module's template
// (DialogBoxParamW), its controls reached through their window messages, the list view of
// the common controls, bitmaps loaded from the module's resources. The same dialog can be
// played from the headless backend's action queue (dialog_win32.h).
#include "platform/dialog_win32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_headless.h"

namespace platform {

namespace {

// Where templates and bitmaps come from: the module made current, else the host program.
HINSTANCE ResourceInstance() {
  const ResourceContext& context = CurrentResourceContext();
  return context.module ? static_cast<HINSTANCE>(context.module) : GetModuleHandleW(nullptr);
}

HBITMAP ToBitmap(Image image) { return reinterpret_cast<HBITMAP>(image); }
Image FromBitmap(HBITMAP bitmap) { return reinterpret_cast<Image>(bitmap); }

// Every bitmap loaded and not yet deleted, with the resource it came from.
std::map<HBITMAP, int32_t>& LoadedBitmaps() {
  static std::map<HBITMAP, int32_t> bitmaps;
  return bitmaps;
}

bool HasClass(HWND window, const wchar_t* className) {
  wchar_t name[64] = {};
  if (GetClassNameW(window, name, static_cast<int>(std::size(name))) == 0) return false;
  return lstrcmpiW(name, className) == 0;
}

bool IsKind(HWND window, ControlKind kind) {
  if (!window) return false;
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  switch (kind) {
    case ControlKind::PushButton: {
      if (!HasClass(window, L"Button")) return false;
      const LONG_PTR type = style & BS_TYPEMASK;
      return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
    }
    case ControlKind::CheckBox: {
      if (!HasClass(window, L"Button")) return false;
      const LONG_PTR type = style & BS_TYPEMASK;
      return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
    }
    case ControlKind::Edit:
      return HasClass(window, L"Edit");
    case ControlKind::Label:
      return HasClass(window, L"Static") && (style & SS_TYPEMASK) != SS_BITMAP;
    case ControlKind::Picture:
      return HasClass(window, L"Static") && (style & SS_TYPEMASK) == SS_BITMAP;
    case ControlKind::ListView:
      return HasClass(window, WC_LISTVIEWW);
  }
  return false;
}

UINT ToRowState(uint32_t state) {
  UINT native = 0;
  if (state & kRowSelected) native |= LVIS_SELECTED;
  if (state & kRowFocused) native |= LVIS_FOCUSED;
  return native;
}

uint32_t FromRowState(UINT native) {
  uint32_t state = 0;
  if (native & LVIS_SELECTED) state |= kRowSelected;
  if (native & LVIS_FOCUSED) state |= kRowFocused;
  return state;
}

int ToColumnFormat(ColumnAlign align) {
  switch (align) {
    case ColumnAlign::Left: return LVCFMT_LEFT;
    case ColumnAlign::Center: return LVCFMT_CENTER;
    case ColumnAlign::Right: return LVCFMT_RIGHT;
  }
  return LVCFMT_LEFT;
}

class Win32Window final : public DialogWindow {
 public:
  explicit Win32Window(HWND dialog) : dialog_(dialog) {}

  HWND Item(int32_t id) const { return GetDlgItem(dialog_, id); }
  HWND Item(int32_t id, ControlKind kind) const {
    HWND item = Item(id);
    return IsKind(item, kind) ? item : nullptr;
  }

  bool HasControl(int32_t id, ControlKind kind) const override { return Item(id, kind) != nullptr; }

  OrvString Text(int32_t id) const override {
    HWND item = Item(id);
    if (!item) return OrvString();
    const int length = GetWindowTextLengthW(item);
    if (length <= 0) return OrvString();
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(item, buffer.data(), length + 1);
    return OrvString(buffer.data(), static_cast<size_t>(std::max(copied, 0)));
  }
  bool SetText(int32_t id, const OrvString& text) override {
    HWND item = Item(id);
    return item && SetWindowTextW(item, text.c_str()) != FALSE;
  }
  int32_t CheckState(int32_t id) const override {
    if (!Item(id, ControlKind::CheckBox)) return 0;
    return IsDlgButtonChecked(dialog_, id) == BST_CHECKED ? 1 : 0;
  }
  bool SetCheckState(int32_t id, int32_t state) override {
    if (!Item(id, ControlKind::CheckBox)) return false;
    return CheckDlgButton(dialog_, id, state != 0 ? BST_CHECKED : BST_UNCHECKED) != FALSE;
  }
  bool SetFocus(int32_t id) override {
    HWND item = Item(id);
    if (!item) return false;
    ::SetFocus(item);  // answers the previous focus, which may be none
    return true;
  }
  void End(int32_t result) override { ::EndDialog(dialog_, result); }

  bool ListSetExtendedStyles(int32_t id, uint32_t styles) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list) return false;
    DWORD native = 0;
    if (styles & kListGridLines) native |= LVS_EX_GRIDLINES;
    if (styles & kListFullRowSelect) native |= LVS_EX_FULLROWSELECT;
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(native));  // mask 0: all styles
    return true;
  }
  bool ListAddStyles(int32_t id, uint32_t styles) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list) return false;
    LONG_PTR native = 0;
    if (styles & kListSingleSelection) native |= LVS_SINGLESEL;
    if (styles & kListKeepSelectionShown) native |= LVS_SHOWSELALWAYS;
    SetWindowLongPtrW(list, GWL_STYLE, GetWindowLongPtrW(list, GWL_STYLE) | native);
    return true;
  }
  bool ListEnableHeader(int32_t id, bool enabled) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list) return false;
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    if (!header) return false;
    EnableWindow(header, enabled ? TRUE : FALSE);
    return true;
  }
  int32_t ListInsertColumn(int32_t id, int32_t index, const ListColumn& column) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list) return -1;
    LVCOLUMNW native{};
    native.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    native.fmt = ToColumnFormat(column.align);
    native.cx = column.widthPixels;
    native.pszText = const_cast<wchar_t*>(column.heading.c_str());
    native.iSubItem = index;
    return static_cast<int32_t>(
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&native)));
  }
  int32_t ListInsertRow(int32_t id, int32_t index, const OrvString& firstCell) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list || index < 0) return -1;
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.iSubItem = 0;
    item.pszText = const_cast<wchar_t*>(firstCell.c_str());
    return static_cast<int32_t>(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }
  bool ListSetCellText(int32_t id, int32_t row, int32_t column, const OrvString& text) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list || !HasRow(list, row) || column < 0) return false;
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    return SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != FALSE;
  }
  int32_t ListRowCount(int32_t id) const override {
    HWND list = Item(id, ControlKind::ListView);
    return list ? static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
  }
  int32_t ListSetSelectionMark(int32_t id, int32_t row) override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list) return -1;
    return static_cast<int32_t>(SendMessageW(list, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(row)));
  }
  int32_t ListSelectionMark(int32_t id) const override {
    HWND list = Item(id, ControlKind::ListView);
    return list ? static_cast<int32_t>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0)) : -1;
  }
  bool ListSetRowState(int32_t id, int32_t row, uint32_t state, uint32_t mask) override {
    HWND list = Item(id, ControlKind::ListView);
    // Row -1 would change every row; only rows that exist are changed.
    if (!list || !HasRow(list, row)) return false;
    LVITEMW item{};
    item.stateMask = ToRowState(mask);
    item.state = ToRowState(state & mask);
    return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item)) != FALSE;
  }
  uint32_t ListRowState(int32_t id, int32_t row, uint32_t mask) const override {
    HWND list = Item(id, ControlKind::ListView);
    if (!list || !HasRow(list, row)) return 0;
    const LRESULT native = SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), ToRowState(mask));
    return FromRowState(static_cast<UINT>(native)) & mask;
  }

  Image SetPictureImage(int32_t id, Image image) override {
    HWND picture = Item(id, ControlKind::Picture);
    if (!picture) return nullptr;
    if (std::find(pictures_.begin(), pictures_.end(), id) == pictures_.end()) pictures_.push_back(id);
    // The static control hands back the bitmap it showed; our bitmaps are 24-bit, which it
    // keeps as given (it copies only 32-bit ones).
    return FromBitmap(reinterpret_cast<HBITMAP>(
        SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(ToBitmap(image)))));
  }
  Image LoadBitmapImage(int32_t resourceId) override {
    HANDLE bitmap = LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    if (bitmap) LoadedBitmaps()[static_cast<HBITMAP>(bitmap)] = resourceId;
    return FromBitmap(static_cast<HBITMAP>(bitmap));
  }
  void DeleteImage(Image image) override {
    if (image && DeleteObject(ToBitmap(image))) LoadedBitmaps().erase(ToBitmap(image));
  }

  // A static control does not delete a bitmap it was given: the ones still shown go with the
  // dialog.
  void DeleteShownImages() {
    for (int32_t id : pictures_) {
      HWND picture = Item(id);
      if (!picture) continue;
      DeleteImage(FromBitmap(reinterpret_cast<HBITMAP>(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, 0))));
    }
    pictures_.clear();
  }

 private:
  static bool HasRow(HWND list, int32_t row) {
    return row >= 0 && row < static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  }

  HWND dialog_;
  std::vector<int32_t> pictures_;
};

// One modal run: the dialog and, once the window exists, its controls; when it is played from
// the action queue, where the play stands.
struct Run {
  ModalDialog* dialog = nullptr;
  Win32Window* window = nullptr;
  int32_t templateId = 0;
  bool scripted = false;
  bool noteDue = false;   // the controls are to be noted once the last action's messages are handled
  bool ranDry = false;    // the queue ran dry and Esc was pressed
};

// --- playing the action queue ------------------------------------------------------------

// Posted to the dialog after each action's messages: the next action follows it.
constexpr UINT kNextActionMessage = WM_APP + 0x4B46;

bool KindOf(HWND control, ControlKind* kind) {
  for (ControlKind candidate : {ControlKind::PushButton, ControlKind::CheckBox, ControlKind::Edit, ControlKind::ListView,
                                ControlKind::Picture, ControlKind::Label}) {
    if (IsKind(control, candidate)) {
      *kind = candidate;
      return true;
    }
  }
  return false;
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
  return "control";
}

std::string ResultName(int32_t result) {
  if (result == kDialogOk) return "OK";
  if (result == kDialogCancel) return "Cancel";
  return std::to_string(result);
}

// The named controls of the template as the real controls show them, in the headless
// backend's words: edits their text, check boxes 0/1, lists the selected row, pictures the
// bitmap shown.
std::string ControlsLine(HWND dialog, int32_t templateId) {
  const ModuleResources* resources = CurrentResourceContext().resources;
  const DialogResource* resource = resources ? resources->FindDialog(templateId) : nullptr;
  if (!resource) return std::string();
  std::string line;
  for (const ControlResource& control : resource->controls) {
    if (!control.name) continue;
    HWND item = GetDlgItem(dialog, control.id);
    std::string value;
    switch (control.kind) {
      case ControlKind::CheckBox:
        value = IsDlgButtonChecked(dialog, control.id) == BST_CHECKED ? "1" : "0";
        break;
      case ControlKind::ListView:
        value = std::to_string(
            item ? static_cast<int>(SendMessageW(item, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1);
        break;
      case ControlKind::Picture: {
        const HBITMAP shown = item ? reinterpret_cast<HBITMAP>(SendMessageW(item, STM_GETIMAGE, IMAGE_BITMAP, 0)) : nullptr;
        const auto found = LoadedBitmaps().find(shown);
        value = !shown ? "none" : found != LoadedBitmaps().end() ? std::to_string(found->second) : "unknown";
        break;
      }
      default: {
        OrvString text;
        if (item) {
          text.resize(static_cast<size_t>(GetWindowTextLengthW(item)) + 1);
          text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
        }
        value = ToUtf8(text);
        break;
      }
    }
    if (!line.empty()) line += ' ';
    line += std::string(control.name) + "=" + value;
  }
  return line;
}

LPARAM PointParameter(POINT point) { return MAKELPARAM(point.x, point.y); }

// Where a click on a list row lands: inside the row's first cell, the row scrolled into view.
// A row past the last: just below the last row, or at the list's bottom edge when the rows
// fill it (the last row scrolled into view).
POINT RowPoint(HWND list, int32_t row) {
  const int32_t count = static_cast<int32_t>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  const bool exists = row >= 0 && row < count;
  const int32_t shown = exists ? row : count - 1;
  RECT cell{};
  if (shown >= 0) {
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(shown), FALSE);
    cell.left = LVIR_LABEL;
    SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(shown), reinterpret_cast<LPARAM>(&cell));
  }
  if (exists) return POINT{std::min<LONG>(cell.left + 8, (cell.left + cell.right) / 2), (cell.top + cell.bottom) / 2};
  return POINT{client.left + 8, std::min<LONG>(shown >= 0 ? cell.bottom + 4 : client.top + 4, client.bottom - 2)};
}

POINT CenterOf(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  return POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
}

// Sends one action as the user's input messages; what cannot take it is noted and skipped.
void PerformAction(HWND dialog, const DialogAction& action) {
  HWND control = GetDlgItem(dialog, action.control);
  ControlKind kind = ControlKind::Label;
  const bool known = control && KindOf(control, &kind);
  const std::string id = std::to_string(action.control);
  switch (action.kind) {
    case DialogActionKind::Click:
      if (!known || kind == ControlKind::Label || kind == ControlKind::Edit || kind == ControlKind::ListView) {
        NoteDialogLine((known ? std::string(KindName(kind)) + " " + id + " takes no click" : "no control " + id) +
                       ", action ignored");
        return;
      }
      if (kind == ControlKind::Picture) {
        PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, PointParameter(CenterOf(control)));
        PostMessageW(control, WM_LBUTTONUP, 0, PointParameter(CenterOf(control)));
      } else {
        SendMessageW(control, BM_CLICK, 0, 0);
      }
      return;
    case DialogActionKind::ClickRow:
    case DialogActionKind::DoubleClickRow: {
      if (!known || kind != ControlKind::ListView) {
        NoteDialogLine("no list " + id + ", action ignored");
        return;
      }
      const LPARAM at = PointParameter(RowPoint(control, action.row));
      PostMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
      PostMessageW(control, WM_LBUTTONUP, 0, at);
      if (action.kind == DialogActionKind::DoubleClickRow) {
        PostMessageW(control, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageW(control, WM_LBUTTONUP, 0, at);
      }
      return;
    }
    case DialogActionKind::TypeText: {
      if (!known || kind != ControlKind::Edit) {
        NoteDialogLine("no edit " + id + ", action ignored");
        return;
      }
      HWND before = GetFocus();
      SetFocus(control);
      SendMessageW(control, EM_SETSEL, 0, -1);
      SendMessageW(control, WM_CLEAR, 0, 0);
      for (OrvChar c : action.text) SendMessageW(control, WM_CHAR, static_cast<WPARAM>(c), 1);
      // Leaving the edit is what tells the dialog (EN_KILLFOCUS).
      if (before && before != control && IsChild(dialog, before))
        SetFocus(before);
      else
        SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
      return;
    }
  }
}

// One step of the play: the note for what the last action left, then the next action (or,
// the queue dry, Esc; and after Esc, Cancel).
void PlayNextAction(HWND dialog, Run& run) {
  if (run.noteDue) {
    run.noteDue = false;
    NoteDialogLine(ControlsLine(dialog, run.templateId));
  }
  if (run.ranDry) {
    ::EndDialog(dialog, kDialogCancel);
    return;
  }
  DialogAction action;
  if (!TakeDialogAction(&action)) {
    run.ranDry = true;
    HWND focus = GetFocus();
    HWND target = focus && IsChild(dialog, focus) ? focus : dialog;
    PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    PostMessageW(target, WM_KEYUP, VK_ESCAPE, static_cast<LPARAM>(0xC0010001u));
  } else {
    PerformAction(dialog, action);
    run.noteDue = true;
  }
  PostMessageW(dialog, kNextActionMessage, 0, 0);
}

// The event of a WM_COMMAND notification, by the kind of control that sent it.
bool CommandEvent(HWND control, UINT code, ControlEvent* event) {
  if (!control) {  // Enter, Esc, the close box and accelerators come without a control
    *event = ControlEvent::Clicked;
    return code == 0 || code == 1;
  }
  if (HasClass(control, L"Edit")) {
    *event = ControlEvent::FocusLost;
    return code == EN_KILLFOCUS;
  }
  if (HasClass(control, L"Button")) {
    if (code == BN_CLICKED) *event = ControlEvent::Clicked;
    else if (code == BN_DOUBLECLICKED) *event = ControlEvent::DoubleClicked;
    else return false;
    return true;
  }
  if (HasClass(control, L"Static")) {
    if (code == STN_CLICKED) *event = ControlEvent::Clicked;
    else if (code == STN_DBLCLK) *event = ControlEvent::DoubleClicked;
    else return false;
    return true;
  }
  return false;
}

// The row under a list click, -1 for none: the row the list found for the click itself, else a
// hit test at the click's point over all columns.
int32_t HitRow(const NMHDR* header) {
  const NMITEMACTIVATE* activate = reinterpret_cast<const NMITEMACTIVATE*>(header);
  if (activate->iItem >= 0) return activate->iItem;
  LVHITTESTINFO hit{};
  hit.pt = activate->ptAction;
  const LRESULT row = SendMessageW(header->hwndFrom, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  return row >= 0 && (hit.flags & LVHT_ONITEM) != 0 ? static_cast<int32_t>(row) : -1;
}

INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    Run* run = reinterpret_cast<Run*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    run->window = new Win32Window(window);
    DialogDriver::Attach(*run->dialog, *run->window);
    const bool focusFirst = DialogDriver::Initialise(*run->dialog);
    if (run->scripted) {
      run->noteDue = true;
      PostMessageW(window, kNextActionMessage, 0, 0);
    }
    return focusFirst ? TRUE : FALSE;
  }
  Run* run = reinterpret_cast<Run*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!run || !run->window) return FALSE;  // messages before WM_INITDIALOG
  switch (message) {
    case kNextActionMessage:
      if (!run->scripted) return FALSE;
      PlayNextAction(window, *run);
      return TRUE;
    case WM_COMMAND: {
      ControlEvent event;
      if (!CommandEvent(reinterpret_cast<HWND>(lParam), HIWORD(wParam), &event)) return FALSE;
      const ControlNotice notice{static_cast<int32_t>(LOWORD(wParam)), event, -1};
      return DialogDriver::Dispatch(*run->dialog, notice) ? TRUE : FALSE;
    }
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (!header || !HasClass(header->hwndFrom, WC_LISTVIEWW)) return FALSE;
      ControlEvent event;
      if (header->code == static_cast<UINT>(NM_CLICK)) event = ControlEvent::Clicked;
      else if (header->code == static_cast<UINT>(NM_DBLCLK)) event = ControlEvent::DoubleClicked;
      else return FALSE;
      const ControlNotice notice{static_cast<int32_t>(header->idFrom), event, HitRow(header)};
      return DialogDriver::Dispatch(*run->dialog, notice) ? TRUE : FALSE;
    }
    case WM_DESTROY:
      // An action that closed the dialog is noted with the controls as it left them.
      if (run->noteDue) {
        run->noteDue = false;
        NoteDialogLine(ControlsLine(window, run->templateId));
      }
      run->window->DeleteShownImages();
      DialogDriver::Detach(*run->dialog);
      delete run->window;
      run->window = nullptr;
      SetWindowLongPtrW(window, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing may unwind through the window manager.
  try {
    return HandleMessage(window, message, wParam, lParam);
  } catch (...) {
    ::EndDialog(window, kDialogCancel);
    return TRUE;
  }
}

class Win32Backend final : public DialogBackend {
 public:
  explicit Win32Backend(bool scripted) : scripted_(scripted) {}

  int32_t RunModal(ModalDialog& dialog, int32_t templateId) override {
    const int32_t result = Show(dialog, templateId);
    if (scripted_) {
      if (result == kDialogFailed)
        NoteDialogLine("template " + std::to_string(templateId) + " not found");
      else
        NoteDialogLine((ranDry_ ? "no more actions, closed " : "closed ") + ResultName(result));
    }
    return result;
  }

 private:
  int32_t Show(ModalDialog& dialog, int32_t templateId) {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_LISTVIEW_CLASSES;
    InitCommonControlsEx(&controls);
    Run run;
    run.dialog = &dialog;
    run.templateId = templateId;
    run.scripted = scripted_;
    // The toolkit's default parent: the window the user is working in, disabled while we run.
    const INT_PTR result = DialogBoxParamW(ResourceInstance(), MAKEINTRESOURCEW(templateId), GetActiveWindow(),
                                           DialogProcedure, reinterpret_cast<LPARAM>(&run));
    if (run.window) {  // a window that went without WM_DESTROY
      DialogDriver::Detach(dialog);
      delete run.window;
    }
    ranDry_ = run.ranDry;
    return result == -1 ? kDialogFailed : static_cast<int32_t>(result);
  }

  bool scripted_;
  bool ranDry_ = false;
};

}  // namespace

ModuleHandle ThisModuleHandle() {
  // Any address inside the module names it; this file is linked into the plug-in itself.
  static const char anchor = 0;
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&anchor), &module))
    return nullptr;
  return module;
}

DialogBackend& DefaultDialogBackend() {
  static Win32Backend backend(false);
  return backend;
}

DialogBackend& ScriptedWin32DialogBackend() {
  static Win32Backend backend(true);
  return backend;
}

size_t Win32ImagesAlive() {
  return static_cast<size_t>(std::count_if(LoadedBitmaps().begin(), LoadedBitmaps().end(), [](const auto& entry) {
    return GetObjectType(entry.first) == OBJ_BITMAP;
  }));
}

}  // namespace platform

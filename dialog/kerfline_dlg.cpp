/*
 * Shows the nine-row pattern list with its picture and edits, and carries each choice between
 * controls, members and the settings store. LoadIntoDialog fills members and controls from the
 * store. After that a list click, a checkbox click or an edit losing focus updates a member and
 * stores from it. Numbers pass through JudgeField before they are stored, and again at OK, which
 * reads the edits themselves. The row order, the bitmap table and the stored pattern number all
 * depend on row index + 1 being the pattern number.
 */
#include "dialog/kerfline_dlg.h"

#include <utility>

#include "settings/settings_store.h"
#include "settings/typed_parameter.h"

namespace {

using platform::ControlEvent;

// The list's rows; row index + 1 is the pattern number, the "=" rows are separators (numbers
// that name no pattern, which cannot be chosen).
struct PatternRow {
  const OrvChar* category;
  const OrvChar* method;
};
// Position is meaning here: the separators at indexes 3 and 7 take up numbers 4 and 8, so the last
// row, index 8, is pattern 9. Inserting or removing a row renumbers those after it, and numbers
// already stored would then select other patterns.
constexpr PatternRow kPatternRows[] = {
    {ORV_T("오버컷"), ORV_T("[패턴A] 원호 오버컷")},
    {ORV_T("오버컷"), ORV_T("[패턴B] 코너 오버컷")},
    {ORV_T("오버컷"), ORV_T("[패턴C] 사각 오버컷")},
    {ORV_T("====="), ORV_T("======================")},
    {ORV_T("언더컷"), ORV_T("[패턴A] 원호 언더컷")},
    {ORV_T("언더컷"), ORV_T("[패턴B] 코너 언더컷")},
    {ORV_T("언더컷"), ORV_T("[패턴C] 사각 언더컷")},
    {ORV_T("====="), ORV_T("======================")},
    {ORV_T("공통"), ORV_T("[패턴A] 각도 언더컷")},
};

struct PatternBitmap {
  int32_t patternNo;
  int32_t bitmapId;
};
constexpr PatternBitmap kPatternBitmaps[] = {
    {1, KERFLINE_BITMAP_ARC_OVERCUT},    {2, KERFLINE_BITMAP_CORNER_OVERCUT},
    {3, KERFLINE_BITMAP_SQUARE_OVERCUT}, {5, KERFLINE_BITMAP_ARC_UNDERCUT},
    {6, KERFLINE_BITMAP_CORNER_UNDERCUT}, {7, KERFLINE_BITMAP_SQUARE_UNDERCUT},
    {9, KERFLINE_BITMAP_ANGLE_UNDERCUT},
};

// The three numbers, each with its edit, its member and its setting.
struct NumberSetting {
  int32_t editId;
  OrvString KerflineDlg::*member;
  SettingDefault setting;
};
// Loading, saving and the check at OK all loop over this table through the member pointers. Its
// order also decides which edit OK complains about first when several are refused.
const NumberSetting kNumberSettings[] = {
    {KERFLINE_PROTRUDE_EDIT, &KerflineDlg::textProtrude, kSettingProtrude},
    {KERFLINE_WIDTH_EDIT, &KerflineDlg::textWidth, kSettingWidth},
    {KERFLINE_CORNER_R_EDIT, &KerflineDlg::textCornerR, kSettingCornerR},
};
const OrvChar* const kAutoSaveName = kSettingAutoSave.name;
const OrvChar* const kItemNoName = kSettingPatternNo.name;

constexpr uint32_t kSelectedAndFocused = platform::kRowSelected | platform::kRowFocused;

// A field's text as the value step would judge it; C may be 0.
TypedParameter JudgeField(int32_t editId, const OrvString& text) {
  return JudgeTypedParameter(text, editId == KERFLINE_CORNER_R_EDIT);
}

// The function-local static is built on first call, so the sayer can be set before any dialog
// exists. It is empty until then, and calling an empty std::function throws, hence the test in
// OnOk.
std::function<void(const OrvChar*)>& Sayer() {
  static std::function<void(const OrvChar*)> say;
  return say;
}

// The row of a pattern number.
int32_t RowOfPattern(int32_t patternNo) { return patternNo - 1; }

}  // namespace

void SetPatternDialogSayer(std::function<void(const OrvChar* text)> say) { Sayer() = std::move(say); }

int32_t PatternBitmapId(int32_t patternNo) {
  for (const PatternBitmap& entry : kPatternBitmaps)
    if (entry.patternNo == patternNo) return entry.bitmapId;
  return 0;
}

KerflineDlg::KerflineDlg() : platform::ModalDialog(KERFLINE_PATTERN_DIALOG), subkey(settingsSubkey) {
  // Static, so the table is built once and outlives each dialog that installs it.
  static const platform::HandlerEntry<KerflineDlg> kHandlers[] = {
      {KERFLINE_AUTO_SAVE_CHECK, ControlEvent::Clicked, &KerflineDlg::OnAutoSaveClicked},
      {KERFLINE_PATTERN_LIST, ControlEvent::Clicked, &KerflineDlg::OnListClicked},
      {KERFLINE_PATTERN_LIST, ControlEvent::DoubleClicked, &KerflineDlg::OnListDoubleClicked},
      {KERFLINE_PATTERN_PICTURE, ControlEvent::Clicked, &KerflineDlg::OnPictureClicked},
      {KERFLINE_PROTRUDE_EDIT, ControlEvent::FocusLost, &KerflineDlg::OnProtrudeFocusLost},
      {KERFLINE_WIDTH_EDIT, ControlEvent::FocusLost, &KerflineDlg::OnWidthFocusLost},
      {KERFLINE_CORNER_R_EDIT, ControlEvent::FocusLost, &KerflineDlg::OnCornerRFocusLost},
      {KERFLINE_DELETE_BUTTON, ControlEvent::Clicked, &KerflineDlg::OnDeleteClicked},
  };
  InstallHandlers(kHandlers);
}

void KerflineDlg::ExchangeData(platform::DataExchange& exchange) {
  platform::ModalDialog::ExchangeData(exchange);
  exchange.Text(KERFLINE_PROTRUDE_EDIT, textProtrude);
  exchange.Text(KERFLINE_WIDTH_EDIT, textWidth);
  exchange.Text(KERFLINE_CORNER_R_EDIT, textCornerR);
  exchange.Check(KERFLINE_AUTO_SAVE_CHECK, autoSaveCheck);
  exchange.Bind(KERFLINE_PATTERN_LIST, patternList);
}

bool KerflineDlg::OnInitDialog() {
  platform::ModalDialog::OnInitDialog();

  patternList.SetExtendedStyles(platform::kListGridLines | platform::kListFullRowSelect);
  patternList.InsertColumn(0, ORV_T("구분"), platform::ColumnAlign::Center, 50);
  patternList.InsertColumn(1, ORV_T("오버컷ㆍ언더컷방식"), platform::ColumnAlign::Left, 220);
  patternList.EnableHeader(false);  // the header takes no clicks
  patternList.AddStyles(platform::kListKeepSelectionShown);

  int32_t row = 0;
  for (const PatternRow& pattern : kPatternRows) {
    patternList.InsertRow(row, pattern.category);
    patternList.SetCellText(row, 1, pattern.method);
    ++row;
  }

  // The rows must be in the list by now, because loading selects one of them. Loading also sets
  // itemNo, which the picture call below needs.
  LoadIntoDialog();
  ShowPatternBitmap(itemNo);
  SetFocusTo(KERFLINE_PATTERN_LIST);
  return false;  // the focus is set
}

void KerflineDlg::LoadIntoDialog() {
  for (const NumberSetting& setting : kNumberSettings) {
    OrvString& member = this->*setting.member;
    member = LoadSettingText(subkey, setting.setting);
    Edit(setting.editId).SetText(FormatSettingNumber(platform::TextToDouble(member.c_str())));
  }

  // Only the text "1" means on; any other stored text loads as off.
  autoSaveCheck = platform::EqualsIgnoreCase(LoadSettingText(subkey, kSettingAutoSave).c_str(), ORV_T("1")) ? 1 : 0;
  CheckBox(KERFLINE_AUTO_SAVE_CHECK).SetState(autoSaveCheck);

  itemNo = LoadPatternNo(subkey);
  SelectRow(RowOfPattern(itemNo));
}

void KerflineDlg::SelectRow(int32_t row) {
  patternList.SetSelectionMark(row);
  patternList.SetRowState(row, kSelectedAndFocused, kSelectedAndFocused);
}

// Works from the members, not the edits, so a caller must have brought the members up to date
// first. Accepted numbers are stored in their normal form rather than as typed.
void KerflineDlg::SaveAllFromDialog() {
  // A text the value step would refuse leaves its setting as stored.
  for (const NumberSetting& setting : kNumberSettings) {
    const TypedParameter typed = JudgeField(setting.editId, this->*setting.member);
    if (!typed.refusal) SaveSetting(subkey, setting.setting.name, FormatSettingNumber(typed.value));
  }
  SaveSetting(subkey, kAutoSaveName, autoSaveCheck != 0 ? ORV_T("1") : ORV_T("0"));
  SaveSetting(subkey, kItemNoName, platform::FormatText("%d", static_cast<int>(itemNo)));
}

void KerflineDlg::ShowPatternBitmap(int32_t n) {
  const int32_t bitmapId = PatternBitmapId(n);
  if (bitmapId == 0) return;
  platform::PictureControl picture = Picture(KERFLINE_PATTERN_PICTURE);
  if (!picture.IsBound()) return;
  const platform::Image image = LoadBitmapImage(bitmapId);
  if (!image) return;  // a bitmap that cannot be loaded leaves the picture as it is
  // The picture hands back the image it showed before, and this code has to delete it, or each
  // change of pattern would leak one. The deletion comes after the swap, so the control never
  // shows a deleted image.
  const platform::Image previous = picture.SetImage(image);
  if (previous) DeleteImage(previous);
}

void KerflineDlg::OnAutoSaveClicked(const platform::ControlNotice& /*notice*/) {
  // The new state comes from flipping the member, not from reading the box, so the two must start
  // out equal; LoadIntoDialog sets both from the same value.
  autoSaveCheck = autoSaveCheck == 0 ? 1 : 0;
  SaveSetting(subkey, kAutoSaveName, autoSaveCheck == 1 ? ORV_T("1") : ORV_T("0"));
}

void KerflineDlg::OnListClicked(const platform::ControlNotice& notice) {
  if (notice.row < 0) return;  // below the last row
  if (!NamesPattern(notice.row + 1)) {
    // A separator row is no pattern: the selection goes back to the pattern chosen before, and
    // nothing is stored.
    SelectRow(RowOfPattern(itemNo));
    return;
  }
  // Set before saving, since SaveAllFromDialog stores itemNo as the pattern number: a click on row
  // 4 stores 5.
  itemNo = notice.row + 1;
  UpdateData(platform::DataDirection::MembersToControls);
  SaveAllFromDialog();
  SelectRow(notice.row);
  ShowPatternBitmap(itemNo);
}

void KerflineDlg::OnListDoubleClicked(const platform::ControlNotice& notice) {
  // The pattern is stored before OK runs, so a refused number keeps the dialog open but does not
  // undo the choice.
  OnListClicked(notice);
  OnOk();
}

void KerflineDlg::OnPictureClicked(const platform::ControlNotice& /*notice*/) { OnOk(); }

void KerflineDlg::OnProtrudeFocusLost(const platform::ControlNotice& /*notice*/) {
  // The literal must equal kSettingProtrude.name, under which A is loaded and the value step saves
  // it. The same holds for the names in the next two handlers.
  StoreEditValue(KERFLINE_PROTRUDE_EDIT, textProtrude, ORV_T("mMainProtrude"));
}

void KerflineDlg::OnWidthFocusLost(const platform::ControlNotice& /*notice*/) {
  StoreEditValue(KERFLINE_WIDTH_EDIT, textWidth, ORV_T("mMainWidth"));
}

void KerflineDlg::OnCornerRFocusLost(const platform::ControlNotice& /*notice*/) {
  StoreEditValue(KERFLINE_CORNER_R_EDIT, textCornerR, ORV_T("mMainCornerR"));
}

// The delete step needs none of the numbers: the button closes as OK whatever the edits hold.
void KerflineDlg::OnDeleteClicked(const platform::ControlNotice& /*notice*/) {
  // The first step compares the close command with exactly this text; any other would be handled
  // as a plain OK.
  closeCommand = ORV_T("DEL");
  platform::ModalDialog::OnOk();
}

void KerflineDlg::OnOk() {
  for (const NumberSetting& setting : kNumberSettings) {
    // Reads the edit itself, as the member may still hold an earlier text. With A at "0" and C at
    // "0", A is refused and C would pass.
    const TypedParameter typed = JudgeField(setting.editId, Edit(setting.editId).Text());
    if (!typed.refusal) continue;
    SetFocusTo(setting.editId);
    if (Sayer()) Sayer()(typed.refusal);
    return;
  }
  platform::ModalDialog::OnOk();
}

// A text the value step would refuse is not stored; OK then says why.
void KerflineDlg::StoreEditValue(int32_t editId, OrvString& member, const OrvChar* valueName) {
  // The member takes the text even when it is refused. After "abc" in A the setting keeps its old
  // number, a list click writes "abc" back to the edit, and OK still finds it there to refuse.
  member = Edit(editId).Text();
  const TypedParameter typed = JudgeField(editId, member);
  if (!typed.refusal) SaveSetting(subkey, valueName, FormatSettingNumber(typed.value));
}

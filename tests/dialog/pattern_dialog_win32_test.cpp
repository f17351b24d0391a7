// The pattern dialog as a real Win32 dialog from the module's template, its user's clicks and
// typing sent as window messages: the real controls' content and what only this backend notes.
// Its behaviour cases are the shared table's, run on this backend too (shared_cases_test.cpp).
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "dialog/kerfline_app.h"
#include "dialog/kerfline_dlg.h"
#include "dialog/pattern_dialog_run.h"
#include "dialog_fixture.h"
#include "platform/dialog_win32.h"

namespace {

using platform::DialogAction;

// StoredAll returns its values in the order of kNames, so the expected lists must follow it: the
// three sizes, auto-save, then the item number.
const OrvChar* const kProtrude = ORV_T("mMainProtrude");
const OrvChar* const kWidth = ORV_T("mMainWidth");
const OrvChar* const kCornerR = ORV_T("mMainCornerR");
const OrvChar* const kAutoSave = ORV_T("mMainIsSettingCopy");
const OrvChar* const kItemNo = ORV_T("mMainItemNo");
const OrvChar* const kNames[] = {kProtrude, kWidth, kCornerR, kAutoSave, kItemNo};

constexpr int32_t kList = 12011;
constexpr int32_t kPicture = 12010;
constexpr int32_t kEditA = 12012;

// "bitmap=12011" is the id of the illustration, which happens to equal the list control's id
// above.
const char* const kDefaultsLine = "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011";

std::vector<std::string> StoredAll() {
  std::vector<std::string> texts;
  for (const OrvChar* name : kNames) texts.push_back(DialogTest::Stored(name));
  return texts;
}

// The dialog this thread shows, nullptr when none is up.
HWND ShownDialog() {
  HWND found = nullptr;
  // The callback must convert to a plain function pointer, so the lambda captures nothing and gets
  // the address of found through the LPARAM.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM out) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        // "#32770" is the window class that Windows gives to dialog boxes. Returning TRUE moves on
        // to the next window, and the FALSE below stops at the first match.
        if (std::wstring(name) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Reads up to 255 characters and the terminator; a longer text would be cut off. The result is
// UTF-8, so it can be compared with the literals in the tests.
std::string WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return platform::ToUtf8(text);
}

// The row travels in WPARAM and the column in iSubItem, where 0 is the item's own text.
// SendMessageW returns after the list has filled the buffer, so a local array is enough.
std::string CellText(HWND list, int row, int column) {
  wchar_t text[128] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 128;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return platform::ToUtf8(text);
}

class Win32PatternDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // This has to follow the base SetUp, which installs the headless backend and would otherwise
    // replace this one.
    platform::SetDialogBackend(&platform::ScriptedWin32DialogBackend());
  }
  void TearDown() override {
    // The base class counts the headless backend's images, so this backend's own count is checked
    // here, along with no dialog window being left on the thread.
    EXPECT_EQ(platform::Win32ImagesAlive(), 0u) << "a bitmap outlived its dialog";
    EXPECT_EQ(ShownDialog(), nullptr);
    DialogTest::TearDown();
  }
};

// The real controls as the dialog fills them.
TEST_F(Win32PatternDialogTest, FirstOpeningShowsAndStoresTheDefaults) {
  // The real controls are gone once the dialog closes, so their content is copied here while it is
  // up and checked afterwards. Several starting values differ from the expected ones, such as mark
  // -2 and an enabled header, so a reading that never took place fails its check.
  struct Seen {
    bool dialog = false;
    std::string caption;
    int focus = 0;
    std::vector<std::string> headings;
    std::vector<int> widths;
    int column1Format = -1;
    DWORD extended = 0;
    LONG_PTR style = 0;
    bool headerEnabled = true;
    std::vector<std::vector<std::string>> rows;
    int mark = -2;
    UINT row0State = 0;
    bool picture = false;
  } seen;
  onLine_ = [&](const std::string&) {
    // The fixture adds the line before it calls this, so a size of 1 means the first note: the
    // dialog is filled and no action has run yet.
    if (lines_.size() != 1) return;
    HWND dialog = ShownDialog();
    // Leaving here keeps seen.dialog false, and the ASSERT_TRUE after the run then stops the test.
    if (!dialog) return;
    seen.dialog = true;
    seen.caption = WindowText(dialog);
    // GetFocus reports the calling thread's focus, which works because the dialog runs on the
    // test's own thread.
    seen.focus = GetDlgCtrlID(GetFocus());
    HWND list = GetDlgItem(dialog, kList);
    // The header is a separate child window of the list, so it is asked for by message and its
    // enabled state is read on its own.
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    for (int column = 0; column < 2; ++column) {
      wchar_t text[64] = {};
      LVCOLUMNW info{};
      // The mask names the fields that the list is to fill in; without LVCF_WIDTH, for example, cx
      // would tell nothing about the column.
      info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      info.pszText = text;
      info.cchTextMax = 64;
      SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
      seen.headings.push_back(platform::ToUtf8(text));
      seen.widths.push_back(info.cx);
      // The mask leaves just the alignment bits, as fmt can carry other flags too.
      if (column == 1) seen.column1Format = info.fmt & LVCFMT_JUSTIFYMASK;
    }
    seen.extended = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    seen.style = GetWindowLongPtrW(list, GWL_STYLE);
    seen.headerEnabled = IsWindowEnabled(header) != FALSE;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) seen.rows.push_back({CellText(list, row, 0), CellText(list, row, 1)});
    seen.mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
    // The last argument limits the answer to the two bits of interest, which allows an exact
    // comparison later.
    seen.row0State = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED | LVIS_FOCUSED));
    // A nonzero handle shows that some bitmap is set. Which one it is comes from the id in
    // kDefaultsLine.
    seen.picture = SendMessageW(GetDlgItem(dialog, kPicture), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
  };
  const DialogOutcome outcome = RunPatternDialog();
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.closeCommand.empty());
  EXPECT_EQ(lines_, (std::vector<std::string>{kDefaultsLine, "dialog: no more actions, closed Cancel"}));
  // The defaults are stored although the dialog closed as Cancel, with the same values as in the
  // headless run.
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"1.0", "3.0", "0.1", "0", "1"}));

  ASSERT_TRUE(seen.dialog);
  EXPECT_EQ(seen.caption, "오버컷ㆍ언더컷");
  EXPECT_EQ(seen.focus, kList);
  EXPECT_EQ(seen.headings, (std::vector<std::string>{"구분", "오버컷ㆍ언더컷방식"}));
  EXPECT_EQ(seen.widths, (std::vector<int>{50, 220}));
  EXPECT_EQ(seen.column1Format, LVCFMT_LEFT);
  // The extended styles are compared whole. The ordinary style word also holds general window
  // bits, so the list's flags are tested there one by one.
  EXPECT_EQ(seen.extended, static_cast<DWORD>(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
  EXPECT_TRUE(seen.style & LVS_SHOWSELALWAYS);
  EXPECT_TRUE(seen.style & LVS_SINGLESEL);
  EXPECT_FALSE(seen.headerEnabled);
  const std::vector<std::vector<std::string>> rows = {
      {"오버컷", "[패턴A] 원호 오버컷"}, {"오버컷", "[패턴B] 코너 오버컷"},
      {"오버컷", "[패턴C] 사각 오버컷"}, {"=====", "======================"},
      {"언더컷", "[패턴A] 원호 언더컷"}, {"언더컷", "[패턴B] 코너 언더컷"},
      {"언더컷", "[패턴C] 사각 언더컷"}, {"=====", "======================"},
      {"공통", "[패턴A] 각도 언더컷"},
  };
  EXPECT_EQ(seen.rows, rows);
  EXPECT_EQ(seen.mark, 0);
  EXPECT_EQ(seen.row0State, static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_TRUE(seen.picture);
}

// Actions the dialog cannot take are noted and skipped; a template the module lacks fails.
TEST_F(Win32PatternDialogTest, ActionsItCannotTakeAndTemplatesItLacks) {
  // The edit is refused twice for different reasons, first as a control that takes no click and
  // then as one that is not a list. Typing into the list and an unknown id complete the set.
  Queue({DialogAction::Click(kEditA), DialogAction::ClickRow(kEditA, 0), DialogAction::TypeText(kList, ORV_T("1")),
         DialogAction::Click(4242)});
  RunPatternDialog();
  // The state line after each refusal equals the opening one, so a refused action changes nothing
  // and the queue carries on to the next.
  EXPECT_EQ(lines_, (std::vector<std::string>{kDefaultsLine, "dialog: edit 12012 takes no click, action ignored",
                                              kDefaultsLine, "dialog: no list 12012, action ignored", kDefaultsLine,
                                              "dialog: no edit 12011, action ignored", kDefaultsLine,
                                              "dialog: no control 4242, action ignored", kDefaultsLine,
                                              "dialog: no more actions, closed Cancel"}));

  // The second half compares lines_ as a whole, so the lines of the first run must go.
  lines_.clear();
  // With the module's resources current, the failure below can only be due to the id 12999, not to
  // a missing scope.
  const platform::ModuleResourceScope resources(KerflineApp());
  platform::ModalDialog missing(12999);
  EXPECT_EQ(missing.DoModal(), platform::kDialogFailed);
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: template 12999 not found"}));
}

}  // namespace

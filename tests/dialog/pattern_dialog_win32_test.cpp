// The pattern dialog as a real Win32 dialog from the module's template, its user's clicks and
// typing sent as window messages: the same cases as headless, and the real controls' content.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/kerfline_app.h"
#include "dialog/kerfline_dlg.h"
#include "dialog/pattern_dialog_run.h"
#include "dialog_fixture.h"
#include "platform/dialog_win32.h"

namespace {

using platform::DialogAction;

const OrvChar* const kProtrude = ORV_T("mMainProtrude");
const OrvChar* const kWidth = ORV_T("mMainWidth");
const OrvChar* const kCornerR = ORV_T("mMainCornerR");
const OrvChar* const kAutoSave = ORV_T("mMainIsSettingCopy");
const OrvChar* const kItemNo = ORV_T("mMainItemNo");
const OrvChar* const kNames[] = {kProtrude, kWidth, kCornerR, kAutoSave, kItemNo};

constexpr int32_t kList = 12011;
constexpr int32_t kPicture = 12010;
constexpr int32_t kCheck = 12000;
constexpr int32_t kDelete = 12001;
constexpr int32_t kEditA = 12012;
constexpr int32_t kEditB = 12013;
constexpr int32_t kEditC = 12014;

const char* const kDefaultsLine = "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011";

std::vector<std::string> StoredAll() {
  std::vector<std::string> texts;
  for (const OrvChar* name : kNames) texts.push_back(DialogTest::Stored(name));
  return texts;
}

// The dialog this thread shows, nullptr when none is up.
HWND ShownDialog() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM out) -> BOOL {
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring(name) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(out) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return platform::ToUtf8(text);
}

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
    platform::SetDialogBackend(&platform::ScriptedWin32DialogBackend());
  }
  void TearDown() override {
    EXPECT_EQ(platform::Win32ImagesAlive(), 0u) << "a bitmap outlived its dialog";
    EXPECT_EQ(ShownDialog(), nullptr);
    DialogTest::TearDown();
  }
};

// The real controls as the dialog fills them.
TEST_F(Win32PatternDialogTest, FirstOpeningShowsAndStoresTheDefaults) {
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
    if (lines_.size() != 1) return;
    HWND dialog = ShownDialog();
    if (!dialog) return;
    seen.dialog = true;
    seen.caption = WindowText(dialog);
    seen.focus = GetDlgCtrlID(GetFocus());
    HWND list = GetDlgItem(dialog, kList);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    for (int column = 0; column < 2; ++column) {
      wchar_t text[64] = {};
      LVCOLUMNW info{};
      info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
      info.pszText = text;
      info.cchTextMax = 64;
      SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
      seen.headings.push_back(platform::ToUtf8(text));
      seen.widths.push_back(info.cx);
      if (column == 1) seen.column1Format = info.fmt & LVCFMT_JUSTIFYMASK;
    }
    seen.extended = static_cast<DWORD>(SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    seen.style = GetWindowLongPtrW(list, GWL_STYLE);
    seen.headerEnabled = IsWindowEnabled(header) != FALSE;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) seen.rows.push_back({CellText(list, row, 0), CellText(list, row, 1)});
    seen.mark = static_cast<int>(SendMessageW(list, LVM_GETSELECTIONMARK, 0, 0));
    seen.row0State = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, 0, LVIS_SELECTED | LVIS_FOCUSED));
    seen.picture = SendMessageW(GetDlgItem(dialog, kPicture), STM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
  };
  const DialogOutcome outcome = RunPatternDialog();
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.closeCommand.empty());
  EXPECT_EQ(lines_, (std::vector<std::string>{kDefaultsLine, "dialog: no more actions, closed Cancel"}));
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"1.0", "3.0", "0.1", "0", "1"}));

  ASSERT_TRUE(seen.dialog);
  EXPECT_EQ(seen.caption, "오버컷ㆍ언더컷");
  EXPECT_EQ(seen.focus, kList);
  EXPECT_EQ(seen.headings, (std::vector<std::string>{"구분", "오버컷ㆍ언더컷방식"}));
  EXPECT_EQ(seen.widths, (std::vector<int>{50, 220}));
  EXPECT_EQ(seen.column1Format, LVCFMT_LEFT);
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

TEST_F(Win32PatternDialogTest, OpeningShowsTheStoredSettingsInNormalForm) {
  struct Case {
    const OrvChar* stored[5];
    const char* line;
  };
  const Case cases[] = {
      {{ORV_T("1.50"), ORV_T("2.50mm"), ORV_T("abc"), ORV_T("1"), ORV_T("2")},
       "dialog: A=1.5 B=2.5 C=0.0 auto-save=1 row=1 bitmap=12013"},
      {{ORV_T("-2"), ORV_T("1e1"), ORV_T(".25"), ORV_T("TRUE"), ORV_T("7x")},
       "dialog: A=-2.0 B=10.0 C=0.25 auto-save=0 row=6 bitmap=12010"},
      {{nullptr, nullptr, nullptr, ORV_T("01"), ORV_T("4")},
       "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=3 bitmap=none"},
      {{nullptr, nullptr, nullptr, nullptr, ORV_T("9")}, "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=8 bitmap=12016"},
      {{nullptr, nullptr, nullptr, nullptr, ORV_T("0")}, "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=none"},
      {{nullptr, nullptr, nullptr, nullptr, ORV_T("-99999999999")},
       "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=none"},
  };
  const char* const defaults[] = {"1.0", "3.0", "0.1", "0", "1"};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UseFile(folder_ / ("case-" + std::to_string(round++) + ".txt"));
    for (size_t i = 0; i < 5; ++i)
      if (c.stored[i]) Store(kNames[i], c.stored[i]);
    lines_.clear();
    RunPatternDialog();
    ASSERT_FALSE(lines_.empty());
    EXPECT_EQ(lines_[0], c.line);
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(Stored(kNames[i]), c.stored[i] ? platform::ToUtf8(c.stored[i]) : defaults[i]);
  }
}

// Typing is real keystrokes into the edit, and leaving it is a real focus change.
TEST_F(Win32PatternDialogTest, LeavingAnEditStoresItsNumberAtOnceEvenWhenCancelled) {
  struct Case {
    int32_t edit;
    const OrvChar* typed;
    const OrvChar* name;
    const char* stored;
    const char* line;
  };
  const Case cases[] = {
      {kEditA, ORV_T("2"), kProtrude, "2.0", "dialog: A=2 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011"},
      {kEditC, ORV_T("0.125"), kCornerR, "0.125", "dialog: A=1.0 B=3.0 C=0.125 auto-save=0 row=0 bitmap=12011"},
      {kEditB, ORV_T("abc"), kWidth, "0.0", "dialog: A=1.0 B=abc C=0.1 auto-save=0 row=0 bitmap=12011"},
      {kEditB, ORV_T(""), kWidth, "0.0", "dialog: A=1.0 B= C=0.1 auto-save=0 row=0 bitmap=12011"},
      {kEditB, ORV_T("1.23456789"), kWidth, "1.234568",
       "dialog: A=1.0 B=1.23456789 C=0.1 auto-save=0 row=0 bitmap=12011"},
      {kEditC, ORV_T(" 3.25 mm"), kCornerR, "3.25", "dialog: A=1.0 B=3.0 C= 3.25 mm auto-save=0 row=0 bitmap=12011"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.typed));
    UseFile(folder_ / ("case-" + std::to_string(round++) + ".txt"));
    lines_.clear();
    std::string storedAtLeaving;
    onLine_ = [&](const std::string&) {
      if (lines_.size() == 2) storedAtLeaving = Stored(c.name);
    };
    Queue({DialogAction::TypeText(c.edit, c.typed), DialogAction::Click(platform::kDialogCancel)});
    const DialogOutcome outcome = RunPatternDialog();
    EXPECT_FALSE(outcome.ok);
    ASSERT_EQ(lines_.size(), 4u);
    EXPECT_EQ(lines_[1], c.line);
    EXPECT_EQ(lines_[3], "dialog: closed Cancel");
    EXPECT_EQ(storedAtLeaving, c.stored);
    EXPECT_EQ(Stored(c.name), c.stored);
    for (const OrvChar* other : {kProtrude, kWidth, kCornerR}) {
      if (other == c.name) continue;
      EXPECT_EQ(Stored(other), other == kProtrude ? "1.0" : other == kWidth ? "3.0" : "0.1");
    }
  }
  onLine_ = nullptr;
}

TEST_F(Win32PatternDialogTest, StoredTextStaysUntilTheEditIsLeftOrTheListIsClicked) {
  struct Case {
    const char* what;
    std::vector<DialogAction> actions;
    const char* storedA;
    const char* lastLine;
  };
  const Case cases[] = {
      {"nothing", {}, "1.50", "dialog: A=1.5 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011"},
      {"the check box", {DialogAction::Click(kCheck)}, "1.50",
       "dialog: A=1.5 B=3.0 C=0.1 auto-save=1 row=0 bitmap=12011"},
      {"another edit", {DialogAction::TypeText(kEditB, ORV_T("2"))}, "1.50",
       "dialog: A=1.5 B=2 C=0.1 auto-save=0 row=0 bitmap=12011"},
      {"its edit left unchanged", {DialogAction::TypeText(kEditA, ORV_T("1.5"))}, "1.5",
       "dialog: A=1.5 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011"},
      {"a list click", {DialogAction::ClickRow(kList, 2)}, "1.5",
       "dialog: A=1.50 B=3.0 C=0.1 auto-save=0 row=2 bitmap=12015"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseFile(folder_ / ("case-" + std::to_string(round++) + ".txt"));
    Store(kProtrude, ORV_T("1.50"));
    lines_.clear();
    for (const DialogAction& action : c.actions) platform::QueueDialogAction(action);
    RunPatternDialog();
    ASSERT_GE(lines_.size(), 2u);
    EXPECT_EQ(lines_[0], "dialog: A=1.5 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011");
    EXPECT_EQ(lines_[lines_.size() - 2], c.lastLine);
    EXPECT_EQ(Stored(kProtrude), c.storedA);
  }
}

// A click on a row: the list selects it itself, the dialog stores everything and shows the
// row's illustration (separators keep the one shown).
TEST_F(Win32PatternDialogTest, ClickingARowStoresItsPatternAndShowsItsIllustration) {
  struct Case {
    std::vector<int32_t> rows;
    const char* itemNo;
    const char* line;
  };
  const Case cases[] = {
      {{1}, "2", "row=1 bitmap=12013"},    {{2}, "3", "row=2 bitmap=12015"},    {{3}, "4", "row=3 bitmap=12011"},
      {{4}, "5", "row=4 bitmap=12008"},    {{5}, "6", "row=5 bitmap=12009"},    {{6}, "7", "row=6 bitmap=12010"},
      {{8}, "9", "row=8 bitmap=12016"},    {{1, 3}, "4", "row=3 bitmap=12013"}, {{5, 7}, "8", "row=7 bitmap=12009"},
      {{8, 3, 0}, "1", "row=0 bitmap=12011"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UseFile(folder_ / ("case-" + std::to_string(round++) + ".txt"));
    Store(kProtrude, ORV_T("2.50"));
    Store(kAutoSave, ORV_T("yes"));
    lines_.clear();
    for (int32_t row : c.rows) platform::QueueDialogAction(DialogAction::ClickRow(kList, row));
    RunPatternDialog();
    ASSERT_EQ(lines_.size(), c.rows.size() + 2);
    EXPECT_EQ(lines_[c.rows.size()], std::string("dialog: A=2.50 B=3.0 C=0.1 auto-save=0 ") + c.line);
    EXPECT_EQ(StoredAll(), (std::vector<std::string>{"2.5", "3.0", "0.1", "0", c.itemNo}));
  }
}

TEST_F(Win32PatternDialogTest, ClickBelowTheLastRowChangesNothing) {
  std::vector<std::vector<std::string>> stored;
  onLine_ = [&](const std::string&) { stored.push_back(StoredAll()); };
  Store(kItemNo, ORV_T("6"));
  Queue({DialogAction::ClickRow(kList, 9), DialogAction::ClickRow(kList, 400),
         DialogAction::Click(platform::kDialogOk)});
  const DialogOutcome outcome = RunPatternDialog();
  EXPECT_TRUE(outcome.ok);
  // The list drops its selection itself on a click that hits no row.
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=5 bitmap=12009",
                                              "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=12009",
                                              "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=12009",
                                              "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=12009",
                                              "dialog: closed OK"}));
  ASSERT_EQ(stored.size(), 5u);
  for (const std::vector<std::string>& texts : stored) EXPECT_EQ(texts, stored[0]);
  EXPECT_EQ(Stored(kItemNo), "6");
  onLine_ = nullptr;
}

TEST_F(Win32PatternDialogTest, CheckBoxStoresItsStateAtEachClick) {
  std::vector<std::string> stored;
  onLine_ = [&](const std::string&) { stored.push_back(Stored(kAutoSave)); };
  Queue({DialogAction::Click(kCheck), DialogAction::Click(kCheck)});
  RunPatternDialog();
  EXPECT_EQ(stored, (std::vector<std::string>{"0", "1", "0", "0"}));
  ASSERT_EQ(lines_.size(), 4u);
  EXPECT_EQ(lines_[1], "dialog: A=1.0 B=3.0 C=0.1 auto-save=1 row=0 bitmap=12011");
  EXPECT_EQ(lines_[2], kDefaultsLine);
  onLine_ = nullptr;
}

TEST_F(Win32PatternDialogTest, HowTheDialogCloses) {
  struct Case {
    const char* what;
    std::vector<DialogAction> actions;
    bool ok;
    const char* closeCommand;
    const char* itemNo;
  };
  const Case cases[] = {
      {"double click on a row", {DialogAction::DoubleClickRow(kList, 4)}, true, "", "5"},
      {"double click below the rows", {DialogAction::DoubleClickRow(kList, 9)}, true, "", "1"},
      {"click on the picture", {DialogAction::Click(kPicture)}, true, "", "1"},
      {"OK", {DialogAction::Click(platform::kDialogOk)}, true, "", "1"},
      {"Cancel", {DialogAction::Click(platform::kDialogCancel)}, false, "", "1"},
      {"delete", {DialogAction::Click(kDelete)}, true, "DEL", "1"},
      {"delete after changes",
       {DialogAction::TypeText(kEditA, ORV_T("2.5")), DialogAction::Click(kCheck), DialogAction::ClickRow(kList, 5),
        DialogAction::Click(kDelete)},
       true, "DEL", "6"},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseFile(folder_ / ("case-" + std::to_string(round++) + ".txt"));
    lines_.clear();
    for (const DialogAction& action : c.actions) platform::QueueDialogAction(action);
    platform::QueueDialogAction(DialogAction::Click(kCheck));  // left for the next dialog
    const DialogOutcome outcome = RunPatternDialog();
    EXPECT_EQ(outcome.ok, c.ok);
    EXPECT_EQ(platform::ToUtf8(outcome.closeCommand), c.closeCommand);
    EXPECT_EQ(lines_.back(), c.ok ? "dialog: closed OK" : "dialog: closed Cancel");
    EXPECT_EQ(lines_.size(), c.actions.size() + 2);
    EXPECT_EQ(platform::PendingDialogActionCount(), 1u);
    EXPECT_EQ(Stored(kItemNo), c.itemNo);
    platform::ClearDialogActions();
  }
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"2.5", "3.0", "0.1", "1", "6"}));
}

TEST_F(Win32PatternDialogTest, MembersAfterTheRun) {
  const platform::ModuleResourceScope resources(KerflineApp());
  struct Case {
    int32_t closeWith;
    const char* protrude;
  };
  for (const Case& c : {Case{platform::kDialogCancel, "1.50"}, Case{platform::kDialogOk, "1.5"}}) {
    SCOPED_TRACE(c.closeWith);
    Store(kProtrude, ORV_T("1.50"));
    Store(kAutoSave, ORV_T("1"));
    KerflineDlg dialog;
    Queue({DialogAction::ClickRow(kList, 9), DialogAction::Click(c.closeWith)});
    EXPECT_EQ(dialog.DoModal(), c.closeWith);
    EXPECT_EQ(platform::ToUtf8(dialog.textProtrude), c.protrude);
    EXPECT_EQ(platform::ToUtf8(dialog.textWidth), "3.0");
    EXPECT_EQ(dialog.autoSaveCheck, 1);
    EXPECT_EQ(dialog.itemNo, 1);
    EXPECT_FALSE(dialog.patternList.IsBound());
  }
}

// Actions the dialog cannot take are noted and skipped; a template the module lacks fails.
TEST_F(Win32PatternDialogTest, ActionsItCannotTakeAndTemplatesItLacks) {
  Queue({DialogAction::Click(kEditA), DialogAction::ClickRow(kEditA, 0), DialogAction::TypeText(kList, ORV_T("1")),
         DialogAction::Click(4242)});
  RunPatternDialog();
  EXPECT_EQ(lines_, (std::vector<std::string>{kDefaultsLine, "dialog: edit 12012 takes no click, action ignored",
                                              kDefaultsLine, "dialog: no list 12012, action ignored", kDefaultsLine,
                                              "dialog: no edit 12011, action ignored", kDefaultsLine,
                                              "dialog: no control 4242, action ignored", kDefaultsLine,
                                              "dialog: no more actions, closed Cancel"}));

  lines_.clear();
  const platform::ModuleResourceScope resources(KerflineApp());
  platform::ModalDialog missing(12999);
  EXPECT_EQ(missing.DoModal(), platform::kDialogFailed);
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: template 12999 not found"}));
}

// Each new illustration replaces the previous one, which is deleted; the last goes with the
// dialog (the fixture checks that no bitmap is left).
TEST_F(Win32PatternDialogTest, OneIllustrationAliveAtATime) {
  size_t most = 0;
  onLine_ = [&](const std::string&) { most = std::max(most, platform::Win32ImagesAlive()); };
  Queue({DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 3),
         DialogAction::ClickRow(kList, 8), DialogAction::ClickRow(kList, 4)});
  RunPatternDialog();
  EXPECT_EQ(most, 1u);
}

}  // namespace

// The pattern dialog, driven headless: what it shows and what it stores.
#include "dialog/pattern_dialog_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog/kerfline_app.h"
#include "dialog/kerfline_dlg.h"
#include "dialog/pattern_resources.h"
#include "dialog_fixture.h"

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

using PatternDialogTest = DialogTest;

TEST_F(PatternDialogTest, FirstOpeningShowsAndStoresTheDefaults) {
  const DialogOutcome outcome = RunPatternDialog();
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.closeCommand.empty());
  EXPECT_EQ(lines_, (std::vector<std::string>{kDefaultsLine, "dialog: no more actions, closed Cancel"}));
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"1.0", "3.0", "0.1", "0", "1"}));

  const platform::HeadlessDialogState& dialog = platform::LastHeadlessDialog();
  EXPECT_EQ(dialog.templateId, 12000);
  EXPECT_EQ(dialog.focusId, kList);
  const platform::HeadlessControl* list = dialog.Find(kList);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->columns.size(), 2u);
  EXPECT_EQ(platform::ToUtf8(list->columns[0].heading), "구분");
  EXPECT_EQ(list->columns[0].align, platform::ColumnAlign::Center);
  EXPECT_EQ(list->columns[0].widthPixels, 50);
  EXPECT_EQ(platform::ToUtf8(list->columns[1].heading), "오버컷ㆍ언더컷방식");
  EXPECT_EQ(list->columns[1].align, platform::ColumnAlign::Left);
  EXPECT_EQ(list->columns[1].widthPixels, 220);
  EXPECT_EQ(list->extendedStyles, platform::kListGridLines | platform::kListFullRowSelect);
  EXPECT_TRUE(list->listStyles & platform::kListKeepSelectionShown);
  EXPECT_FALSE(list->headerEnabled);

  const std::vector<std::vector<std::string>> rows = {
      {"오버컷", "[패턴A] 원호 오버컷"}, {"오버컷", "[패턴B] 코너 오버컷"},
      {"오버컷", "[패턴C] 사각 오버컷"}, {"=====", "======================"},
      {"언더컷", "[패턴A] 원호 언더컷"}, {"언더컷", "[패턴B] 코너 언더컷"},
      {"언더컷", "[패턴C] 사각 언더컷"}, {"=====", "======================"},
      {"공통", "[패턴A] 각도 언더컷"},
  };
  ASSERT_EQ(list->rows.size(), rows.size());
  for (size_t row = 0; row < rows.size(); ++row) {
    ASSERT_EQ(list->rows[row].size(), 2u);
    EXPECT_EQ(platform::ToUtf8(list->rows[row][0]), rows[row][0]) << "row " << row;
    EXPECT_EQ(platform::ToUtf8(list->rows[row][1]), rows[row][1]) << "row " << row;
  }
  EXPECT_EQ(std::string(rows[3][1]).size(), 22u);
  EXPECT_EQ(list->selectionMark, 0);
  EXPECT_EQ(list->rowStates[0], platform::kRowSelected | platform::kRowFocused);
}

// What the dialog shows for stored texts; nullptr leaves the value missing.
TEST_F(PatternDialogTest, OpeningShowsTheStoredSettingsInNormalForm) {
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
      {{nullptr, nullptr, nullptr, nullptr, ORV_T("12")}, "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=none"},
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
    // Opening and cancelling leaves every stored text as it was; missing ones get defaults.
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(Stored(kNames[i]), c.stored[i] ? platform::ToUtf8(c.stored[i]) : defaults[i]);
  }
}

// A's stored text keeps its form until its edit loses the focus or a list click stores all.
TEST_F(PatternDialogTest, StoredTextStaysUntilTheEditIsLeftOrTheListIsClicked) {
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
      // The click pushes the members into the edits, so A shows its stored text again.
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

TEST_F(PatternDialogTest, LeavingAnEditStoresItsNumberAtOnceEvenWhenCancelled) {
  struct Case {
    int32_t edit;
    const OrvChar* typed;
    const OrvChar* name;
    const char* stored;
  };
  const Case cases[] = {
      {kEditA, ORV_T("2"), kProtrude, "2.0"},       {kEditB, ORV_T("2"), kWidth, "2.0"},
      {kEditC, ORV_T("0.125"), kCornerR, "0.125"},  {kEditB, ORV_T("abc"), kWidth, "0.0"},
      {kEditB, ORV_T(""), kWidth, "0.0"},           {kEditB, ORV_T("1.23456789"), kWidth, "1.234568"},
      {kEditC, ORV_T(" 3.25 mm"), kCornerR, "3.25"},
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
    EXPECT_EQ(storedAtLeaving, c.stored);
    EXPECT_EQ(Stored(c.name), c.stored);
    for (const OrvChar* other : {kProtrude, kWidth, kCornerR}) {
      if (other == c.name) continue;
      EXPECT_EQ(Stored(other), other == kProtrude ? "1.0" : other == kWidth ? "3.0" : "0.1");
    }
  }
  onLine_ = nullptr;
}

// Each row stores its pattern number with all the other settings; separators keep the
// illustration that was shown.
TEST_F(PatternDialogTest, ClickingARowStoresItsPatternAndShowsItsIllustration) {
  struct Case {
    std::vector<int32_t> rows;
    const char* itemNo;
    const char* line;
  };
  const Case cases[] = {
      {{0}, "1", "row=0 bitmap=12011"},    {{1}, "2", "row=1 bitmap=12013"},    {{2}, "3", "row=2 bitmap=12015"},
      {{3}, "4", "row=3 bitmap=12011"},    {{4}, "5", "row=4 bitmap=12008"},    {{5}, "6", "row=5 bitmap=12009"},
      {{6}, "7", "row=6 bitmap=12010"},    {{7}, "8", "row=7 bitmap=12011"},    {{8}, "9", "row=8 bitmap=12016"},
      {{1, 3}, "4", "row=3 bitmap=12013"}, {{5, 7}, "8", "row=7 bitmap=12009"}, {{8, 3, 0}, "1", "row=0 bitmap=12011"},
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

TEST_F(PatternDialogTest, ClickBelowTheLastRowChangesNothing) {
  std::vector<std::string> files;
  onLine_ = [&](const std::string&) { files.push_back(ReadBytes(file_)); };
  Store(kItemNo, ORV_T("6"));
  Queue({DialogAction::ClickRow(kList, 9), DialogAction::ClickRow(kList, 400),
         DialogAction::Click(platform::kDialogOk)});
  const DialogOutcome outcome = RunPatternDialog();
  EXPECT_TRUE(outcome.ok);
  // The list itself drops its selection on a click that hits no row, as the Windows list does.
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=5 bitmap=12009",
                                              "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=12009",
                                              "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=12009",
                                              "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=-1 bitmap=12009",
                                              "dialog: closed OK"}));
  ASSERT_EQ(files.size(), 5u);
  for (const std::string& file : files) EXPECT_EQ(file, files[0]);
  EXPECT_EQ(Stored(kItemNo), "6");
  onLine_ = nullptr;
}

TEST_F(PatternDialogTest, CheckBoxStoresItsStateAtEachClick) {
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

TEST_F(PatternDialogTest, HowTheDialogCloses) {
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
  // The changes before the delete button stay stored.
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"2.5", "3.0", "0.1", "1", "6"}));
}

// The members as the caller finds them after the run: OK takes the controls into them.
TEST_F(PatternDialogTest, MembersAfterTheRun) {
  const platform::ModuleResourceScope resources(KerflineApp());
  {
    KerflineDlg dialog;
    EXPECT_EQ(platform::ToUtf8(dialog.subkey), "Kerfline");
    EXPECT_TRUE(dialog.closeCommand.empty());
    EXPECT_TRUE(dialog.textProtrude.empty() && dialog.textWidth.empty() && dialog.textCornerR.empty());
    EXPECT_EQ(dialog.autoSaveCheck, 0);
    EXPECT_EQ(dialog.itemNo, -1);
    EXPECT_FALSE(dialog.patternList.IsBound());
  }
  struct Case {
    int32_t closeWith;
    const char* protrude;
    int32_t autoSave;
  };
  for (const Case& c : {Case{platform::kDialogCancel, "1.50", 1}, Case{platform::kDialogOk, "1.5", 1}}) {
    SCOPED_TRACE(c.closeWith);
    Store(kProtrude, ORV_T("1.50"));
    Store(kAutoSave, ORV_T("1"));
    KerflineDlg dialog;
    Queue({DialogAction::ClickRow(kList, 9), DialogAction::Click(c.closeWith)});
    EXPECT_EQ(dialog.DoModal(), c.closeWith);
    EXPECT_EQ(platform::ToUtf8(dialog.textProtrude), c.protrude);
    EXPECT_EQ(platform::ToUtf8(dialog.textWidth), "3.0");
    EXPECT_EQ(dialog.autoSaveCheck, c.autoSave);
    EXPECT_EQ(dialog.itemNo, 1);  // the click below the rows did not change it
    EXPECT_FALSE(dialog.patternList.IsBound());
  }
}

// The template and bitmaps are the module's: without its resources the dialog cannot show.
TEST_F(PatternDialogTest, RunsOnlyWithTheModulesResources) {
  KerflineDlg dialog;
  EXPECT_EQ(dialog.DoModal(), platform::kDialogFailed);
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: template 12000 not found"}));
  EXPECT_FALSE(std::filesystem::exists(file_));

  const platform::ModuleResources* during = nullptr;
  onLine_ = [&](const std::string&) { during = platform::CurrentResourceContext().resources; };
  RunPatternDialog();
  EXPECT_EQ(during, &KerflineResources());
  EXPECT_EQ(during, KerflineApp().Resources());
  EXPECT_NE(KerflineApp().Module(), nullptr);
  EXPECT_EQ(platform::CurrentResourceContext().resources, nullptr);
  onLine_ = nullptr;
}

// Each new illustration replaces the previous one, which is deleted; the last goes with the
// dialog (the fixture checks that none is left).
TEST_F(PatternDialogTest, OneIllustrationAliveAtATime) {
  size_t most = 0;
  onLine_ = [&](const std::string&) { most = std::max(most, platform::HeadlessImagesAlive()); };
  Queue({DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 3),
         DialogAction::ClickRow(kList, 8), DialogAction::ClickRow(kList, 4)});
  RunPatternDialog();
  EXPECT_EQ(most, 1u);
  EXPECT_EQ(platform::HeadlessImagesAlive(), 0u);
  onLine_ = nullptr;
}

}  // namespace

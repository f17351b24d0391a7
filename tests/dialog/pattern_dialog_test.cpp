// The pattern dialog, driven headless: the headless controls as the dialog fills them, and what
// only the headless run shows. Its behaviour cases are the shared table's (shared_cases_test.cpp).
#include "dialog/pattern_dialog_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialog/kerfline_app.h"
#include "dialog/kerfline_dlg.h"
#include "dialog/pattern_resources.h"
#include "dialog_fixture.h"

namespace {

const OrvChar* const kProtrude = ORV_T("mMainProtrude");
const OrvChar* const kWidth = ORV_T("mMainWidth");
const OrvChar* const kCornerR = ORV_T("mMainCornerR");
const OrvChar* const kAutoSave = ORV_T("mMainIsSettingCopy");
const OrvChar* const kItemNo = ORV_T("mMainItemNo");
const OrvChar* const kNames[] = {kProtrude, kWidth, kCornerR, kAutoSave, kItemNo};

// Also the number of the first pattern's bitmap in the template header, so bitmap=12011 in the
// notes names a picture and not this list.
constexpr int32_t kList = 12011;

// The row counts from 0 while the stored item number counts from 1: a first opening shows row=0
// and stores "1".
const char* const kDefaultsLine = "dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=0 bitmap=12011";

// Texts come back in the order of kNames, and an unreadable setting yields "(missing)" in its
// place, so one lost value does not shift the others in a comparison.
std::vector<std::string> StoredAll() {
  std::vector<std::string> texts;
  for (const OrvChar* name : kNames) texts.push_back(DialogTest::Stored(name));
  return texts;
}

using PatternDialogTest = DialogTest;

// Nothing is queued, so the run ends itself with Cancel right after opening. The defaults found in
// the store afterwards therefore come from the opening and not from OK.
TEST_F(PatternDialogTest, FirstOpeningShowsAndStoresTheDefaults) {
  const DialogOutcome outcome = RunPatternDialog();
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(outcome.closeCommand.empty());
  EXPECT_EQ(lines_, (std::vector<std::string>{kDefaultsLine, "dialog: no more actions, closed Cancel"}));
  EXPECT_EQ(StoredAll(), (std::vector<std::string>{"1.0", "3.0", "0.1", "0", "1"}));

  // The headless state stays readable after the run has ended, so the controls are checked here as
  // the closed dialog left them.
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
  // Tested as a single bit, so other list styles may be set beside it; the extended styles above
  // must match exactly.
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
  // Guards the expected literal itself, whose length is hard to count by eye; the loop above has
  // already matched it to the dialog's text.
  EXPECT_EQ(std::string(rows[3][1]).size(), 22u);
  EXPECT_EQ(list->selectionMark, 0);
  EXPECT_EQ(list->rowStates[0], platform::kRowSelected | platform::kRowFocused);
}

// A dialog not yet run: its members before DoModal fills them.
// A field OK refuses gets the focus (the first refused, in the order A, B, C), so that the
// person retypes it there.
TEST_F(PatternDialogTest, TheFieldOkRefusesGetsTheFocus) {
  using platform::DialogAction;
  // One entry per note: 0 opening, 1 and 2 the typing, 3 the first OK, 4 the retyped B, 5 the
  // second OK, 6 Cancel, 7 closing.
  std::vector<int32_t> focused;
  onLine_ = [&](const std::string&) { focused.push_back(platform::LastHeadlessDialog().focusId); };
  // C is spoiled before B, so focus landing on B at the first OK shows that the order of the
  // fields decides and not the order of typing.
  Queue({DialogAction::TypeText(12014, ORV_T("x")), DialogAction::TypeText(12013, ORV_T("0")),
         DialogAction::Click(platform::kDialogOk), DialogAction::TypeText(12013, ORV_T("2")),
         DialogAction::Click(platform::kDialogOk), DialogAction::Click(platform::kDialogCancel)});
  RunPatternDialog();
  // The callback holds a reference to the local vector, so it is dropped before the ASSERT below
  // can leave the test early.
  onLine_ = nullptr;
  ASSERT_EQ(focused.size(), 8u);  // opening, each action, closing
  EXPECT_EQ(focused[3], 12013);  // B before C
  EXPECT_EQ(focused[5], 12014);
  // B's 2 was accepted by the second OK and stays stored although that OK refused C and the dialog
  // then closed by Cancel; C keeps its default.
  EXPECT_EQ(Stored(kWidth), "2.0");
  EXPECT_EQ(Stored(kCornerR), "0.1");
}

TEST_F(PatternDialogTest, MembersBeforeTheRun) {
  const platform::ModuleResourceScope resources(KerflineApp());
  KerflineDlg dialog;
  EXPECT_EQ(platform::ToUtf8(dialog.subkey), "Kerfline");
  EXPECT_TRUE(dialog.closeCommand.empty());
  EXPECT_TRUE(dialog.textProtrude.empty() && dialog.textWidth.empty() && dialog.textCornerR.empty());
  EXPECT_EQ(dialog.autoSaveCheck, 0);
  // No pattern is chosen yet; -1 lies outside the item numbers, which start at 1.
  EXPECT_EQ(dialog.itemNo, -1);
  EXPECT_FALSE(dialog.patternList.IsBound());
}

// The template and bitmaps are the module's: without its resources the dialog cannot show.
TEST_F(PatternDialogTest, RunsOnlyWithTheModulesResources) {
  // No ModuleResourceScope is opened here, unlike in the test above, so the template lookup has no
  // resources to search.
  KerflineDlg dialog;
  EXPECT_EQ(dialog.DoModal(), platform::kDialogFailed);
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: template 12000 not found"}));
  // A missing file shows that the failed run stopped before storing any defaults.
  EXPECT_FALSE(std::filesystem::exists(file_));

  const platform::ModuleResources* during = nullptr;
  onLine_ = [&](const std::string&) { during = platform::CurrentResourceContext().resources; };
  // Called without a scope as well, yet it succeeds: the run puts the module's resources in place
  // itself, and the context is empty again once it returns.
  RunPatternDialog();
  EXPECT_EQ(during, &KerflineResources());
  EXPECT_EQ(during, KerflineApp().Resources());
  EXPECT_NE(KerflineApp().Module(), nullptr);
  EXPECT_EQ(platform::CurrentResourceContext().resources, nullptr);
  onLine_ = nullptr;
}

}  // namespace

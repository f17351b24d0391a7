// The first step's end button and the pattern dialog: what each way of closing it means for
// the run, and that the dialog's changes are what the next first step loads.
#include <string>
#include <vector>

#include "platform/dialog_headless.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

using namespace relief;

using platform::DialogAction;

constexpr int32_t kList = 12011;
constexpr int32_t kOk = 1;
constexpr int32_t kCancel = 2;
constexpr int32_t kDeleteButton = 12001;

// Every test starts with a rectangle drawn and the command running in its first step, with pattern
// 1, width 3.0 already loaded from the settings.
class DialogFlowTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    platform::SetDialogBackend(&platform::HeadlessDialogBackend());  // the default on Windows is Win32
    platform::ClearDialogActions();
    UseSettings(1, 1.0, 3.0, 0.1);
    AddRectangle();
    StartCommand();
  }
  void TearDown() override {
    // Unused actions are dropped here so that they cannot answer a dialog in a later test.
    platform::ClearDialogActions();
    platform::SetDialogBackend(nullptr);
    PluginTest::TearDown();
  }
  // Actions must be queued before sim::EndButton(), because the dialog opens and closes within
  // that call.
  static void Queue(std::initializer_list<DialogAction> actions) {
    for (const DialogAction& a : actions) platform::QueueDialogAction(a);
  }
  // Searches from the newest entry back, so earlier events in the transcript do not matter; -1
  // means that no event was recorded.
  static int32_t LastEventCode() {
    const auto& t = sim::Transcript();
    for (auto it = t.rbegin(); it != t.rend(); ++it) {
      if (it->kind == sim::TranscriptKind::Event) return it->code;
    }
    return -1;
  }
};

TEST_F(DialogFlowTest, OkEndsTheRunAndReloadsTheSettingsAtOnce) {
  Queue({DialogAction::ClickRow(kList, 1), DialogAction::Click(kOk)});
  sim::EndButton();
  EXPECT_EQ(LastEventCode(), 0);
  EXPECT_FALSE(sim::IsRunning());
  // Rows count from 0 and patterns from 1: clicking row 1 selects pattern 2, in memory as well as
  // in the store.
  EXPECT_EQ(ThePluginState().patternNo, 2);
  EXPECT_EQ(StoredSetting(ORV_T("mMainItemNo")), "2");
}

TEST_F(DialogFlowTest, CancelEndsTheRunWithTheChangesStoredButNotLoaded) {
  Queue({DialogAction::ClickRow(kList, 2), DialogAction::TypeText(12013, ORV_T("2")), DialogAction::Click(kCancel)});
  sim::EndButton();
  EXPECT_EQ(LastEventCode(), 0);
  // Memory still holds what SetUp's start loaded, pattern 1 and width 3.0, while the store already
  // has the new values.
  EXPECT_EQ(ThePluginState().patternNo, 1);
  EXPECT_DOUBLE_EQ(Relief().parameters.width, 3.0);
  EXPECT_EQ(StoredSetting(ORV_T("mMainItemNo")), "3");
  // The typed "2" is stored in normalised form, with a decimal.
  EXPECT_EQ(StoredSetting(ORV_T("mMainWidth")), "2.0");
  // The next first step loads them.
  ASSERT_TRUE(sim::StartCommand());
  EXPECT_EQ(ThePluginState().patternNo, 3);
  EXPECT_DOUBLE_EQ(Relief().parameters.width, 2.0);
}

TEST_F(DialogFlowTest, TheDeleteButtonLeadsToTheDeleteStep) {
  Queue({DialogAction::Click(kDeleteButton)});
  sim::EndButton();
  // Code 2 moves on to the delete step, where closing with OK or Cancel gives 0 and ends the run.
  EXPECT_EQ(LastEventCode(), 2);
  EXPECT_TRUE(sim::IsRunning());
  const std::vector<std::string> prompts = Texts(sim::TranscriptKind::Prompt);
  ASSERT_FALSE(prompts.empty());
  EXPECT_EQ(prompts.back(), "삭제형상(오버컷ㆍ언더컷형상) 지시 :");
  // In the delete step the end button ends the run; no dialog action is queued for it.
  sim::EndButton();
  EXPECT_FALSE(sim::IsRunning());
}

// A separator row cannot be chosen: OK keeps the pattern selected before, and the next first
// step builds it.
TEST_F(DialogFlowTest, ASeparatorRowKeepsThePatternChosenBefore) {
  Queue({DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 3), DialogAction::Click(kOk)});
  sim::EndButton();
  EXPECT_EQ(ThePluginState().patternNo, 2);
  EXPECT_EQ(StoredSetting(ORV_T("mMainItemNo")), "2");
  ASSERT_TRUE(sim::StartCommand());
  sim::Pick({1, 0.2});
  EXPECT_TRUE(Texts(sim::TranscriptKind::Box).empty());
  EXPECT_TRUE(sim::IsRunning());
  ExpectSound();
}

}  // namespace

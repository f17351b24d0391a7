// The pattern dialog's shared case table (web/tests/dialog-cases.json), run through every backend
// of this platform (headless, and on Windows the real Win32 dialog); the browser tests run the
// same cases through the page's HTML dialog. Beside the table, what only C++ callers see: the
// dialog's members after the run and the bitmaps it keeps alive.
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "dialog/kerfline_app.h"
#include "dialog/kerfline_dlg.h"
#include "dialog/pattern_dialog_run.h"
#include "dialog_backends.h"
#include "dialog_fixture.h"

namespace {

using platform::DialogAction;

constexpr int32_t kList = 12011;
constexpr int32_t kCheck = 12000;

class SharedDialogCasesTest : public DialogTest, public testing::WithParamInterface<BackendUnderTest> {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    platform::SetDialogBackend(GetParam().backend);
  }
  void TearDown() override {
    EXPECT_EQ(GetParam().imagesAlive(), 0u) << "a bitmap outlived its dialog";
    DialogTest::TearDown();
  }
};

nlohmann::json LoadCases() {
  std::ifstream file(std::string(KERFLINE_SOURCE_DIR) + "/web/tests/dialog-cases.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

DialogAction ActionOf(const nlohmann::json& action) {
  if (action.contains("row")) return DialogAction::ClickRow(kList, action["row"].get<int32_t>());
  if (action.contains("doubleRow")) return DialogAction::DoubleClickRow(kList, action["doubleRow"].get<int32_t>());
  if (action.contains("type"))
    return DialogAction::TypeText(action["type"][0].get<int32_t>(), platform::FromUtf8(action["type"][1].get<std::string>()));
  return DialogAction::Click(action["click"].get<int32_t>());
}

// Each named setting's stored text against the case's.
void ExpectStored(const nlohmann::json& settings, const std::string& when) {
  for (const auto& [name, value] : settings.items())
    EXPECT_EQ(DialogTest::Stored(platform::FromUtf8(name).c_str()), value.get<std::string>()) << name << " " << when;
}

TEST_P(SharedDialogCasesTest, EveryCaseOfTheTable) {
  const nlohmann::json table = LoadCases();
  ASSERT_FALSE(table.is_discarded()) << "web/tests/dialog-cases.json is no JSON";
  ASSERT_FALSE(table["cases"].empty());
  int round = 0;
  for (const nlohmann::json& c : table["cases"]) {
    SCOPED_TRACE(c["name"].get<std::string>());
    if (c.contains("notOn") && c["notOn"].contains(GetParam().name)) continue;
    UseFile(folder_ / ("shared-" + std::to_string(round++) + ".txt"));
    for (const auto& [name, value] : c["stored"].items())
      Store(platform::FromUtf8(name).c_str(), platform::FromUtf8(value.get<std::string>()).c_str());
    lines_.clear();
    const nlohmann::json& storedAt = c.contains("storedAt") ? c["storedAt"] : nlohmann::json::array();
    const bool untouched = c.value("storesNothingAfterOpening", false);
    std::string onOpening;
    onLine_ = [&](const std::string&) {
      const size_t step = lines_.size() - 1;
      if (step < storedAt.size()) ExpectStored(storedAt[step], "at note " + std::to_string(step));
      if (untouched && step == 0) onOpening = ReadBytes(file_);
      if (untouched) {
        EXPECT_EQ(ReadBytes(file_), onOpening) << "the settings file changed by note " << step;
      }
    };
    const nlohmann::json& actions = c["actions"];
    for (const nlohmann::json& action : actions) platform::QueueDialogAction(ActionOf(action));
    platform::QueueDialogAction(DialogAction::Click(kCheck));  // left for the next dialog
    std::vector<std::string> said;
    SetPatternDialogSayer([&](const OrvChar* text) { said.push_back(platform::ToUtf8(text)); });
    const DialogOutcome outcome = RunPatternDialog();
    SetPatternDialogSayer(nullptr);
    onLine_ = nullptr;
    EXPECT_EQ(said, c.value("says", std::vector<std::string>{}));
    // One note on opening, one after each action, then the closing note.
    ASSERT_EQ(lines_.size(), actions.size() + 2);
    const nlohmann::json& shows = c["shows"];
    ASSERT_GE(shows.size(), actions.size());
    for (size_t i = 0; i < shows.size(); ++i) EXPECT_EQ(lines_[i], "dialog: " + shows[i].get<std::string>()) << "note " << i;
    EXPECT_EQ(lines_.back(), "dialog: closed " + c["result"].get<std::string>());
    EXPECT_EQ(outcome.ok, c["result"] == "OK");
    EXPECT_EQ(platform::ToUtf8(outcome.closeCommand), c.value("closeCommand", ""));
    EXPECT_EQ(platform::PendingDialogActionCount(), 1u);
    platform::ClearDialogActions();
    ExpectStored(c["storedAfter"], "after closing");
    if (untouched) {
      EXPECT_EQ(ReadBytes(file_), onOpening) << "the settings file changed on closing";
    }
  }
}

// The members as the caller finds them after the run: OK takes the controls into them.
TEST_P(SharedDialogCasesTest, MembersAfterTheRun) {
  const platform::ModuleResourceScope resources(KerflineApp());
  struct Case {
    int32_t closeWith;
    const char* protrude;
  };
  for (const Case& c : {Case{platform::kDialogCancel, "1.50"}, Case{platform::kDialogOk, "1.5"}}) {
    SCOPED_TRACE(c.closeWith);
    Store(ORV_T("mMainProtrude"), ORV_T("1.50"));
    Store(ORV_T("mMainIsSettingCopy"), ORV_T("1"));
    KerflineDlg dialog;
    Queue({DialogAction::ClickRow(kList, 9), DialogAction::Click(c.closeWith)});
    EXPECT_EQ(dialog.DoModal(), c.closeWith);
    EXPECT_EQ(platform::ToUtf8(dialog.textProtrude), c.protrude);
    EXPECT_EQ(platform::ToUtf8(dialog.textWidth), "3.0");
    EXPECT_EQ(dialog.autoSaveCheck, 1);
    EXPECT_EQ(dialog.itemNo, 1);  // the click below the rows did not change it
    EXPECT_FALSE(dialog.patternList.IsBound());
  }
}

// Each new illustration replaces the previous one, which is deleted; the last goes with the
// dialog (the fixture checks that none is left).
TEST_P(SharedDialogCasesTest, OneIllustrationAliveAtATime) {
  size_t most = 0;
  onLine_ = [&](const std::string&) { most = std::max(most, GetParam().imagesAlive()); };
  Queue({DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 1), DialogAction::ClickRow(kList, 3),
         DialogAction::ClickRow(kList, 8), DialogAction::ClickRow(kList, 4)});
  RunPatternDialog();
  onLine_ = nullptr;
  EXPECT_EQ(most, 1u);
}

INSTANTIATE_TEST_SUITE_P(Backends, SharedDialogCasesTest, testing::ValuesIn(BackendsUnderTest()),
                         [](const testing::TestParamInfo<BackendUnderTest>& run) { return run.param.name; });

}  // namespace

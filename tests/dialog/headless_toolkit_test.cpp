// The dialog toolkit on its headless backend, with a small dialog of its own: data exchange,
// the handler table, what the controls do for the user, and the resource scope.
#include "platform/dialog_headless.h"
#include "platform/dialog_toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ControlEvent;
using platform::ControlKind;
using platform::ControlNotice;
using platform::DialogAction;

// The tests refer to controls by these ids, and refusal notes print them too, as in "label 15
// takes no click".
constexpr int32_t kEdit = 10, kCheck = 11, kList = 12, kPicture = 13, kButton = 14, kLabel = 15;

// The third field is the tag that the state lines print: E, K, L and P show up as "E=hello K=1
// L=-1 P=none". A control with nullptr there, such as the button or the label, leaves no trace in
// those lines.
constexpr platform::ControlResource kControls[] = {
    {kEdit, ControlKind::Edit, "E", 0},
    {kCheck, ControlKind::CheckBox, "K", 0},
    {kList, ControlKind::ListView, "L", platform::kListSingleSelection},
    {kPicture, ControlKind::Picture, "P", 0},
    {kButton, ControlKind::PushButton, nullptr, 0},
    {kLabel, ControlKind::Label, nullptr, 0},
    {platform::kDialogOk, ControlKind::PushButton, nullptr, 0},
    {platform::kDialogCancel, ControlKind::PushButton, nullptr, 0},
};
// Template 500 is the id that TestDialog's constructor passes on, so the two must change together.
constexpr platform::DialogResource kDialogs[] = {{500, kControls}};
// OnPicture counts on 7 being listed here and on 8 being absent.
constexpr int32_t kBitmaps[] = {7};
const platform::ModuleResources kResources{kDialogs, kBitmaps};
// With no dialogs and no bitmaps, a lookup made while these are current must fail even if an outer
// scope has the template.
const platform::ModuleResources kOtherResources{};

// Joins the toolkit's application class to a resource table chosen by the test. The tests compare
// resource pointers by address, so the tables are namespace-level constants.
class TestApplication : public platform::ModuleApplication {
 public:
  explicit TestApplication(const platform::ModuleResources* resources) : platform::ModuleApplication(resources) {}
};

// The data members are public so that a test can preset them before DoModal and read them
// afterwards. The handlers write what they were told to log, which gives the order in which
// notices arrived.
class TestDialog : public platform::ModalDialog {
 public:
  TestDialog() : platform::ModalDialog(500) {
    // Being static, the table outlives the constructor. OnList is entered twice, once per event,
    // and tells the two apart by notice.event.
    static const platform::HandlerEntry<TestDialog> kHandlers[] = {
        {kList, ControlEvent::Clicked, &TestDialog::OnList},
        {kList, ControlEvent::DoubleClicked, &TestDialog::OnList},
        {kButton, ControlEvent::Clicked, &TestDialog::OnButton},
        {kPicture, ControlEvent::Clicked, &TestDialog::OnPicture},
    };
    InstallHandlers(kHandlers);
  }

  OrvString text;
  int32_t check = 0;
  platform::ListViewControl list;
  std::vector<std::string> log;

 protected:
  // One function serves both directions: it shows the members when the dialog opens and writes
  // them back on OK. Text and check are copied, while list is tied to its control for the length
  // of the run.
  void ExchangeData(platform::DataExchange& exchange) override {
    exchange.Text(kEdit, text);
    exchange.Check(kCheck, check);
    exchange.Bind(kList, list);
  }
  bool OnInitDialog() override {
    // The base class's own initialisation runs before the list is touched.
    platform::ModalDialog::OnInitDialog();
    list.InsertColumn(0, ORV_T("c"), platform::ColumnAlign::Left, 40);
    // Rows 0 to 2 exist, so a click on row 3 counts as a miss in the list test.
    for (int32_t row = 0; row < 3; ++row) list.InsertRow(row, ORV_T("r"));
    return true;
  }

 private:
  // Writes the event and its row, such as "click 1" or "double 2". A click that hits no row
  // arrives with row -1 and is logged as "click -1".
  void OnList(const ControlNotice& notice) {
    log.push_back(std::string(notice.event == ControlEvent::Clicked ? "click " : "double ") +
                  std::to_string(notice.row));
  }
  // Row states set by the program: only rows that exist, one selected row at most.
  void OnButton(const ControlNotice&) {
    // Row -1 addresses every row at once. Selecting them all would break the single-selection
    // style given in kControls, so the call is expected to return false.
    const bool allRows = list.SetRowState(-1, platform::kRowSelected, platform::kRowSelected);
    log.push_back(allRows ? "row -1 set" : "row -1 refused");
    // Row 0 gets both states first. Selecting row 2 then takes the selection away from row 0 but
    // leaves it the focus, because the second call's mask names the selection alone.
    list.SetRowState(0, platform::kRowSelected | platform::kRowFocused, platform::kRowSelected | platform::kRowFocused);
    list.SetRowState(2, platform::kRowSelected, platform::kRowSelected);
    // The mask ~0u asks for every state bit. The expected "states 2 1" means that row 0 is left
    // with the focus bit (2) and row 2 has the selection bit (1).
    log.push_back("states " + std::to_string(list.RowState(0, ~0u)) + " " + std::to_string(list.RowState(2, ~0u)));
    // The setter returns the old mark, which is 2 after the double click on row 2. Mark 5 is
    // accepted although the list has three rows, so the mark is not held to existing rows.
    const int32_t previousMark = list.SetSelectionMark(5);
    log.push_back("mark was " + std::to_string(previousMark) + ", is " + std::to_string(list.SelectionMark()));
  }
  // SetImage hands back the image it displaces, and from then on the caller must delete it. Two
  // images are loaded from bitmap 7: the first comes back and is deleted here, while the second is
  // still shown when the handler ends and must be gone by TearDown's count.
  void OnPicture(const ControlNotice&) {
    platform::PictureControl picture = Picture(kPicture);
    // Bitmap 8 is not in kBitmaps, so this must give an image that tests false.
    const platform::Image missing = LoadBitmapImage(8);
    const platform::Image first = LoadBitmapImage(7);
    const platform::Image none = picture.SetImage(first);
    const platform::Image previous = picture.SetImage(LoadBitmapImage(7));
    log.push_back(std::string(missing ? "8 loaded" : "8 missing") + (none ? ", had one" : ", had none") +
                  (previous == first ? ", got the first back" : ", lost the first"));
    DeleteImage(previous);
  }
};

// The backend, the action queue and the observer are global to the toolkit, so the fixture sets
// them up before each test and clears them after it.
class HeadlessToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetDialogBackend(&platform::HeadlessDialogBackend());
    platform::ClearDialogActions();
    // The lambda holds this fixture's address, so TearDown has to remove the observer before the
    // fixture is destroyed.
    platform::SetDialogObserver([this](const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    platform::SetDialogObserver(nullptr);
    // A dialog that fails to open leaves its queued actions behind, and they would otherwise drive
    // the next test's dialog.
    platform::ClearDialogActions();
    platform::SetDialogBackend(nullptr);
    // Each bitmap loaded during the test must have been released by now, whether by a handler or
    // with the dialog that showed it.
    EXPECT_EQ(platform::HeadlessImagesAlive(), 0u);
  }
  // Actions must be queued before DoModal, which runs them in order and returns once the dialog
  // has closed. If none of them closes it, the dialog ends as Cancel when the queue is empty.
  static void Queue(std::initializer_list<DialogAction> actions) {
    for (const DialogAction& action : actions) platform::QueueDialogAction(action);
  }

  TestApplication application_{&kResources};
  std::vector<std::string> lines_;
};

// The same edits are made twice and only the closing button differs. OK must bring back "bye" and
// 0, while Cancel must leave the members at "hello" and 1.
TEST_F(HeadlessToolkitTest, DataExchangeRunsBothWays) {
  const platform::ModuleResourceScope resources(application_);
  struct Case {
    int32_t closeWith;
    const char* text;
    int32_t check;
  };
  for (const Case& c : {Case{platform::kDialogOk, "bye", 0}, Case{platform::kDialogCancel, "hello", 1}}) {
    SCOPED_TRACE(c.closeWith);
    // Both cases share one fixture, so without this the second comparison would also see the first
    // case's lines.
    lines_.clear();
    TestDialog dialog;
    dialog.text = ORV_T("hello");
    dialog.check = 1;
    // Clicking the check box toggles it, here from the preset 1 to 0.
    Queue({DialogAction::TypeText(kEdit, ORV_T("bye")), DialogAction::Click(kCheck), DialogAction::Click(c.closeWith)});
    EXPECT_EQ(dialog.DoModal(), c.closeWith);
    // A state line is noted at opening and after each action, the closing click included. Three
    // actions therefore give four state lines, the last two alike, and then the closing line.
    EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: E=hello K=1 L=-1 P=none", "dialog: E=bye K=1 L=-1 P=none",
                                                "dialog: E=bye K=0 L=-1 P=none", "dialog: E=bye K=0 L=-1 P=none",
                                                c.closeWith == platform::kDialogOk ? "dialog: closed OK"
                                                                                   : "dialog: closed Cancel"}));
    EXPECT_EQ(platform::ToUtf8(dialog.text), c.text);
    EXPECT_EQ(dialog.check, c.check);
    // The binding ends with the dialog, so list must not be used after DoModal returns.
    EXPECT_FALSE(dialog.list.IsBound());
    EXPECT_FALSE(dialog.IsRunning());
  }
}

// A click selects and focuses the row under it before the dialog hears of it; a double click
// is heard as a click and then the double click; a miss clears the selection.
TEST_F(HeadlessToolkitTest, ListClicksActAsOnWindows) {
  const platform::ModuleResourceScope resources(application_);
  TestDialog dialog;
  // Row 3 is one past the last row and stands for the miss. The button comes last so that OnButton
  // starts from a cleared selection.
  Queue({DialogAction::ClickRow(kList, 1), DialogAction::DoubleClickRow(kList, 2), DialogAction::ClickRow(kList, 3),
         DialogAction::Click(kButton)});
  EXPECT_EQ(dialog.DoModal(), platform::kDialogCancel);
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"click 1", "click 2", "double 2", "click -1", "row -1 refused",
                                                  "states 2 1", "mark was 2, is 5"}));
  // One line for the opening, one for each of the four actions and one for the close. The double
  // click raises two notices but still gives a single line.
  ASSERT_EQ(lines_.size(), 6u);
  EXPECT_EQ(lines_[1], "dialog: E= K=0 L=1 P=none");
  EXPECT_EQ(lines_[2], "dialog: E= K=0 L=2 P=none");
  EXPECT_EQ(lines_[3], "dialog: E= K=0 L=-1 P=none");
  // The miss had cleared the selection, so L=2 comes from OnButton selecting row 2.
  EXPECT_EQ(lines_[4], "dialog: E= K=0 L=2 P=none");
  EXPECT_EQ(lines_[5], "dialog: no more actions, closed Cancel");
}

TEST_F(HeadlessToolkitTest, PictureHandsBackItsPreviousImage) {
  const platform::ModuleResourceScope resources(application_);
  TestDialog dialog;
  Queue({DialogAction::Click(kPicture)});
  dialog.DoModal();
  EXPECT_EQ(dialog.log, (std::vector<std::string>{"8 missing, had none, got the first back"}));
  EXPECT_EQ(lines_[1], "dialog: E= K=0 L=-1 P=7");
  // The record of the last dialog stays readable after it has closed, and it keeps the bitmap's id
  // rather than a live image.
  EXPECT_EQ(platform::LastHeadlessDialog().Find(kPicture)->bitmapId, 7);
}

TEST_F(HeadlessToolkitTest, ActionsTheDialogCannotTakeAreNotedAndSkipped) {
  const platform::ModuleResourceScope resources(application_);
  TestDialog dialog;
  // These cover a label and an edit that take no click, an id that does not exist, a row click on
  // something other than a list, and typing into something other than an edit.
  Queue({DialogAction::Click(kLabel), DialogAction::Click(99), DialogAction::Click(kEdit),
         DialogAction::ClickRow(kEdit, 0), DialogAction::TypeText(kList, ORV_T("x"))});
  EXPECT_EQ(dialog.DoModal(), platform::kDialogCancel);
  // A refused action changes nothing, yet the state is still noted after it, so this line comes
  // back between the refusals.
  const std::string shown = "dialog: E= K=0 L=-1 P=none";
  EXPECT_EQ(lines_, (std::vector<std::string>{shown, "dialog: label 15 takes no click, action ignored", shown,
                                              "dialog: no control 99, action ignored", shown,
                                              "dialog: edit 10 takes no click, action ignored", shown,
                                              "dialog: no list 10, action ignored", shown,
                                              "dialog: no edit 12, action ignored", shown,
                                              "dialog: no more actions, closed Cancel"}));
  EXPECT_TRUE(dialog.log.empty());
}

TEST_F(HeadlessToolkitTest, ResourceScopesNestAndTheTemplateMustBeInTheCurrentOnes) {
  TestApplication other(&kOtherResources);
  EXPECT_EQ(platform::CurrentResourceContext().resources, nullptr);
  {
    const platform::ModuleResourceScope outer(application_);
    {
      // The inner scope hides the outer one completely. Template 500 is in the outer resources,
      // but the lookup does not fall back to them and DoModal fails.
      const platform::ModuleResourceScope inner(other);
      EXPECT_EQ(platform::CurrentResourceContext().resources, &kOtherResources);
      TestDialog dialog;
      EXPECT_EQ(dialog.DoModal(), platform::kDialogFailed);
    }
    // Leaving the inner block restores the outer context, both its resources and its module
    // handle.
    EXPECT_EQ(platform::CurrentResourceContext().resources, &kResources);
    EXPECT_EQ(platform::CurrentResourceContext().module, application_.Module());
  }
  EXPECT_EQ(platform::CurrentResourceContext().resources, nullptr);
  // A dialog can be constructed with no resources current, since the template is looked up in
  // DoModal.
  TestDialog dialog;
  EXPECT_EQ(dialog.DoModal(), platform::kDialogFailed);
  // A dialog that never opened notes the failure alone, with no state line and no closing line.
  EXPECT_EQ(lines_, (std::vector<std::string>{"dialog: template 500 not found", "dialog: template 500 not found"}));
}

}  // namespace

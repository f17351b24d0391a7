// The pattern dialog's shared case table (web/tests/dialog-cases.json), run through the
// headless backend: the browser tests run the same cases through the page's HTML dialog.
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "dialog/pattern_dialog_run.h"
#include "dialog_fixture.h"

namespace {

using platform::DialogAction;

class SharedDialogCasesTest : public DialogTest {};

// A missing or unreadable file leaves the text empty, which fails to parse just as malformed JSON
// does. With exceptions off, both come back as a discarded value, so the caller must test
// is_discarded() before indexing.
nlohmann::json LoadCases() {
  std::ifstream file(std::string(KERFLINE_SOURCE_DIR) + "/web/tests/dialog-cases.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

// The key an action carries picks its kind, with "row" tested first and "click" as the fallback.
// Rows belong to the list, control 12011.
DialogAction ActionOf(const nlohmann::json& action) {
  if (action.contains("row")) return DialogAction::ClickRow(12011, action["row"].get<int32_t>());
  // "type" holds a pair: the control's id, then the UTF-8 text to enter.
  if (action.contains("type"))
    return DialogAction::TypeText(action["type"][0].get<int32_t>(), platform::FromUtf8(action["type"][1].get<std::string>()));
  return DialogAction::Click(action["click"].get<int32_t>());
}

TEST_F(SharedDialogCasesTest, EveryCaseOfTheTable) {
  const nlohmann::json table = LoadCases();
  ASSERT_FALSE(table.is_discarded()) << "web/tests/dialog-cases.json is no JSON";
  int round = 0;
  for (const nlohmann::json& c : table["cases"]) {
    // A failed ASSERT below ends the whole test, not just this round, so the trace tells at which
    // case the table stopped.
    SCOPED_TRACE(c["name"].get<std::string>());
    // Each case gets its own settings file, shared-0.txt, shared-1.txt and so on, which keeps one
    // case's stored values out of the next.
    UseFile(folder_ / ("shared-" + std::to_string(round++) + ".txt"));
    for (const auto& [name, value] : c["stored"].items())
      Store(platform::FromUtf8(name).c_str(), platform::FromUtf8(value.get<std::string>()).c_str());
    // The count and indices below need the opening note at index 0, so earlier lines must go.
    lines_.clear();
    const nlohmann::json& actions = c["actions"];
    // Queued before the run, since RunPatternDialog returns only after the closing note.
    for (const nlohmann::json& action : actions) platform::QueueDialogAction(ActionOf(action));
    RunPatternDialog();
    // One note on opening, one after each action, then the closing note.
    ASSERT_EQ(lines_.size(), actions.size() + 2);
    EXPECT_EQ(lines_[actions.size() - 1], "dialog: " + c["shows"].get<std::string>());
    EXPECT_EQ(lines_.back(), "dialog: closed " + c["result"].get<std::string>());
    // Only the settings the case names are compared; a change to another one passes unnoticed.
    for (const auto& [name, value] : c["storedAfter"].items())
      EXPECT_EQ(Stored(platform::FromUtf8(name).c_str()), value.get<std::string>()) << name;
  }
}

}  // namespace

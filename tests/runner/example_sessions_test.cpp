// Every session in examples/ replayed with the real plug-in against the drawing stored beside
// it (NAME.expected.json: the final drawing with its transcript). A session without a stored
// drawing fails; KERFLINE_UPDATE_EXPECTED=1 writes the stored drawings anew from this build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/command.h"
#include "command/plugin_state.h"
#include "platform/dialog_headless.h"
#include "runner_fixture.h"
#include "sim/json_io.h"

namespace {

using nlohmann::json;

const std::filesystem::path kExamples = std::filesystem::path(KERFLINE_SOURCE_DIR) / "examples";

// The stems name both files of an example, NAME.session and NAME.expected.json; the latter's
// extension is ".json", so it is not listed as a session.
std::vector<std::string> SessionNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kExamples)) {
    if (entry.path().extension() == ".session") names.push_back(entry.path().stem().string());
  }
  // Directory iteration has no specified order; sorting keeps the order of the tests stable.
  std::sort(names.begin(), names.end());
  return names;
}

// Numbers within the host's tolerance (another C library may round the last digit otherwise),
// everything else exactly; the first difference is named by its path.
bool SameJson(const json& actual, const json& expected, const std::string& path, std::string* where) {
  // Numbers come before the type check, so a stored 2 matches an actual 2.0 although JSON holds
  // them as different types.
  if (actual.is_number() && expected.is_number()) {
    if (std::fabs(actual.get<double>() - expected.get<double>()) <= 1e-9) return true;
  } else if (actual.type() == expected.type() && (actual.is_array() || actual.is_object())) {
    if (actual.size() == expected.size()) {
      if (actual.is_array()) {
        for (size_t i = 0; i < actual.size(); ++i) {
          if (!SameJson(actual[i], expected[i], path + "/" + std::to_string(i), where)) return false;
        }
        return true;
      }
      bool sameKeys = true;
      // With equal sizes, finding every expected key proves the key sets equal. It must come
      // before the lookups below, as operator[] on a const object is undefined for a missing key.
      for (auto it = expected.begin(); it != expected.end(); ++it) sameKeys = sameKeys && actual.contains(it.key());
      if (sameKeys) {
        for (auto it = expected.begin(); it != expected.end(); ++it) {
          if (!SameJson(actual[it.key()], it.value(), path + "/" + it.key(), where)) return false;
        }
        return true;
      }
    }
  } else if (actual == expected) {
    return true;
  }
  *where = path + ": " + actual.dump().substr(0, 400) + " where " + expected.dump().substr(0, 400) + " is stored";
  return false;
}

// RunnerTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ExampleSession : public RunnerTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(ExampleSession, EndsInItsStoredDrawing) {
  // SetUp resets the host and the test plug-in, but not the state of the real one used here.
  ResetPluginState();
  UseHeadlessDialogs();
  runner::Options options = AllOutputs();
  options.svg.clear();
  options.script = (kExamples / (GetParam() + ".session")).string();
  std::istringstream in;
  ASSERT_EQ(runner::RunSession(options, &Startup, in, out_, err_), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_TRUE(sim::CheckSoundness().empty());

  const json actual = json::parse(Read(Path("out.json")));
  const std::filesystem::path stored = kExamples / (GetParam() + ".expected.json");
  const char* update = std::getenv("KERFLINE_UPDATE_EXPECTED");
  // Only the exact value "1" rewrites the file, and nothing is compared then. A session that exits
  // with an error has already stopped at the assertion above, so it cannot replace a stored
  // drawing.
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(stored, std::ios::binary) << actual.dump(1) << "\n";
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(stored)) << stored << " is missing: run with KERFLINE_UPDATE_EXPECTED=1";
  std::string where;
  EXPECT_TRUE(SameJson(actual, json::parse(Read(stored.string())), "", &where)) << where << "\n" << out_.str();
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleSession, ::testing::ValuesIn(SessionNames()),
                         [](const ::testing::TestParamInfo<std::string>& row) {
                           std::string name = row.param;
                           // Test names may hold only letters, digits and underscores, so
                           // dialog-corner becomes dialog_corner. Names must stay unique after
                           // this: a-b and a_b would clash.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace

// Bad input to the runner: one clear message naming file and line, exit status 2, no output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runner_fixture.h"

namespace {

using ::testing::HasSubstr;

// Each row runs one script file and checks the exit status, both streams and that no output file
// is left. SetUp has already written the rect.json that one row uses.
TEST_F(RunnerTest, BadScriptsAndDrawingsStopWithFileAndLine) {
  // This text stops inside an array, so parsing itself fails; open.json is well-formed and is
  // refused later, for its outline's missing "closed".
  Write("bad.json", "{\"outlines\": [");
  Write("open.json", R"({"outlines": [{"start": [0, 0], "path": [{"line": [1, 0]}]}]})");
  struct Case {
    std::string script;
    std::string message;  // after "<script>:"; {dir} is the test's folder
    // True when steps have printed before the fault is met. Words in a script file are checked
    // before its first step runs: "start" then "pik" must print nothing, while a second drawing
    // after "start" fails with the prompt already out.
    bool printsFirst;     // the error comes after transcript lines
  };
  const Case cases[] = {
      {"drawing nothing.json\n", "1: drawing: {dir}/nothing.json: cannot open the file", false},
      {"# first\ndrawing bad.json\n", "2: drawing: {dir}/bad.json: malformed JSON: parse error at line 1", false},
      {"drawing open.json\n", "1: drawing: {dir}/open.json: outlines[0].closed: missing", false},
      {"drawing rect.json\nstart\ndrawing rect.json\n",
       "3: drawing: the drawing cannot be replaced while the command runs", true},
      {"start\npik 1 0\n", "2: unknown word \"pik\"", false},
      {"Start\n", "1: unknown word \"Start\"", false},
      {"pick 1 x\n", "1: pick: \"x\" is no number", false},
      {"point 1,5 2\n", "1: point: \"1,5\" is no number", false},
      {"pick 1e999 0\n", "1: pick: \"1e999\" is no number", false},
      {"pick nan 0\n", "1: pick: \"nan\" is no number", false},
      {"pick 1\n", "1: pick: missing argument Y (pick X Y)", false},
      {"pick\n", "1: pick: missing argument X (pick X Y)", false},
      {"pick 1 2 3\n", "1: pick: too many arguments (pick X Y)", false},
      {"aperture\n", "1: aperture: missing argument R (aperture R)", false},
      {"aperture -1\n", "1: aperture: the aperture must be positive, not -1", false},
      {"pick-annotation 0\n", "1: pick-annotation: \"0\" is no annotation number (1, 2, 3, ...)", false},
      {"start now\n", "1: start takes no argument", false},
      {"drawing\n", "1: drawing: missing argument FILE (drawing FILE)", false},
      {"setting\n", "1: setting: missing argument NAME (setting NAME TEXT)", false},
      {"setting mMainWidth\n", "1: setting: missing argument TEXT (setting NAME TEXT)", false},
      {"dialog\n", "1: dialog needs an action", false},
      {"dialog frob\n", "1: unknown dialog action \"frob\"", false},
      {"dialog click-row\n", "1: dialog click-row: missing argument N", false},
      {"dialog click-row x\n", "1: dialog click-row: \"x\" is no row number", false},
      {"dialog double-click-row -1\n", "1: dialog double-click-row: \"-1\" is no row number", false},
      {"dialog type\n", "1: dialog type: missing argument ID", false},
      {"dialog type 12099 1\n", "1: dialog type: \"12099\" is no edit of the dialog", false},
      {"dialog ok now\n", "1: dialog ok takes no argument", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // SetUp does not run between rows, and a row can stop with its command still running, so the
    // host and test plug-in start anew here.
    ResetSession();
    const runner::Options options = AllOutputs();
    EXPECT_EQ(Run(c.script, options), 2);
    std::string expected = options.script + ":" + c.message;
    // Rows without the placeholder pass through unchanged. One replacement is enough, since no row
    // names the folder twice.
    if (const size_t at = expected.find("{dir}/"); at != std::string::npos)
      expected.replace(at, 6, (folder_ / "").string());  // with the system's separator
    const std::string err = err_.str();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the parser may add detail after the expected text. The newline count below then rules out a
    // second message.
    EXPECT_EQ(err.rfind(expected, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one message: " << err;
    EXPECT_EQ(out_.str().empty(), !c.printsFirst) << out_.str();
    EXPECT_FALSE(std::filesystem::exists(options.json));
    EXPECT_FALSE(std::filesystem::exists(options.svg));
  }
}

TEST_F(RunnerTest, BadLineOnStandardInputNamesItsLine) {
  runner::Options options = AllOutputs();
  // With "-" the fixture's Run writes no script file, so its first argument goes unused and the
  // session text is the last one.
  options.script = "-";
  EXPECT_EQ(Run("", options, test_plugin::Startup, "drawing " + Path("rect.json") + "\nstart\npik 1 0\n"), 2);
  EXPECT_EQ(err_.str(), "stdin:3: unknown word \"pik\"\n");
  EXPECT_EQ(out_.str(), "prompt: pick a line\n");
  EXPECT_FALSE(std::filesystem::exists(options.json));
}

TEST_F(RunnerTest, MissingScriptAndUnwritableOutputAreBadInput) {
  runner::Options options = AllOutputs("nothing.session");
  std::istringstream in;
  // Called directly because Run would first create nothing.session.
  EXPECT_EQ(runner::RunSession(options, test_plugin::Startup, in, out_, err_), 2);
  EXPECT_EQ(err_.str(), options.script + ": cannot open the session script\n");

  options = AllOutputs();
  // The session itself succeeds here; only the missing parent folder makes it fail, when the
  // outputs are written. The JSON file could have been written, yet it must not remain.
  options.svg = Path("no-such-folder/out.svg");
  EXPECT_EQ(Run("drawing rect.json\n", options), 2);
  EXPECT_EQ(err_.str(), options.script + ": cannot write " + options.svg + "\n");
  EXPECT_FALSE(std::filesystem::exists(options.json));  // taken away again
}

TEST(RunnerArguments, CommandLineIsCheckedBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // A value can be missing in two ways: "--json" has no argument after it, and "--svg=" has
  // nothing after the sign, in which case the following "s" must not be taken as the file name.
  const Case cases[] = {
      {{}, "no session script given"},
      {{"--json"}, "--json needs a file name"},
      {{"--svg=", "s"}, "--svg needs a file name"},
      {{"--frob", "s"}, "unknown option --frob"},
      {{"a", "b"}, "one session script only (got a and b)"},
  };
  for (const Case& c : cases) {
    runner::Options options;
    std::string error;
    EXPECT_FALSE(runner::ParseArguments(c.args, &options, &error));
    EXPECT_EQ(error, c.error);
  }
  runner::Options options;
  std::string error;
  // Mixes the two forms, "--json=x.json" and "--svg y.svg", and ends with a lone "-", which must
  // count as the script and not as an unknown option.
  ASSERT_TRUE(runner::ParseArguments({"--json=x.json", "--svg", "y.svg", "--png", "z.png", "--settings", "s.txt", "-"},
                                     &options, &error))
      << error;
  EXPECT_EQ(options.json, "x.json");
  EXPECT_EQ(options.svg, "y.svg");
  EXPECT_EQ(options.png, "z.png");
  EXPECT_EQ(options.settings, "s.txt");
  EXPECT_EQ(options.script, "-");
}

}  // namespace

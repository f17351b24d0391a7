// The runner's output files: refused before anything runs when two name one file, when one is an
// input or a folder; all or none written when a place cannot take one; a script with a
// byte-order mark; the settings store's warnings on the error stream.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "runner_fixture.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const char* const kScript = "drawing rect.json\nstart\npick 5 0\nend\n";

std::string Slashed(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

TEST_F(RunnerTest, OutputsThatNameOneFileOrAnInputAreRefusedBeforeTheSession) {
  struct Case {
    const char* name;
    std::function<void(runner::Options&, const std::string& dir)> set;
    std::string message;  // {dir} is the test's folder
  };
  const Case cases[] = {
      {"--svg on the JSON's file", [](runner::Options& o, const std::string&) { o.svg = o.json; },
       "--svg {dir}/out.json is the file of --json too: give each its own"},
      {"--png on the SVG's file, written another way",
       [](runner::Options& o, const std::string& dir) { o.png = dir + "/./sub/../out.svg"; },
       "--png {dir}/./sub/../out.svg is the file of --svg too: give each its own"},
      {"--json on the script", [](runner::Options& o, const std::string&) { o.json = o.script; },
       "--json {dir}/session.txt is the session script, which it would overwrite"},
      {"--svg on the drawing", [](runner::Options& o, const std::string& dir) { o.svg = dir + "/rect.json"; },
       "--svg {dir}/rect.json is the drawing {dir}/rect.json, which it would overwrite"},
      {"--json on the settings file", [](runner::Options& o, const std::string&) { o.json = o.settings; },
       "--json {dir}/settings.txt is the settings file (--settings), which it would overwrite"},
      {"--png to a folder", [](runner::Options& o, const std::string& dir) { o.png = dir + "/"; },
       "--png {dir}/ is a folder, not a file"},
  };
  const std::string rect = Read(Path("rect.json"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner::Options options = AllOutputs();
    c.set(options, folder_.string());
    EXPECT_EQ(Run(kScript, options), 2);
    std::string message = c.message;
    for (size_t at; (at = message.find("{dir}")) != std::string::npos;) message.replace(at, 5, folder_.string());
    // Paths as the test wrote them, in whichever separator the system gives them.
    EXPECT_EQ(Slashed(err_.str()), Slashed(Path("session.txt") + ": " + message + "\n"));
    EXPECT_EQ(out_.str(), "") << "the session ran";
    EXPECT_EQ(Read(Path("session.txt")), kScript);
    EXPECT_EQ(Read(Path("rect.json")), rect);
    EXPECT_FALSE(fs::exists(Path("out.json")));
    EXPECT_FALSE(fs::exists(Path("out.svg")));
  }
}

// A place that cannot take one output: exit 2, and none of the others is written either.
TEST_F(RunnerTest, AnOutputThatCannotBeWrittenLeavesNoOtherOutput) {
  fs::create_directories(folder_ / "locked");
  std::ofstream(folder_ / "locked" / "old.png") << "old";
  fs::permissions(folder_ / "locked" / "old.png", fs::perms::owner_read);
  struct Case {
    const char* name;
    std::string png;
  };
  const Case cases[] = {
      {"a folder that does not exist", Path("missing/out.png")},
      {"a read-only file", Path("locked/old.png")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    runner::Options options = AllOutputs();
    options.png = c.png;
    EXPECT_EQ(Run(kScript, options), 2);
    EXPECT_THAT(err_.str(), HasSubstr("cannot write " + c.png));
    EXPECT_FALSE(fs::exists(Path("out.json")));
    EXPECT_FALSE(fs::exists(Path("out.svg")));
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      EXPECT_EQ(entry.path().string().find("kerfline-tmp"), std::string::npos) << entry.path();
    }
  }
  EXPECT_EQ(Read(Path("locked/old.png")), "old");
  fs::permissions(folder_ / "locked" / "old.png", fs::perms::owner_all);
}

// The picture marks the picks made on the drawing it shows: a new drawing line starts afresh.
TEST_F(RunnerTest, ThePictureMarksOnlyThePicksOnTheLastDrawing) {
  const auto marks = [&] {
    const std::string svg = Read(Path("out.svg"));
    size_t count = 0;
    for (size_t at = svg.find("class=\"pick\""); at != std::string::npos; at = svg.find("class=\"pick\"", at + 1)) ++count;
    return count;
  };
  ASSERT_EQ(Run(std::string(kScript) + "drawing rect.json\nstart\npick 3 0\nend\n"), 0) << err_.str();
  EXPECT_EQ(marks(), 1u);
  ASSERT_EQ(Run(std::string(kScript) + "drawing rect.json\n"), 0) << err_.str();
  EXPECT_EQ(marks(), 0u);
  ASSERT_EQ(Run(std::string(kScript) + "start\npick 3 0\nend\n"), 0) << err_.str();
  EXPECT_EQ(marks(), 2u);
}

TEST_F(RunnerTest, AScriptMayStartWithAByteOrderMark) {
  EXPECT_EQ(Run(std::string("\xEF\xBB\xBF") + kScript), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("event: pick (5, 0) element 2"));
  // Only at the start of the script: further in it is part of the line.
  EXPECT_EQ(Run(std::string("start\n\xEF\xBB\xBF") + "end\n"), 2);
  EXPECT_THAT(err_.str(), HasSubstr(":2: unknown word"));
}

#if !defined(_WIN32)
TEST_F(RunnerTest, ABrokenSettingsStoreIsSaidOnceOnTheErrorStream) {
  Write("settings.txt", "not a settings file\n");
  EXPECT_EQ(Run("setting mMainItemNo 3\nsetting mMainItemNo 4\n"), 0) << err_.str();
  EXPECT_THAT(err_.str(), HasSubstr("kerfline: settings file " + Path("settings.txt") + " cannot be read"));
  EXPECT_THAT(err_.str(), HasSubstr(Path("settings.txt") + ".bad"));
  EXPECT_EQ(err_.str().find("cannot be read"), err_.str().rfind("cannot be read"));
  EXPECT_EQ(Read(Path("settings.txt.bad")), "not a settings file\n");
}
#endif

}  // namespace

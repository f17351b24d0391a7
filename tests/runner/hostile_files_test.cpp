// Files that are no session script or drawing at all: oversized, truncated or binary. Each gives
// one readable message with the file (and the line, where there is one), exit status 2 and no
// output files; none is read into memory whole when it is too large.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "runner_fixture.h"

namespace {

// The message holds nothing a terminal cannot show: no control character, valid UTF-8.
bool Printable(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return platform::ToUtf8(platform::FromUtf8(text)) == text;
}

TEST_F(RunnerTest, HostileFilesGiveOneReadableMessageWithFileAndLine) {
  // A drawing cut off in the middle of its third line, and one of binary bytes.
  Write("cut.json", "{\"outlines\": [{\"closed\": true, \"start\": [0, 0],\n  \"path\": [{\"line\": [10, 0]},\n {\"li");
  Write("binary.json", std::string("\x7f" "ELF\x02\x01\x01\x00\x00\x00\xff\xfe\n\x01\x02", 16));
  // A number beyond the doubles, on the second line.
  Write("overflow.json", "{\"outlines\": [{\"closed\": true,\n \"start\": [1e999, 0], \"path\": [{\"line\": [1, 0]}]}]}");
  // A drawing larger than any drawing: a sparse file, nothing is written to the disk.
  Write("huge.json", "");
  std::filesystem::resize_file(folder_ / "huge.json", (64u << 20) + 1);
  struct Case {
    const char* name;
    std::string script;
    std::string message;  // after "<script>"; {dir} is the test's folder
  };
  const Case cases[] = {
      {"a truncated script line", "start\npi", ":2: unknown word \"pi\""},
      {"a truncated drawing", "drawing cut.json\n",
       ":1: drawing: {dir}/cut.json: malformed JSON: parse error at line 3, column 6"},
      {"a binary drawing", "drawing binary.json\n", ":1: drawing: {dir}/binary.json: malformed JSON: parse error at line 1"},
      {"a number too large", "drawing overflow.json\n",
       ":1: drawing: {dir}/overflow.json: malformed JSON: at line 2: number overflow parsing '1e999'"},
      {"an oversized drawing", "drawing huge.json\n", ":1: drawing: {dir}/huge.json: larger than 64 MiB, not a drawing"},
      {"a binary script", std::string("start\n\x7f" "ELF\x02\x01\x00\x00\x00pick\n", 16),
       ":2: the line holds a zero byte (binary data, not a session script)"},
      {"a script that is no UTF-8", "start\n\xff\xfe\xfd\n", ":2: the line is not UTF-8 text"},
      {"control characters in a word", "\x01\x02\x1b[2J x\n", ":1: unknown word \"\\x01\\x02\\x1B[2J\""},
      {"an overlong line", "start\nkey " + std::string(70000, '7') + "\n", ":2: the line is longer than 65536 bytes"},
      {"an overlong word", std::string(5000, 'w') + "\n", ":1: unknown word \"" + std::string(140, 'w')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSession();
    const runner::Options options = AllOutputs();
    EXPECT_EQ(Run(c.script, options), 2);
    std::string expected = options.script + c.message;
    // "{dir}/" is the script's folder with the system's own separator after it.
    if (const size_t at = expected.find("{dir}/"); at != std::string::npos) {
      expected.replace(at, 6, (folder_ / "").string());
    }
    const std::string err = err_.str();
    EXPECT_EQ(err.rfind(expected, 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << "one message: " << err;
    EXPECT_LT(err.size(), expected.size() + 300u) << "a short message";
    EXPECT_TRUE(Printable(err)) << err;
    EXPECT_FALSE(std::filesystem::exists(options.json));
    EXPECT_FALSE(std::filesystem::exists(options.svg));
  }
}

TEST_F(RunnerTest, AnOversizedScriptIsRefusedUnread) {
  const runner::Options options = AllOutputs("huge.session");
  Write("huge.session", "start\n");
  std::filesystem::resize_file(options.script, (1u << 20) + 1);
  std::istringstream in;
  EXPECT_EQ(runner::RunSession(options, test_plugin::Startup, in, out_, err_), 2);
  EXPECT_EQ(err_.str(), options.script + ": larger than 1024 KiB, not a session script\n");
  EXPECT_EQ(out_.str(), "");
}

// Standard input has no size to look at first: an endless line is read, and dropped, a piece at
// a time, and named by its number.
TEST_F(RunnerTest, AnOverlongLineOnStandardInputIsNamedByItsLine) {
  runner::Options options = AllOutputs();
  options.script = "-";
  EXPECT_EQ(Run("", options, test_plugin::Startup, "start\nend\n" + std::string(3u << 20, 'x')), 2);
  EXPECT_EQ(err_.str(), "stdin:3: the line is longer than 65536 bytes\n");
  EXPECT_FALSE(std::filesystem::exists(options.json));
}

}  // namespace

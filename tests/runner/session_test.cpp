// Sessions that run: script in, transcript out, the final drawing and picture written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "command/command.h"
#include "command/plugin_state.h"
#include "runner_fixture.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs whole sessions from script text and checks the results: the exit code, the transcript on
// the output stream, the error stream and the written JSON and SVG. A script line changes the
// drawing, the settings or the dialog queue, or offers an event to the running command, whose
// return code ends that event's transcript line. The simulator, the test plug-in's state and the
// dialog queue are reached through free functions, so tests prepare the plug-in before the run and
// inspect them after it. The last test formats single transcript entries without a session.
TEST_F(RunnerTest, SessionRoundTripFromScriptToTranscriptAndDrawing) {
  ASSERT_EQ(Run("# the bottom line, a point, two key-ins and the end button\n"
                "\n"
                "drawing rect.json\n"
                "aperture 0.5\r\n"
                "start\n"
                "pick 1 0.2\n"
                "point 3 3\n"
                "key 2.5\n"
                "key\n"
                "  end\n"),
            0)
      << err_.str();
  // Ten script lines give six transcript lines: the prompt from "start" and one line for each of
  // the five events. The comment, the blank line, "drawing" and "aperture" leave no trace, and
  // neither the carriage return nor the blanks before "end" disturb the parsing.
  EXPECT_EQ(out_.str(),
            "prompt: pick a line\n"
            "event: pick (1, 0.2) element 2 -> 3\n"
            "event: point (3, 3) -> 3\n"
            "event: key \"2.5\" -> 3\n"
            "event: key \"\" -> 3\n"
            "event: end -> 0\n");
  EXPECT_EQ(err_.str(), "");
  // What the plug-in saw.
  const auto& seen = test_plugin::state().seen;
  // Only events reach this list, so it is one shorter than the transcript. The size is asserted
  // because the lines below index into it.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].element, 2);
  EXPECT_EQ(seen[0].segment, 1);
  EXPECT_EQ(seen[2].keyin, u"2.5");
  EXPECT_EQ(seen[3].keyin, u"");

  const json dump = json::parse(Read(Path("out.json")));
  ASSERT_EQ(dump["transcript"].size(), 6u);
  EXPECT_EQ(dump["transcript"][0], json({{"prompt", "pick a line"}}));
  EXPECT_EQ(dump["transcript"][1],
            json({{"event", {{"type", 1}, {"point", {1.0, 0.2}}, {"element", 2}, {"segment", 1}, {"code", 3}}}}));
  // The prompt takes index 0 of the transcript, so the third event, seen[2] above, is entry 3
  // here.
  EXPECT_EQ(dump["transcript"][3], json({{"event", {{"type", 5}, {"keyin", "2.5"}, {"code", 3}}}}));
  // The written drawing is the loaded one and loads back to itself.
  sim::Reset();
  std::string error;
  ASSERT_TRUE(sim::LoadDrawingFile(Path("rect.json"), &error)) << error;
  EXPECT_EQ(sim::DumpDrawing(false)["segments"], dump["segments"]);
  sim::Reset();
  ASSERT_TRUE(sim::LoadDrawing(dump, &error)) << error;
  // DumpDrawing(false) yields no transcript, so it is taken out before the two documents can be
  // compared as a whole.
  json expected = dump;
  expected.erase("transcript");
  EXPECT_EQ(sim::DumpDrawing(false), expected);

  const std::string svg = Read(Path("out.svg"));
  EXPECT_THAT(svg, StartsWith("<?xml"));
  EXPECT_THAT(svg, HasSubstr("data-element=\"2\""));
}

TEST_F(RunnerTest, SettingsAreWrittenToTheGivenStore) {
  ASSERT_EQ(Run("setting mMainWidth 2.5\nsetting mMainItemNo 3\n"), 0) << err_.str();
#if !defined(_WIN32)  // Windows writes them to the current user's registry
  ASSERT_TRUE(std::filesystem::exists(Path("settings.txt")));
#endif
  OrvString text;
  // Reading back through the settings layer works for the text file and the Windows registry
  // alike, so these checks need no platform branch.
  ASSERT_EQ(ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainWidth"), &text), 0);
  EXPECT_EQ(text, ORV_T("2.5"));
  ASSERT_EQ(ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainItemNo"), &text), 0);
  EXPECT_EQ(text, ORV_T("3"));
}

TEST_F(RunnerTest, DialogActionsWaitInTheirQueue) {
  ASSERT_EQ(Run("dialog click-row 3\n"
                "dialog double-click-row 0\n"
                "dialog type 12013 2.5 mm\n"
                "dialog type 12014 \n"
                "dialog check\n"
                "dialog picture\n"
                "dialog delete\n"
                "dialog ok\n"
                "dialog cancel\n"),
            0)
      << err_.str();
  using dialog_script::ActionKind;
  // The script has no "start", so no dialog opens to use up the actions and all nine stay queued
  // in script order.
  const auto& queue = dialog_script::PendingActions();
  ASSERT_EQ(queue.size(), 9u);
  EXPECT_EQ(queue[0].kind, ActionKind::ClickRow);
  EXPECT_EQ(queue[0].row, 3);
  // Script lines are counted from 1.
  EXPECT_EQ(queue[0].line, 1);
  EXPECT_EQ(queue[1].kind, ActionKind::DoubleClickRow);
  EXPECT_EQ(queue[1].row, 0);
  EXPECT_EQ(queue[2].kind, ActionKind::Type);
  EXPECT_EQ(queue[2].control, 12013);
  // The first word after "type" is the control number and the whole rest is the text, so the blank
  // inside "2.5 mm" survives.
  EXPECT_EQ(queue[2].text, "2.5 mm");
  EXPECT_EQ(queue[3].control, 12014);
  EXPECT_EQ(queue[3].text, "");
  const ActionKind rest[] = {ActionKind::Check, ActionKind::Picture, ActionKind::Delete, ActionKind::Ok,
                             ActionKind::Cancel};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(queue[4 + i].kind, rest[i]);
}

TEST_F(RunnerTest, StandardInputDrivesTheSessionLineByLine) {
  runner::Options options = AllOutputs();
  options.script = "-";
  // The script text comes in as the fourth argument here, as the input stream. The drawing is
  // named by its full path, where the script files of the other tests use the bare name.
  ASSERT_EQ(Run("", options, test_plugin::Startup, "drawing " + Path("rect.json") + "\nstart\npick 5 0\nend\n"), 0)
      << err_.str();
  EXPECT_EQ(out_.str(), "prompt: pick a line\nevent: pick (5, 0) element 2 -> 3\nevent: end -> 0\n");
  EXPECT_TRUE(std::filesystem::exists(Path("out.json")));
}

TEST_F(RunnerTest, HostNotesAndUndeliveredEventsAreTranscriptLinesNotErrors) {
  // Set before the run because it shapes the first step: with this mask the step takes the end
  // button but refuses key-ins, as the transcript below shows.
  test_plugin::state().first.mask = 0x1000;
  // Each undelivered event has its own cause: no command yet, nothing under the pick, a key-in the
  // step refuses, and a second "end" after the first one finished the command. The exit code stays
  // 0 throughout.
  ASSERT_EQ(Run("pick 1 0\ndrawing rect.json\nstart\npick 50 50\nkey 1\nend\nend\n"), 0) << err_.str();
  EXPECT_EQ(out_.str(),
            "host: no command is running: pick at (1, 0) not delivered\n"
            "prompt: pick a line\n"
            "host: pick at (50, 50) hit nothing\n"
            "host: key-in \"1\" not delivered: the step does not take key-ins\n"
            "event: end -> 0\n"
            "host: no command is running: end button not delivered\n");
}

TEST_F(RunnerTest, PngIsWrittenWhenTheConverterIsThereAndOnlyWarnedAboutOtherwise) {
  runner::Options options = AllOutputs();
  options.svg.clear();
  options.png = Path("out.png");
  ASSERT_EQ(Run("drawing rect.json\n", options), 0) << err_.str();
  // An empty error stream tells that the conversion worked, so the test passes on machines with
  // and without the converter.
  if (err_.str().empty()) {
    // The first byte of a PNG signature is not a letter; the name follows it at offset 1.
    EXPECT_EQ(Read(Path("out.png")).substr(1, 3), "PNG");
  } else {
    EXPECT_THAT(err_.str(), HasSubstr("warning: no PNG written"));
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.png.svg.tmp")));
}

TEST_F(RunnerTest, TheRealPlugInRunsTheSmokeSession) {
  ResetPluginState();
  runner::Options options = AllOutputs();
  options.script = std::string(KERFLINE_SOURCE_DIR) + "/examples/smoke.session";
  std::istringstream in;
  // Calls RunSession directly with the real Startup. The input stream stays empty because the
  // script is read from the file named in the options.
  ASSERT_EQ(runner::RunSession(options, &Startup, in, out_, err_), 0) << err_.str();
  EXPECT_THAT(out_.str(), StartsWith("prompt: 오버컷을 작성할 라인선택(종료버튼-설정창OPEN) :\n"
                                     "event: pick (1, 0) element 2 -> "));
  const json dump = json::parse(Read(Path("out.json")));
  sim::Reset();
  std::string error;
  EXPECT_TRUE(sim::LoadDrawing(dump, &error)) << error;
}

TEST(TranscriptLine, EachKindHasItsWord) {
  struct Case {
    sim::TranscriptKind kind;
    int32_t eventType;
    const char* text;
  };
  const Case cases[] = {
      {sim::TranscriptKind::Prompt, 0, "prompt: 변경수치 입력 :"},
      {sim::TranscriptKind::Error, 0, "error: 숫자를 입력하셔야 합니다."},
      {sim::TranscriptKind::Message, 0, "message: done"},
      {sim::TranscriptKind::Box, 0, "box: 잘못된 지시입니다."},
      {sim::TranscriptKind::Host, 0, "host: element 3 blinks"},
      {sim::TranscriptKind::Event, kEventPoint, "event: point (2.5, -1) -> 0"},
      {sim::TranscriptKind::Event, kEventEndButton, "event: end -> 0"},
  };
  for (const Case& c : cases) {
    sim::TranscriptEntry entry;
    entry.kind = c.kind;
    const std::string expected = c.text;
    // Cuts at the first ": " only, so "prompt: 변경수치 입력 :" is cut after its eighth character and
    // the text keeps its own closing colon.
    entry.text = expected.substr(expected.find(": ") + 2);
    entry.event.type = c.eventType;
    // Each case gets the point, yet the end button's expected line shows none: the event type
    // decides what is printed.
    entry.event.point = {2.5, -1};
    entry.event.hasPoint = true;
    EXPECT_EQ(runner::TranscriptLine(entry), expected);
  }
}

}  // namespace

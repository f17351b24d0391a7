// The angle step as the host drives it: what it sets up, what a typed angle and a direction
// point do, how the angle lives on between runs, and that no preview line outlives a run.
// Geometry on the square (0,0) (10,0) (10,10) (0,10), bottom line picked near (0, 0): the tilts
// about V = (10, 0) meet the left side at (0, -+10 tan a).
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "file_bytes.h"
#include "plugin/angle_support.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

using relief::Line;

class AngleStepTest : public PluginTest {};

double Tan(double degrees) { return std::tan(degrees * angle::kDegree); }

int32_t LastCode() {
  int32_t code = -1;
  for (const auto& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Event) code = entry.code;
  }
  return code;
}

void ExpectPreview(double degrees) {
  const std::vector<FigureRecord> lines = angle::PreviewLines();
  ASSERT_EQ(lines.size(), 2u);
  const double y = 10 * Tan(degrees);
  EXPECT_TRUE(relief::SameRecord(lines[0], Line({0, -y}, {10, 0}))) << relief::Text(lines[0]);
  EXPECT_TRUE(relief::SameRecord(lines[1], Line({0, y}, {10, 0}))) << relief::Text(lines[1]);
}

// Square drawn, the stand-in first step run and the bottom line picked: now in the angle step.
void EnterAngleStep(const std::vector<Point2>& outline = {{0, 0}, {10, 0}, {10, 10}, {0, 10}}) {
  sim::AddPolygon(outline);
  angle::StartCommand();
  sim::Pick({1, 0});
  ASSERT_TRUE(sim::IsRunning());
}

TEST_F(AngleStepTest, ReadyTakesPointsAndKeyInsAndShowsTheAngleWithTwoDecimals) {
  // A turn past a right angle needs a side at M that comes back at an acute angle: on the
  // parallelogram (0,0) (10,0) (40,20) (30,20) the tilts of 100 degrees about V = (10,0), at 80
  // and at -80 degrees, meet the side y = 2x/3 at x = 11.33 and x = 8.95, both on it.
  const std::vector<Point2> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<Point2> acute = {{0, 0}, {10, 0}, {40, 20}, {30, 20}};
  struct PromptCase {
    double angle;
    const char* prompt;
    const std::vector<Point2>& outline;
  };
  const PromptCase cases[] = {
      {15.0, "작성방향지시/각도량입력 [각도:15.00] :", square},
      {7.126, "작성방향지시/각도량입력 [각도:7.13] :", square},
      {-2.5, "작성방향지시/각도량입력 [각도:-2.50] :", square},
      {100.0, "작성방향지시/각도량입력 [각도:100.00] :", acute},
  };
  for (const PromptCase& c : cases) {
    SCOPED_TRACE(c.prompt);
    sim::Reset();
    ResetPluginState();
    ThePluginState().undercutAngle = c.angle;
    EnterAngleStep(c.outline);
    if (HasFatalFailure()) return;
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), c.prompt);
    const sim::Driver& driver = sim::host().driver;
    EXPECT_EQ(driver.mask, 0x1020000);
    EXPECT_EQ(driver.execute, &AngleExecute);
    // The point the host handed to the ready function goes back to it: the pick's cursor.
    EXPECT_EQ(driver.executeFormat, "%f %f");
    EXPECT_EQ(driver.executeValues, (std::vector<double>{1, 0}));
  }
}

TEST_F(AngleStepTest, TypedAnglesRedrawThePreviewOrAreRefused) {
  struct KeyinCase {
    const char16_t* text;
    bool refused;
    double angle;  // undercutAngle afterwards
  };
  const KeyinCase cases[] = {
      {u"0", true, 15},   {u"abc", true, 15},  {u"", true, 15},     {u"0.0", true, 15},
      {u"nan", true, 15}, {u"inf", true, 15},  {u"20", false, 20},  {u"2.5x", false, 2.5},
      {u"-5", false, -5},  // the two tilts change sides
      // 90 degrees or more turns the line back over itself (180, 360: onto itself).
      {u"90", true, 15},  {u"-90", true, 15},  {u"179", true, 15},  {u"180", true, 15},
      {u"360", true, 15}, {u"1e3", true, 15},
  };
  for (const KeyinCase& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(reinterpret_cast<const OrvChar*>(c.text)));
    sim::Reset();
    ResetPluginState();
    EnterAngleStep();
    const std::vector<SegmentId> before = ThePluginState().anglePreview.previewSegments;
    sim::KeyIn(c.text);
    EXPECT_TRUE(sim::IsRunning());
    EXPECT_EQ(LastCode(), 3);
    EXPECT_EQ(ThePluginState().undercutAngle, c.angle);
    const std::vector<std::string> errors = relief::Errors();
    if (c.refused) {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], "잘못된 입력입니다.");
      EXPECT_EQ(ThePluginState().anglePreview.previewSegments, before);
    } else {
      EXPECT_TRUE(errors.empty()) << errors.front();
      // The old lines went before the new ones came.
      for (const SegmentId old : before) EXPECT_EQ(sim::FindSegment(old), nullptr);
      EXPECT_EQ(ThePluginState().anglePreview.previewSegments.size(), 2u);
      ExpectSound();
    }
    ExpectPreview(c.angle);
  }
}

TEST_F(AngleStepTest, PreviewLinesAreTemporaryAndInThePreviewStyle) {
  EnterAngleStep();
  const std::vector<SegmentId>& segments = ThePluginState().anglePreview.previewSegments;
  ASSERT_EQ(segments.size(), 2u);
  for (const SegmentId id : segments) {
    const sim::Segment* s = sim::FindSegment(id);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->temporary);
    EXPECT_EQ(s->type, kSegmentFigure);
    ASSERT_EQ(s->chain.size(), 1u);
    const LineType2Record& style = sim::FindElement(s->chain[0])->lineType2;
    LineType2Record expected{};
    expected.bytes[0] = 5;
    expected.bytes[4] = 254;
    EXPECT_EQ(std::vector<uint8_t>(style.bytes, style.bytes + 32),
              std::vector<uint8_t>(expected.bytes, expected.bytes + 32));
  }
}

TEST_F(AngleStepTest, OtherEventsStayAndTheEndButtonEnds) {
  EnterAngleStep();
  EXPECT_EQ(AngleExecute(9, nullptr, nullptr), 3);  // an event type the step does not handle
  sim::EndButton();
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(LastCode(), 0);
}

// No preview line outlives the run: the host removes temporary segments when a run ends,
// whichever way it ends.
TEST_F(AngleStepTest, NoPreviewLineIsLeftWhenTheRunEnds) {
  enum class Ending { Finish, FailedFinish, EndButton, FailedPreview };
  const std::pair<Ending, const char*> endings[] = {
      {Ending::Finish, "a direction point"},
      {Ending::FailedFinish, "a direction point, the join refused"},
      {Ending::EndButton, "the end button"},
      {Ending::FailedPreview, "a typed angle whose preview fails"},
  };
  for (const auto& [ending, name] : endings) {
    SCOPED_TRACE(name);
    sim::Reset();
    ResetPluginState();
    EnterAngleStep();
    ASSERT_EQ(angle::PreviewLines().size(), 2u);
    switch (ending) {
      case Ending::Finish:
        sim::BarePoint({5, -1});
        break;
      case Ending::FailedFinish:
        sim::FailCall("OrvFigConcat", 1);
        sim::BarePoint({5, -1});
        break;
      case Ending::EndButton:
        sim::EndButton();
        break;
      case Ending::FailedPreview:
        sim::FailCall("OrvAriItsLinLin", 1);
        sim::KeyIn(u"20");
        EXPECT_EQ(relief::Errors().back(), "직선과 직선의 교점을 찾을 수 없습니다.(12)");
        break;
    }
    EXPECT_FALSE(sim::IsRunning());
    EXPECT_EQ(LastCode(), 0);
    EXPECT_TRUE(angle::PreviewLines().empty());
    for (const sim::Segment& s : sim::host().drawing.segments) EXPECT_FALSE(s.alive && s.temporary) << s.id;
  }
}

// A failed finish takes every attribute off the picked outline, an earlier relief's marking
// with it; a finished one carries the new marking.
TEST_F(AngleStepTest, AFailedFinishRemovesTheOutlinesAttributes) {
  for (const bool fail : {true, false}) {
    SCOPED_TRACE(fail ? "failed" : "finished");
    sim::Reset();
    ResetPluginState();
    EnterAngleStep();
    const SegmentId outline = Relief().pick.segmentId;
    {
      sim::QuietCalls quiet;
      AttributeValue other{};
      other.valueType = kAttrInteger;
      other.integer = 7;
      ASSERT_NE(OrvSgmSetAttribute(outline, 12345, &other), -1);
    }
    if (fail) sim::FailCall("OrvFigSetClosed", 1);
    sim::BarePoint({5, -1});
    EXPECT_EQ(LastCode(), 0);
    const sim::Segment* s = sim::FindSegment(outline);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->attributes.count(12345), fail ? 0u : 1u);
    EXPECT_EQ(s->attributes.count(attrShapeTag), fail ? 0u : 1u);
    if (!fail) ExpectSound();
  }
}

// 15 when the module is loaded, the last typed value for every later run, never stored.
TEST_F(AngleStepTest, TheAngleStartsAt15AndLastsAcrossRunsWithoutBeingStored) {
  EXPECT_EQ(ThePluginState().undercutAngle, 15.0);
  ThePluginState().undercutAngle = 3.0;
  ResetPluginState();
  EXPECT_EQ(ThePluginState().undercutAngle, 15.0);

  EnterAngleStep();
  const std::string stored = ReadBytes(settingsFile_);
  sim::KeyIn(u"20");
  sim::EndButton();
  ASSERT_FALSE(sim::IsRunning());
  ASSERT_TRUE(sim::StartCommand());
  sim::Pick({1, 0});
  EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "작성방향지시/각도량입력 [각도:20.00] :");
  ExpectPreview(20);
  sim::BarePoint({5, -1});
  ExpectSound();
  EXPECT_EQ(ThePluginState().undercutAngle, 20.0);
  EXPECT_EQ(ReadBytes(settingsFile_), stored) << "the settings store was written";
}

}  // namespace

namespace {

// An angle whose preview fails is not kept: the operator is never locked out of the angle step
// by an angle that no line can take (89 degrees on a square misses the side at M).
TEST_F(AngleStepTest, AnAngleWhosePreviewFailsIsNotKept) {
  EnterAngleStep();
  sim::KeyIn(u"20");
  sim::KeyIn(u"89");
  EXPECT_FALSE(sim::IsRunning());
  const std::vector<std::string> errors = relief::Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("직선과 직선의 교점을 찾을 수 없습니다.", 0), 0u) << errors[0];
  EXPECT_EQ(ThePluginState().undercutAngle, 20.0);
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(sim::StartCommand());
    sim::Pick({1, 0});
    ASSERT_TRUE(sim::IsRunning()) << "run " << run;
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "작성방향지시/각도량입력 [각도:20.00] :");
    sim::EndButton();
  }
}

}  // namespace

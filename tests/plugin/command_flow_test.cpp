// The command's entry and its steps as the host drives them: registration, what each step
// sets up, the codes its events return, and the state kept between steps.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"

namespace {

class CommandFlowTest : public PluginTest {};

int CallsOf(const std::string& operation) {
  const auto& log = sim::CallLog();
  return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const sim::CallRecord& c) { return c.operation == operation; }));
}

std::vector<std::string> DeletedElements() {
  std::vector<std::string> out;
  for (const sim::CallRecord& c : sim::CallLog()) {
    if (c.operation == "OrvElmDeleteElement") out.push_back(c.arguments);
  }
  return out;
}

std::string ElementArgument(ElementId id) { return "element=" + std::to_string(id); }

TEST_F(CommandFlowTest, StartupRegistersTheFirstStepAndHandsOnItsFourthArgument) {
  EXPECT_EQ(sim::LoadPlugin(Startup), 0);
  const sim::Driver& driver = sim::host().driver;
  EXPECT_TRUE(driver.registered);
  EXPECT_EQ(driver.firstReady, &LinePickReady);
  EXPECT_EQ(driver.init, &CommandInit);
  EXPECT_EQ(driver.end, &CommandEnd);
  EXPECT_NE(driver.startupArg, nullptr);
  EXPECT_EQ(CommandInit(), 0);

  sim::Reset();
  sim::FailCall("OrvCtlRegisterOrvLib2", 1);
  EXPECT_EQ(sim::LoadPlugin(Startup), -1);
}

// Each step's event mask, pick filter, prompt and execute function.
TEST_F(CommandFlowTest, EachStepSetsUpItsEventsFilterAndPrompt) {
  struct StepSetup {
    const char* name;
    int reach;  // 0 first step, 1 change step, 2 value step
    int32_t mask;
    bool filtered;
    ObjectFilter filter;
    const char* prompt;
    OrvExecuteFunc execute;
  };
  const StepSetup steps[] = {
      {"first", 0, 0x1000, true, {{2, 1, 0, 0, 0}}, "오버컷을 작성할 라인선택(종료버튼-설정창OPEN) :", LinePickExecute},
      {"change", 1, 0x1000, true, {{14, 1, 17, 8, 0}}, "수치변경하실 치수지시 :", DimPickExecute},
      {"value", 2, 0x1000000, false, {{0, 0, 0, 0, 0}}, "변경수치 입력 :", ValueEntryExecute},
  };
  for (const StepSetup& s : steps) {
    SCOPED_TRACE(s.name);
    sim::Reset();
    ResetPluginState();
    relief::UseSettings(1, 1.0, 3.0, 0.1);
    relief::AddRectangle();
    relief::StartCommand();
    if (s.reach >= 1) sim::Pick({1, 0.2});
    if (s.reach >= 2) sim::PickAnnotation(relief::AnnotationNumber(DimensionOf(Relief().dimensions, kParamWidth)));
    const sim::Driver& driver = sim::host().driver;
    EXPECT_EQ(driver.mask, s.mask);
    EXPECT_EQ(driver.hasFilter, s.filtered);
    if (s.filtered) {
      EXPECT_TRUE(std::equal(std::begin(s.filter.values), std::end(s.filter.values), driver.filter.values));
    }
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), s.prompt);
    EXPECT_EQ(driver.execute, s.execute);
    EXPECT_EQ(driver.executeFormat, "");
  }
}

TEST_F(CommandFlowTest, TheValueStepMakesThePickedDimensionBlinkUntilAKeyIn) {
  relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  const ElementId dimB = DimensionOf(Relief().dimensions, kParamWidth);
  sim::PickAnnotation(relief::AnnotationNumber(dimB));
  EXPECT_EQ(Relief().pickedParam, 2);
  EXPECT_EQ(ThePluginState().pickedDim.elementId, dimB);
  EXPECT_EQ(ThePluginState().pickedDim.instanceId, 1);
  EXPECT_TRUE(sim::host().driver.blinking);
  EXPECT_EQ(sim::host().driver.blink.elementId, dimB);
  sim::KeyIn(u"x");
  EXPECT_FALSE(sim::host().driver.blinking);
}

// Events that carry no pick, handed to each execute function: the end button ends the run,
// anything else keeps the step.
TEST_F(CommandFlowTest, EventsWithoutAPickEndOnlyOnTheEndButton) {
  struct NoPick {
    OrvExecuteFunc execute;
    int32_t type;
    int32_t code;
  };
  const NoPick cases[] = {
      {LinePickExecute, kEventEndButton, 0},   {LinePickExecute, kEventKeyin, 3},   {LinePickExecute, kEventPoint, 3},
      {DimPickExecute, kEventEndButton, 0},    {DimPickExecute, kEventKeyin, 3},    {DimPickExecute, 99, 3},
      {ValueEntryExecute, kEventEndButton, 0}, {ValueEntryExecute, kEventPick, 3}, {ValueEntryExecute, kEventPoint, 3},
  };
  for (const NoPick& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    EXPECT_EQ(c.execute(c.type, nullptr, nullptr), c.code);
  }
  EXPECT_TRUE(relief::Errors().empty());
}

TEST_F(CommandFlowTest, TheEndButtonInTheFirstStepEndsTheRun) {
  relief::StartCommand();
  sim::EndButton();
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(CallsOf("OrvElmDeleteElement"), 0);
}

TEST_F(CommandFlowTest, APickOnAnOpenFigureEndsTheRunInTheFirstAndTheChangeStep) {
  const SegmentId open = sim::AddFigure({relief::Line({0, 10}, {10, 10}), relief::Line({10, 10}, {10, 16})}, false);
  relief::UseSettings(1, 1.0, 3.0, 0.1);
  relief::AddRectangle();

  relief::StartCommand();
  sim::Pick({1, 10.2});
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"닫힌 연결선 형상을 선택하셔야 합니다."});
  EXPECT_EQ(Relief().pick.segmentId, open);  // recorded before the test

  sim::StartCommand();
  sim::Pick({1, 0.2});
  ASSERT_TRUE(sim::IsRunning());
  sim::Pick({1, 10.2});
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(relief::Errors().back(), "닫힌 연결선 형상을 선택하셔야 합니다.");
  EXPECT_EQ(relief::LiveAnnotationCount(), 0);  // the run's end took the dimensions
  ExpectSound();
}

// A pattern number without a relief builds nothing: a message box, and the run ends.
// A stored pattern number that names no pattern (4 and 8 are the dialog's separator rows) is
// read as pattern 1 and replaced in the store, said once on the error line: it never reaches
// the dispatch, whose refusal would end every run.
TEST_F(CommandFlowTest, AStoredNumberThatNamesNoPatternReadsAsTheDefault) {
  for (const char16_t* stored : {u"0", u"4", u"8", u"10", u"-1", u"abc"}) {
    const OrvString text(reinterpret_cast<const OrvChar*>(stored));
    SCOPED_TRACE(platform::ToUtf8(text));
    sim::Reset();
    ResetPluginState();
    relief::UseSettings(1, 1.0, 3.0, 0.1);
    SaveSetting(settingsSubkey, ORV_T("mMainItemNo"), text);
    relief::AddRectangle();
    for (const Point2 pick : {Point2{1, 0.2}, Point2{9.8, 5}}) {
      relief::StartCommand();
      sim::Pick(pick);
      ASSERT_TRUE(sim::IsRunning()) << pick.x;
      EXPECT_EQ(ThePluginState().patternNo, 1);
      EXPECT_TRUE(relief::Texts(sim::TranscriptKind::Box).empty());
      sim::EndButton();
      ExpectSound();
    }
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{"kerfline: setting mMainItemNo \"" + platform::ToUtf8(text) +
                                                         "\" names no pattern; pattern 1 is used and stored"});
    EXPECT_EQ(relief::StoredSetting(ORV_T("mMainItemNo")), "1");
  }
}

TEST_F(CommandFlowTest, TheChangeStepRefusesAnnotationsThatAreNotTheTemporaryOnes) {
  relief::UseSettings(1, 1.0, 3.0, 0.1);
  relief::AddRectangle();
  {
    // A dimension the user drew, below the rectangle.
    sim::QuietCalls quiet;
    const SegmentId segment = OrvSgmCreateSegment(kSegmentDimension, 0);
    LengthDimRecord record{};
    record.p1.x = 0;
    record.p1.y = -20;
    record.p2.x = 10;
    record.p2.y = -20;
    record.offset = -10;
    record.flag80 = 1;
    ASSERT_NE(OrvDimCreateLineLength(segment, &record), -1);
  }
  relief::StartCommand();
  sim::Pick({1, 0.2});
  ASSERT_TRUE(sim::IsRunning());

  sim::PickAnnotation(1);  // the user's, created first
  EXPECT_TRUE(sim::IsRunning());
  EXPECT_EQ(relief::Texts(sim::TranscriptKind::Box), std::vector<std::string>{"임시작성된 치수를 선택하셔야 합니다."});
  EXPECT_EQ(Relief().pickedParam, 0);

  sim::FailCall("OrvSgmGetType", 1);  // a segment of no known type
  sim::PickAnnotation(2);
  EXPECT_TRUE(sim::IsRunning());
  EXPECT_EQ(relief::Texts(sim::TranscriptKind::Box).back(), "라인요소나 임시작성된 치수를 선택하셔야 합니다.");
  EXPECT_EQ(Relief().pickedParam, 0);

  // Still in the change step: a temporary dimension is taken.
  sim::PickAnnotation(relief::AnnotationNumber(DimensionOf(Relief().dimensions, kParamCornerR)));
  EXPECT_EQ(Relief().pickedParam, 3);
  EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "변경수치 입력 :");
}

TEST_F(CommandFlowTest, TheChangeStepTellsWhichParameterWasPicked) {
  for (const int parameter : {1, 2, 3}) {
    SCOPED_TRACE("parameter " + std::to_string(parameter));
    sim::Reset();
    ResetPluginState();
    relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
    const PluginState& state = ThePluginState();
    const ElementId dim = DimensionOf(state.relief.dimensions, parameter);
    sim::PickAnnotation(relief::AnnotationNumber(dim));
    EXPECT_EQ(state.relief.pickedParam, parameter);
    EXPECT_EQ(state.pickedDim.elementId, dim);
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "변경수치 입력 :");
  }
}

TEST_F(CommandFlowTest, AnUnreadablePickedDimensionEndsTheValueStep) {
  relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  sim::PickAnnotation(relief::AnnotationNumber(DimensionOf(Relief().dimensions, kParamWidth)));
  sim::FailCall("OrvDimGetDimension", 1);
  sim::KeyIn(u"2.5");
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"치수정보를 확인할 수 없습니다."});
  EXPECT_EQ(Relief().parameters.width, 3.0);
  ExpectSound();
}

// A second line while the dimensions are shown: all three go (C too) before the new relief is
// built, and the end of the run deletes only the new ones.
TEST_F(CommandFlowTest, ASecondLineReplacesTheDimensionsOnce) {
  relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  const PluginState& state = ThePluginState();
  const std::vector<ElementId> first(state.relief.dimensions.begin(), state.relief.dimensions.end());
  sim::ClearCallLog();
  sim::Pick({9, 5.8});  // the top line (10,6) -> (0,6), near (10,6)
  ASSERT_TRUE(sim::IsRunning());
  ExpectSound();
  relief::ExpectPickedOutlineClosed();

  // The old three are deleted first, before the outline is cut.
  const auto& log = sim::CallLog();
  const auto divide = std::find_if(log.begin(), log.end(), [](const sim::CallRecord& c) { return c.operation == "OrvFigDivide"; });
  std::vector<std::string> deletedFirst;
  for (auto it = log.begin(); it != divide; ++it) {
    if (it->operation == "OrvElmDeleteElement") deletedFirst.push_back(it->arguments);
  }
  EXPECT_EQ(deletedFirst, (std::vector<std::string>{ElementArgument(first[0]), ElementArgument(first[1]),
                                                    ElementArgument(first[2])}));
  for (ElementId id : first) EXPECT_EQ(sim::FindElement(id), nullptr);
  const std::vector<ElementId> second(state.relief.dimensions.begin(), state.relief.dimensions.end());
  EXPECT_EQ(relief::LiveAnnotationCount(), 3);

  sim::ClearCallLog();
  sim::EndButton();
  EXPECT_FALSE(sim::IsRunning());
  EXPECT_EQ(DeletedElements(), (std::vector<std::string>{ElementArgument(second[0]), ElementArgument(second[1]),
                                                         ElementArgument(second[2])}));
  EXPECT_EQ(relief::LiveAnnotationCount(), 0);
  EXPECT_EQ(DimensionOf(state.relief.dimensions, kParamProtrude), 0);
  EXPECT_EQ(DimensionOf(state.relief.dimensions, kParamWidth), 0);
  EXPECT_EQ(DimensionOf(state.relief.dimensions, kParamCornerR), 0);
  ExpectSound();
}

TEST_F(CommandFlowTest, CommandEndDeletesOnlyTheDimensionsItHolds) {
  EXPECT_EQ(CommandEnd(), 0);
  EXPECT_EQ(CallsOf("OrvElmDeleteElement"), 0);
}

// A typed value replaces the parameter for the rest of the run; only with auto-save is it
// stored, in the settings number form.
TEST_F(CommandFlowTest, ATypedValueIsStoredOnlyWithAutoSave) {
  struct Typed {
    int parameter;
    const char16_t* text;
    const OrvChar* setting;
    const char* storedText;  // with auto-save on
    const char* keptText;    // with auto-save off
  };
  const Typed cases[] = {
      {1, u"2", ORV_T("mMainProtrude"), "2.0", "1.0"},
      {2, u"2.5", ORV_T("mMainWidth"), "2.5", "3.0"},
      {3, u".25", ORV_T("mMainCornerR"), "0.25", "0.1"},
  };
  for (const bool autoSave : {false, true}) {
    for (const Typed& c : cases) {
      SCOPED_TRACE((autoSave ? "auto-save on, parameter " : "auto-save off, parameter ") + std::to_string(c.parameter));
      sim::Reset();
      ResetPluginState();
      relief::UseSettings(1, 1.0, 3.0, 0.1, autoSave);
      relief::AddRectangle();
      relief::StartCommand();
      sim::Pick({1, 0.2});
      relief::RetypeParameter(c.parameter, c.text);
      ASSERT_TRUE(sim::IsRunning());
      EXPECT_EQ(relief::StoredSetting(c.setting), autoSave ? c.storedText : c.keptText);
    }
  }
}

// With auto-save off a typed B serves the rest of the run, also for a relief at another line,
// and the stored B comes back when the first step begins again.
TEST_F(CommandFlowTest, ATypedValueLastsUntilTheFirstStepBeginsAgain) {
  relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  relief::RetypeParameter(2, u"2.5");
  EXPECT_EQ(Relief().parameters.width, 2.5);
  sim::Pick({9, 5.8});
  ASSERT_TRUE(sim::IsRunning());
  EXPECT_NEAR(Relief().shapeMemory.shapeRecord.arc.radius, 2.5, 1e-9);
  ExpectSound();
  relief::ExpectPickedOutlineClosed();
  sim::EndButton();
  ASSERT_TRUE(sim::StartCommand());
  EXPECT_EQ(Relief().parameters.width, 3.0);
  EXPECT_EQ(relief::StoredSetting(ORV_T("mMainWidth")), "3.0");
}

// The main job, driven as the host drives it, with the settings the first start creates
// (A = 1, B = 3, C = 0.1, arc overcut): pick near (0, 0), pick the B dimension, type 2.5, end.
// The new circle of radius 2.5 passes (0, 0) and touches y = -1: center 1.5 above the line,
// half chord sqrt(2.5^2 - 1.5^2) = 2, so K = (2, 1.5) and X = (4, 0).
TEST_F(CommandFlowTest, RunsTheMainSessionEndToEnd) {
  const SegmentId outline = relief::AddRectangle();
  relief::StartCommand();
  sim::Pick({1, 0.2});
  ExpectSound();
  relief::ExpectPickedOutlineClosed();
  sim::PickAnnotation(relief::AnnotationNumber(DimensionOf(Relief().dimensions, kParamWidth)));
  sim::KeyIn(u"2.5");
  ExpectSound();
  relief::ExpectPickedOutlineClosed();
  sim::EndButton();
  EXPECT_FALSE(sim::IsRunning());

  EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt),
            (std::vector<std::string>{"오버컷을 작성할 라인선택(종료버튼-설정창OPEN) :", "수치변경하실 치수지시 :",
                                      "변경수치 입력 :", "수치변경하실 치수지시 :"}));
  std::vector<int32_t> codes;
  for (const auto& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Event) codes.push_back(entry.code);
  }
  EXPECT_EQ(codes, (std::vector<int32_t>{2, 2, 2, 0}));
  EXPECT_TRUE(relief::Errors().empty());

  const ShapeMemory& memory = Relief().shapeMemory;
  EXPECT_NEAR(memory.shapeRecord.arc.center.x, 2.0, 1e-6);
  EXPECT_NEAR(memory.shapeRecord.arc.center.y, 1.5, 1e-6);
  EXPECT_NEAR(memory.shapeRecord.arc.end.x, 4.0, 1e-6);
  EXPECT_NEAR(memory.shapeRecord.arc.end.y, 0.0, 1e-6);
  EXPECT_NEAR(memory.shapeRecord.arc.radius, 2.5, 1e-6);
  EXPECT_EQ(relief::ListingOf(outline).size(), 6u);  // the arc and its end corner replace the corner
  EXPECT_TRUE(relief::IsClosed(outline));
  EXPECT_EQ(relief::LiveAnnotationCount(), 0);
  AttributeValue listed{};
  ASSERT_NE(OrvSgmGetAttribute(outline, attrShapeElements, &listed), -1);
  EXPECT_EQ(platform::ToUtf8(listed.text),
            std::to_string(memory.shapeRef.elementId) + "," + std::to_string(memory.cornerId));
  EXPECT_EQ(relief::StoredSetting(ORV_T("mMainWidth")), "3.0");
  ExpectSound();
}

}  // namespace

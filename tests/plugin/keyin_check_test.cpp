// The value step's check of a typed number and its conversion.
#include <string>
#include <vector>

#include "plugin/plugin_fixture.h"
#include "plugin/relief_support.h"
#include "settings/typed_parameter.h"

namespace {

struct KeyinCase {
  const char16_t* text;
  bool accepted;
  double value;  // the conversion, for accepted texts
  const char* refusal = "숫자를 입력하셔야 합니다.";
};

// The case's text as the plug-in's texts are typed (UTF-16 units either way).
OrvString Text(const char16_t* text) { return OrvString(text, text + std::char_traits<char16_t>::length(text)); }

// Blanks around the number dropped; signs only in the first place, points anywhere and any
// number of times, digits; the conversion takes the longest leading number. A size (A, B) must
// be above 0.
const KeyinCase kKeyins[] = {
    {u"+2", true, 2.0},    {u".5", true, 0.5},     {u"1.2.3", true, 1.2},  {u"007", true, 7.0},
    {u" 3", true, 3.0},    {u"3 ", true, 3.0},     {u"\t2.5\u3000 ", true, 2.5},
    {u"", false, 0},       {u"   ", false, 0},     {u"1-2", false, 0},     {u"1 2", false, 0},
    {u"1e3", false, 0},    {u"--1", false, 0},     {u"２", false, 0},      {u"abc", false, 0},
    {u"-1.5", false, 0, "잘못된 입력입니다."},     {u"0", false, 0, "잘못된 입력입니다."},
    {u".", false, 0, "잘못된 입력입니다."},        {u"-0", false, 0, "잘못된 입력입니다."},
    {u"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     u"00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000",
     false, 0, "잘못된 입력입니다."},
};

TEST(KeyinCheckTest, AcceptsSignedDecimalsAndConvertsTheLeadingNumber) {
  for (const KeyinCase& c : kKeyins) {
    const OrvString text = Text(c.text);
    SCOPED_TRACE("\"" + platform::ToUtf8(text) + "\"");
    const TypedParameter typed = JudgeTypedParameter(text, false);
    EXPECT_EQ(typed.refusal == nullptr, c.accepted);
    if (c.accepted) {
      EXPECT_EQ(typed.value, c.value);
    } else if (typed.refusal) {
      EXPECT_EQ(platform::ToUtf8(typed.refusal), c.refusal);
    }
  }
  // C may be 0 (no end corner), never below it.
  EXPECT_EQ(JudgeTypedParameter(Text(u" 0 "), true).refusal, nullptr);
  EXPECT_EQ(platform::ToUtf8(JudgeTypedParameter(Text(u"-0.1"), true).refusal), "잘못된 입력입니다.");
}

class KeyinStepTest : public PluginTest {};

// Through the value step: a refused text keeps the step open with its error line and changes
// nothing; an accepted one goes to the value change with its converted value.
TEST_F(KeyinStepTest, RefusedTextsKeepTheValueStepOpen) {
  for (const KeyinCase& c : kKeyins) {
    if (c.accepted) continue;
    SCOPED_TRACE("\"" + platform::ToUtf8(Text(c.text)) + "\"");
    sim::Reset();
    ResetPluginState();
    relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
    relief::RetypeParameter(2, c.text);
    EXPECT_TRUE(sim::IsRunning());
    EXPECT_EQ(relief::Errors(), std::vector<std::string>{c.refusal});
    EXPECT_EQ(Relief().parameters.width, 3.0);
    EXPECT_NEAR(Relief().shapeMemory.shapeRecord.arc.radius, 3.0, 1e-9);
    // The step takes the next key-in: 2.5 rebuilds the arc.
    sim::KeyIn(u"2.5");
    EXPECT_EQ(Relief().parameters.width, 2.5);
    EXPECT_EQ(relief::Texts(sim::TranscriptKind::Prompt).back(), "수치변경하실 치수지시 :");
    ExpectSound();
    relief::ExpectPickedOutlineClosed();
  }
}

TEST_F(KeyinStepTest, ConvertsAnAcceptedTextBeforeTheValueChangeJudgesIt) {
  relief::BuildOnRectangle(1, 1.0, 3.0, 0.1, {1, 0.2});
  relief::RetypeParameter(2, u" 2.5.9 ");  // read as 2.5
  ASSERT_TRUE(sim::IsRunning());
  EXPECT_TRUE(relief::Errors().empty());
  EXPECT_EQ(Relief().parameters.width, 2.5);
  EXPECT_NEAR(Relief().shapeMemory.shapeRecord.arc.radius, 2.5, 1e-9);
  ExpectSound();
  relief::ExpectPickedOutlineClosed();

  // An empty Enter is no number (not an arc that cannot be built).
  relief::RetypeParameter(2, u"");
  EXPECT_TRUE(sim::IsRunning());
  EXPECT_EQ(relief::Errors(), std::vector<std::string>{"숫자를 입력하셔야 합니다."});
  EXPECT_EQ(Relief().parameters.width, 2.5);
}

}  // namespace
